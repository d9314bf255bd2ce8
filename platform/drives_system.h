// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each system does its own way for the drive layer; drives.cpp holds the rest.

#include "platform/drives.h"

namespace tarvello::platform::system {

/// The system's volumes, sorted for the drive list.
QList<Volume> volumes();

/// The volume among those given that holds the path.
std::optional<Volume> volumeHolding(const QList<Volume> &volumes, const QString &path);

/// Whether the text names the volume as the drive list's text or as its root.
bool namesVolume(const Volume &volume, const QString &text);

/// The drive text for a path that the drive list takes.
QString driveTextOf(const Volume &volume, const QString &path);

/// The current folder of a volume before any folder has been opened on it.
QString initialFolderOf(const Volume &volume);

} // namespace tarvello::platform::system
