// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/controls.h"
#include "windows/form.h"

namespace tarvello {
class LaunchUi;
}

namespace tarvello::windows {

/// Asks for up to three GameGenie codes before a launch. OK starts the emulator with the codes
/// typed; Cancel and the close box start nothing. Enter and Esc press no button here.
class FrmCheat final : public Form
{
    Q_OBJECT

public:
    explicit FrmCheat(LaunchUi &ui, QWidget *parent = nullptr);

    Label *Label1;
    Frame *Frame1;
    TextBox *TxtGG1;
    TextBox *TxtGG2;
    TextBox *TxtGG3;
    CommandButton *CmdGGOK;
    CommandButton *CmdGGCancel;

protected:
    void Form_Load() override;

private:
    void CreateLayout();
    void ConnectHandlers();

    void TxtGG1_Change();
    void TxtGG2_Change();
    /// The box's tool tip tells the forms of a code while its text has neither.
    void TxtGG_Validate(TextBox *box);
    void CmdGGOK_Click();
    void CmdGGCancel_Click();

    LaunchUi &m_ui;
};

} // namespace tarvello::windows
