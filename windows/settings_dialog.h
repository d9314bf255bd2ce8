// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "platform/runtime_error.h"
#include "windows/controls.h"
#include "windows/form.h"

namespace tarvello {
struct DialogSettings;
}

namespace tarvello::windows {

/// The settings dialog: the emulator's options and Tarvello's own folders on three tabs.
/// Every showing loads afresh from the settings store; only OK stores anything.
class frmOptions final : public Form
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget *parent);

    // The dialog's controls, by the names its handlers use.
    TabControl *SSTab1;
    std::array<QWidget *, 3> picOptions;
    CommandButton *cmdOK;
    CommandButton *cmdCancel;
    CommandButton *cmdHelp;

    // Page 0: "MAIN VGB Settings"
    Frame *Frame2;
    Label *Label1;
    DropDownList *CmbVideo;
    Frame *Frame3;
    CheckBox *ChkSound;
    DropDownList *CmbSound;
    Label *Label4;
    Label *LblVol;
    UpDown *VScrollVol;
    Frame *Frame1;
    CheckBox *ChkJoystick;
    DropDownList *CmbJoystick;
    CheckBox *ChkAauto;
    CheckBox *ChkBauto;
    Frame *Frame5;
    Label *Label5;
    Label *LblIfreq;
    UpDown *VScrollIfreq;
    Label *Label6;

    // Page 1: "MISC VGB Settings"
    Frame *Frame9;
    CheckBox *ChkAutosave;
    CheckBox *ChkDelay;
    CheckBox *ChkCRC;
    CheckBox *ChkCheat;
    CheckBox *ChkVperiod;
    TextBox *TxtVperiod;
    CheckBox *ChkUperiod;
    Label *LblUperiod;
    UpDown *VScrollUP;
    Frame *Frame4;
    CheckBox *ChkSilent;
    Frame *Frame6;
    TextBox *TxtBackground;
    CommandButton *CmdBrGIF;

    // Page 2: "Tarvello Settings"
    Frame *FraExedir;
    Label *Label3;
    TextBox *TxtExelocation;
    CommandButton *CmdBrEXEFolder;
    Frame *FraStartupdir;
    OptionButton *OptLastdir;
    OptionButton *OptAlwaysdir;
    TextBox *TxtAlwaysdir;
    CommandButton *CmdBrStartFolder;

protected:
    void Form_Load() override;

private:
    void CreateLayout();
    void ConnectHandlers();

    void SSTab1_Click(int PreviousTab);
    void ChkVperiod_Click();
    void ChkUperiod_Click();
    void OptAlwaysdir_Click();
    void OptLastdir_Click();
    void VScrollVol_Change();
    void VScrollIfreq_Change();
    void VScrollUP_Change();
    void CmdBrEXEFolder_Click();
    void CmdBrStartFolder_Click();
    void CmdBrGIF_Click();
    void cmdHelp_Click();
    void cmdCancel_Click();
    void cmdOK_Click();

    /// The values on screen, read from their controls once at OK.
    DialogSettings OptionsOnScreen() const;
    /// Stores the values on screen under their keys, in their order; stops at the first failure.
    platform::Outcome StoreSettings(const DialogSettings &onScreen);
};

} // namespace tarvello::windows
