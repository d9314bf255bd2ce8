// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tarvello::windows {

/// Every message box of the program goes through here, so that each is titled "Tarvello", has
/// the buttons its kind asks for, and shows its text as plain text, never as markup.
namespace MessageBox {

/// An OK-only message; returns when the user has closed it.
void Show(QWidget *parent, const QString &text);

/// A question with Yes and No, the question icon, and No as the default button; true for Yes.
bool AskYesNo(QWidget *parent, const QString &text);

} // namespace MessageBox

} // namespace tarvello::windows
