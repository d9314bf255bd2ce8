// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "tests/support/modal_answers.h"
#include "windows/settings_dialog.h"

namespace tarvello::test {

/// Shows the settings dialog modally, as the main window's "Settings" button does, and hands it
/// to the action while it is shown; a dialog the action left open is closed by its close box.
void WithSettingsDialog(const std::function<void(windows::frmOptions &)> &action);

/// Presses the dialog's OK as the user would and returns the message boxes it showed, each
/// answered with OK.
QList<SeenMessage> PressOK(windows::frmOptions &dialog);

} // namespace tarvello::test
