// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each system does its own way for the DOS paths (dos_paths_posix.cpp, dos_paths_win.cpp);
// every read of a folder goes through the volume runner.

#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/dosbox/dos_names.h"

namespace tarvello::platform::dos::system {

/// The path absolute and clean, worked out from its text alone.
QString cleanFolder(const QString &path);

/// The text by which two clean paths of one folder compare equal (on Windows, in one case).
QString folderKey(const QString &cleanPath);

/// The folder that holds the clean path's last entry and that entry's name; none for a root.
std::optional<std::pair<QString, QString>> splitPath(const QString &cleanPath);

/// The DOS name that DOSBox gives the entry of the host folder, named as it reads the folder:
/// the entry's own bytes when the folder cannot be listed, the empty text when the entry does
/// not exist; nothing when the volume does not answer.
std::optional<QByteArray> dosNameIn(const QString &folder, const QString &entry);

/// The entries of the host folder that DOSBox names so, the first one's host name, and, when
/// asked for, every entry with its DOS name in the order the folder lists them. A folder that
/// cannot be listed has none.
struct Named
{
    qsizetype count = 0;
    qsizetype index = -1; // of the first one among all
    QByteArray host;
    std::vector<ListedName> all;
};

/// The entries named so; nothing when the volume does not answer.
std::optional<Named> entriesNamed(const QString &folder, const QByteArray &dosName, bool keepAll);

/// The folder in the form DOSBox's mount command takes.
QString mountText(const QString &folder);

} // namespace tarvello::platform::dos::system
