// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/settings_dialog_driver.h"

namespace tarvello::test {

void WithSettingsDialog(const std::function<void(windows::frmOptions &)> &action)
{
    windows::frmOptions dialog(nullptr);
    OnNextModal([&](QWidget *) {
        action(dialog);
        if (dialog.isVisible())
            dialog.close();
    });
    dialog.ShowModal();
}

QList<SeenMessage> PressOK(windows::frmOptions &dialog)
{
    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    dialog.cmdOK->click();
    // An OK that showed no message leaves its answer unused.
    ForgetModalAnswers();
    return seen;
}

} // namespace tarvello::test
