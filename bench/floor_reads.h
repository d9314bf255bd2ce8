// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tarvello::bench {

/// The least a file list can do: one readdir pass, a case-free test of ".gb" at the end of each
/// name, and a case-free sort. Plain C++ and POSIX, sharing nothing with the lists it measures.
QStringList PlainCartridgeRead(const QString &folder);

/// The same for a folder list: one readdir pass keeping the subfolders, and the same sort.
QStringList PlainSubfolderRead(const QString &folder);

/// The least any per-folder work can do: one readdir pass; returns the last name ending in ".gb"
/// (in any case) that the folder lists.
QString LastCartridgeListed(const QString &folder);

} // namespace tarvello::bench
