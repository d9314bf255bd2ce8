// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "platform/runtime_error.h"

namespace tarvello::platform {

/// A volume of the machine, as the drive list shows it.
struct Volume
{
    QString root;  // where the volume is opened: its mount point, or "C:\" on Windows
    QString label; // its label, empty when it has none

    friend bool operator==(const Volume &, const Volume &) = default;
};

/// The drive list's text for the volume: the mount point, or the drive letter and colon on
/// Windows, with the label in brackets after it when there is one.
QString driveText(const Volume &volume);

/// The machine's volumes in the drive list's order, test volumes included. Read once and kept;
/// refreshVolumes reads them again (when the user opens the drive list). Reading them asks no
/// volume anything, so one that stopped answering is listed all the same.
QList<Volume> volumes();
void refreshVolumes();

/// The drive of a path, as a text that the drive list takes: the mount point of the listed
/// volume that holds the path (its first two characters on Windows); empty when none holds it.
QString driveOf(const QString &path);

/// The listed volume that a drive text names (its whole text or just its root).
std::optional<Volume> volumeNamed(const QString &text);

/// The folder at which the drive opens: the last folder opened on it while that still opens,
/// else its root. A drive whose root cannot be opened or listed is not ready: error 68.
Result<QString> currentFolderOf(const QString &drive);

/// Makes the folder the current folder of the volume that holds it.
void rememberFolder(const QString &folder);

/// Adds a volume to those the machine lists, until removeTestVolume: a test can so offer a
/// drive that is not ready (a root that cannot be opened) or a folder as a drive of its own.
void addTestVolume(const Volume &volume);
void removeTestVolume(const QString &root);

} // namespace tarvello::platform
