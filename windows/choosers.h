// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace tarvello::windows {

/// Asks the user for a folder; nothing when the user cancels or the choice names no folder.
std::optional<QString> ChooseFolder(QWidget *parent, const QString &title);

/// Asks the user for an existing file, starting in the folder given; nothing when cancelled.
std::optional<QString> ChooseFile(QWidget *parent, const QString &title, const QString &filter,
                                  const QString &startFolder);

} // namespace tarvello::windows
