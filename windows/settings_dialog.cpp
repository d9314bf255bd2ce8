// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/settings_dialog.h"

#include "core/emulator_config.h"
#include "core/messages.h"
#include "core/setting_values.h"
#include "core/settings_store.h"
#include "windows/choosers.h"
#include "windows/help_window.h"
#include "windows/message_box.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

using Border = Label::Border;

} // namespace

// The layout comes first because ConnectHandlers connects through the control pointers that
// CreateLayout sets. The controls hold captions and tool tips after this, but no settings:
// Form_Load fills those in.
frmOptions::frmOptions(QWidget *parent) : Form(parent, 6150, 4920, TitleBar::CloseOnly)
{
    CreateLayout();
    ConnectHandlers();
}

// Each control is placed inside the parent given to Make, so a frame must be made before the
// controls that sit in it, and moving a frame moves its contents along.
void frmOptions::CreateLayout()
{
    setWindowTitle(u"Settings"_s);

    SSTab1 = Make<TabControl>(this, Twips{120, 120, 5895, 4215});
    // The pages lie inside the tab control: they begin 360 down, which leaves room for the tabs,
    // and end at 360 + 3780 = 4140, within its height of 4215.
    SSTab1->SetPagePlace(Twips{120, 360, 5685, 3780});
    // The order of the pages fixes their numbers. A braced list is evaluated from left to right,
    // so the Tarvello page is the third, number 2, and cmdOK_Click turns to it by that number.
    picOptions = {SSTab1->AddPage(u"MAIN VGB Settings"_s), SSTab1->AddPage(u"MISC VGB Settings"_s),
                  SSTab1->AddPage(u"Tarvello Settings"_s)};

    QWidget *page = picOptions[0];
    Frame2 = Make<Frame>(page, Twips{120, 240, 3135, 975}, u"Video"_s);
    Label1 = Make<Label>(Frame2, Twips{240, 240, 1815, 255}, u"Resolusion:"_s);
    CmbVideo = Make<DropDownList>(Frame2, Twips{240, 480, 2655, 315});
    Frame3 = Make<Frame>(page, Twips{3360, 240, 2175, 1575}, u"Sound"_s);
    ChkSound = Make<CheckBox>(Frame3, Twips{240, 240, 855, 375}, u"Enable"_s);
    CmbSound = Make<DropDownList>(Frame3, Twips{240, 600, 1695, 315});
    Label4 = Make<Label>(Frame3, Twips{240, 1080, 615, 255}, u"Volume:"_s);
    LblVol = Make<Label>(Frame3, Twips{1320, 1080, 375, 255}, QString(), Border::FixedSingle);
    // The arrows begin at 1680 while the value box ends at 1320 + 375 = 1695. The shared 15 twips
    // are one pixel at 96 dots per inch.
    VScrollVol = Make<UpDown>(Frame3, Twips{1680, 1080, 255, 255});
    Frame1 = Make<Frame>(page, Twips{120, 1320, 3135, 2175}, u"Input"_s);
    ChkJoystick = Make<CheckBox>(Frame1, Twips{240, 360, 2415, 255}, u"Enable Joystick (Auto detect)"_s);
    CmbJoystick = Make<DropDownList>(Frame1, Twips{240, 840, 2655, 315});
    ChkAauto = Make<CheckBox>(Frame1, Twips{240, 1320, 1575, 255}, u"Button A Autofire"_s);
    ChkBauto = Make<CheckBox>(Frame1, Twips{240, 1680, 1575, 255}, u"Button B Autofire"_s);
    Frame5 = Make<Frame>(page, Twips{3360, 1920, 2175, 1575}, u"Interrupt Frequency"_s);
    Label5 = Make<Label>(Frame5, Twips{480, 360, 735, 255}, u"ifreq:"_s);
    LblIfreq = Make<Label>(Frame5, Twips{1320, 360, 375, 255}, QString(), Border::FixedSingle);
    VScrollIfreq = Make<UpDown>(Frame5, Twips{1680, 360, 255, 255});
    Label6 =
        Make<Label>(Frame5, Twips{120, 720, 1935, 735},
                    u"Higher the value, faster the games will run and vice versa.  Default value is 60."_s);

    page = picOptions[1];
    Frame9 = Make<Frame>(page, Twips{360, 240, 4935, 2775}, u"Misc settings"_s);
    ChkAutosave = Make<CheckBox>(Frame9, Twips{480, 360, 1095, 255}, u"Auto Save"_s);
    ChkDelay = Make<CheckBox>(Frame9, Twips{480, 840, 735, 255}, u"Delay"_s);
    ChkCRC = Make<CheckBox>(Frame9, Twips{480, 1320, 735, 255}, u"CRC"_s);
    ChkCheat = Make<CheckBox>(Frame9, Twips{2280, 360, 2415, 255}, u"Prompt for GameGenie codes"_s);
    ChkVperiod = Make<CheckBox>(Frame9, Twips{2280, 840, 1335, 255}, u"Adjust Vperiod"_s);
    TxtVperiod = Make<TextBox>(Frame9, Twips{3840, 840, 615, 285}, 5);
    ChkUperiod = Make<CheckBox>(Frame9, Twips{2280, 1320, 1335, 255}, u"Adjust Uperiod"_s);
    LblUperiod = Make<Label>(Frame9, Twips{3840, 1320, 375, 255}, QString(), Border::FixedSingle);
    VScrollUP = Make<UpDown>(Frame9, Twips{4200, 1320, 255, 255});
    Frame4 = Make<Frame>(Frame9, Twips{240, 1680, 1215, 855}, u"Startup"_s);
    ChkSilent = Make<CheckBox>(Frame4, Twips{240, 360, 735, 255}, u"Silent"_s);
    Frame6 = Make<Frame>(Frame9, Twips{1680, 1680, 3015, 855}, u"Background GIF"_s);
    TxtBackground = Make<TextBox>(Frame6, Twips{120, 360, 2415, 285}, 0);
    CmdBrGIF = Make<CommandButton>(Frame6, Twips{2640, 360, 255, 255}, u".."_s);

    page = picOptions[2];
    FraExedir = Make<Frame>(page, Twips{240, 240, 5175, 1455}, u"Location of VGB.exe"_s);
    Label3 =
        Make<Label>(FraExedir, Twips{480, 240, 4095, 615},
                    u"Enter the name of the folder that contains VGB.exe.  (For example: C:\\GAMES\\VGB)"_s);
    TxtExelocation = Make<TextBox>(FraExedir, Twips{240, 960, 4335, 285}, 0);
    CmdBrEXEFolder = Make<CommandButton>(FraExedir, Twips{4680, 960, 255, 255}, u".."_s);
    FraStartupdir = Make<Frame>(page, Twips{240, 1800, 5175, 1575}, u"Startup folder"_s);
    OptLastdir = Make<OptionButton>(FraStartupdir, Twips{360, 240, 1095, 375}, u"Last folder"_s);
    OptAlwaysdir = Make<OptionButton>(FraStartupdir, Twips{360, 600, 1335, 375}, u"Alway start in:"_s);
    TxtAlwaysdir = Make<TextBox>(FraStartupdir, Twips{240, 1080, 4335, 285}, 0);
    // Typing here makes sense only with the fixed folder chosen, so the box starts disabled and
    // OptAlwaysdir_Click enables it.
    TxtAlwaysdir->setEnabled(false);
    CmdBrStartFolder = Make<CommandButton>(FraStartupdir, Twips{4680, 1080, 255, 255}, u".."_s);

    // The value boxes overlap their arrows by a pixel; standing in front, they keep their right
    // border at every scale.
    for (Label *box : {LblVol, LblIfreq, LblUperiod})
        box->raise();

    cmdOK = Make<CommandButton>(this, Twips{2490, 4455, 1095, 375}, u"OK"_s);
    cmdCancel = Make<CommandButton>(this, Twips{3720, 4455, 1095, 375}, u"Cancel"_s);
    cmdHelp = Make<CommandButton>(this, Twips{4920, 4455, 1095, 375}, u"Help"_s);

    cmdOK->setToolTip(u"Save changes and exit"_s);
    cmdCancel->setToolTip(u"Cancel changes and exit"_s);
    cmdHelp->setToolTip(u"Displays related text files"_s);
    ChkAutosave->setToolTip(u"Save current settings to <cart-name>.cfg on exit"_s);
    ChkDelay->setToolTip(u"Delay/Don't delay screen refresh"_s);
    ChkCRC->setToolTip(u"Check/Don't check cartridge CRC"_s);
    ChkCheat->setToolTip(u"Prompt for GameGenie codes when launching the game"_s);
    ChkVperiod->setToolTip(u"Set VBlank interrupts period [Default is 69905]"_s);
    ChkUperiod->setToolTip(
        u"Number of interrupts per screen update.  -1 enables real-time refresh which is default."_s);
    ChkSilent->setToolTip(u"Disables VGB-DOS startup messages"_s);
    TxtBackground->setToolTip(u"Enter the path and name of the GIF file you want to use as background. "
                              u"Leave blank to use the default background."_s);
    CmdBrGIF->setToolTip(u"Browse for file"_s);
    CmdBrEXEFolder->setToolTip(u"Browse for folder"_s);
    CmdBrStartFolder->setToolTip(u"Browse for folder"_s);

    // Esc presses Cancel (while it is enabled); Enter presses nothing in this dialog.
    SetCancelButton(cmdCancel);
    // The order goes page by page and ends with the three buttons of the dialog. Within the first
    // two pages it runs down the left side before the right, so a new control has to be put in at
    // its place here as well as in the layout.
    SetTabOrder({SSTab1,       CmbVideo,      ChkJoystick,      CmbJoystick,    ChkAauto,       ChkBauto,
                 ChkSound,     CmbSound,      VScrollVol,       VScrollIfreq,   ChkAutosave,    ChkDelay,
                 ChkCRC,       ChkSilent,     ChkCheat,         ChkVperiod,     TxtVperiod,     ChkUperiod,
                 VScrollUP,    TxtBackground, CmdBrGIF,         TxtExelocation, CmdBrEXEFolder, OptLastdir,
                 OptAlwaysdir, TxtAlwaysdir,  CmdBrStartFolder, cmdOK,          cmdCancel,      cmdHelp});
}

// Connected before Form_Load runs, so the changes that loading makes to the arrows reach the
// handlers just as a user's clicks do.
void frmOptions::ConnectHandlers()
{
    connect(SSTab1, &TabControl::Click, this, &frmOptions::SSTab1_Click);
    connect(ChkVperiod, &CheckBox::Click, this, &frmOptions::ChkVperiod_Click);
    connect(ChkUperiod, &CheckBox::Click, this, &frmOptions::ChkUperiod_Click);
    connect(OptAlwaysdir, &OptionButton::Click, this, &frmOptions::OptAlwaysdir_Click);
    connect(OptLastdir, &OptionButton::Click, this, &frmOptions::OptLastdir_Click);
    connect(VScrollVol, &UpDown::Change, this, &frmOptions::VScrollVol_Change);
    connect(VScrollIfreq, &UpDown::Change, this, &frmOptions::VScrollIfreq_Change);
    connect(VScrollUP, &UpDown::Change, this, &frmOptions::VScrollUP_Change);
    connect(CmdBrEXEFolder, &QPushButton::clicked, this, &frmOptions::CmdBrEXEFolder_Click);
    connect(CmdBrStartFolder, &QPushButton::clicked, this, &frmOptions::CmdBrStartFolder_Click);
    connect(CmdBrGIF, &QPushButton::clicked, this, &frmOptions::CmdBrGIF_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmOptions::cmdHelp_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
}

// Fills the controls from the store. Lists get their items before an entry is selected and arrows
// their range before a value, since a selection or value means nothing until then.
void frmOptions::Form_Load()
{
    CentreOnScreen();
    // Anything other than "0" counts as a first run, a missing value included. Cancel, and Esc
    // with it, then stays off until an OK has gone through to its last step, which stores the "0".
    if (ReadSetting(Keys::FirstTime) != u"0"_s)
        cmdCancel->setEnabled(false);
    // A hand-edited value that is no number, or lies outside its list or range, shows the key's
    // default: the key's rule sees to that, so the texts of the up-down values are numbers.
    const DialogSettings stored = StoredDialogSettings(ReadSetting);

    // The position of an entry is the number that is stored: 2 shows "360x144 full screen mode".
    // Reordering the entries, or putting one in between, would change the meaning of settings
    // already saved.
    CmbVideo->addItems({u"320x200 with title screen"_s, u"320x200 without title screen"_s,
                        u"360x144 full screen mode"_s, u"180x144 full screen mode"_s,
                        u"256x200 with title screen"_s, u"256x200 without title screen"_s});
    CmbVideo->SetListIndex(stored.videoMode);
    ChkSound->SetValue(stored.soundOn);
    // Positions are stored here too: 0 is Mono, 1 Stereo and 2 Reversed.
    CmbSound->addItems({u"Mono"_s, u"Stereo"_s, u"Reversed"_s});
    CmbSound->SetListIndex(stored.soundOutput);
    ChkJoystick->SetValue(stored.joystickOn);
    // As with the other lists, the position is what gets stored, so 0 must remain "Normal" and a
    // further entry belongs at the end.
    CmbJoystick->addItems({u"Normal"_s, u"Swap joystick fire-buttons"_s, u"Swap keyboard fire-buttons"_s,
                           u"Swap both fire-buttons"_s, u"Remap buttons for gravis gamepad"_s});
    CmbJoystick->SetListIndex(stored.fireButtons);
    ChkAauto->SetValue(stored.autofireA);
    ChkBauto->SetValue(stored.autofireB);

    // The limits come from the key itself, the same source that the rule for stored values uses,
    // so the arrows cannot step to a number outside the key's range.
    VScrollVol->SetRange(Keys::Volume.low, Keys::Volume.high);
    VScrollVol->SetValue(stored.volume.toInt());
    VScrollIfreq->SetRange(Keys::Ifreq.low, Keys::Ifreq.high);
    VScrollIfreq->SetValue(stored.interruptFrequency.toInt());
    VScrollUP->SetRange(Keys::UperiodVal.low, Keys::UperiodVal.high);
    VScrollUP->SetValue(stored.uperiod.toInt());

    ChkAutosave->SetValue(stored.autosave);
    ChkDelay->SetValue(stored.refreshDelay);
    ChkCRC->SetValue(stored.crcCheck);
    ChkCheat->SetValue(stored.promptForCodes);
    ChkVperiod->SetValue(stored.adjustVperiod);
    // Set directly by the same test as in ChkVperiod_Click, so that the box is right even when
    // setting the check box changes nothing and no click is reported.
    TxtVperiod->setEnabled(stored.adjustVperiod == 1);
    TxtVperiod->setText(stored.vperiod);
    ChkUperiod->SetValue(stored.adjustUperiod);
    VScrollUP->setEnabled(stored.adjustUperiod == 1);
    // This label takes the stored text itself, while the volume and ifreq labels are read back
    // from their arrows. From the first step of the arrows on, VScrollUP_Change writes it.
    LblUperiod->setText(stored.uperiod);
    ChkSilent->SetValue(stored.silentStart);
    TxtBackground->setText(stored.background);
    TxtExelocation->setText(stored.emulatorFolder);

    // Only 1 selects the fixed folder; every other number falls to "Last folder". OptionsOnScreen
    // writes 1 or 0 to match.
    if (stored.alwaysFolder == 1)
        OptAlwaysdir->Select();
    else
        OptLastdir->Select();
    // Filled in under either choice, so a folder entered earlier is still there when the user goes
    // back to the fixed folder, and is stored again at OK.
    TxtAlwaysdir->setText(stored.startFolder);
    // A stored value equal to the bar's starting place raises no Change; the labels show it all the same.
    LblVol->setText(QString::number(VScrollVol->Value()));
    LblIfreq->setText(QString::number(VScrollIfreq->Value()));

    // No tab has been clicked yet at loading, so the first page shown needs this call;
    // SSTab1_Click repeats it at each later change.
    SSTab1->EnableShownPageOnly();
}

void frmOptions::SSTab1_Click(int PreviousTab)
{
    Q_UNUSED(PreviousTab);
    SSTab1->EnableShownPageOnly();
}

// Disabling the box leaves its text alone, and OptionsOnScreen reads it even then, so unticking
// the option does not lose the number.
void frmOptions::ChkVperiod_Click()
{
    TxtVperiod->setEnabled(ChkVperiod->Value() == 1);
}

void frmOptions::ChkUperiod_Click()
{
    VScrollUP->setEnabled(ChkUperiod->Value() == 1);
}

// Both option handlers ask the same button, OptAlwaysdir, for its state. A click reported while
// the other choice is in force therefore changes nothing.
void frmOptions::OptAlwaysdir_Click()
{
    if (OptAlwaysdir->Value()) {
        TxtAlwaysdir->setEnabled(true);
        CmdBrStartFolder->setEnabled(true);
    }
}

// The counterpart of OptAlwaysdir_Click: the box and its browse button are switched together, and
// the folder's text stays.
void frmOptions::OptLastdir_Click()
{
    if (!OptAlwaysdir->Value()) {
        TxtAlwaysdir->setEnabled(false);
        CmdBrStartFolder->setEnabled(false);
    }
}

// The label is more than display: OptionsOnScreen takes the volume from its text, so it has to
// follow every step of the arrows.
void frmOptions::VScrollVol_Change()
{
    LblVol->setText(QString::number(VScrollVol->Value()));
}

void frmOptions::VScrollIfreq_Change()
{
    LblIfreq->setText(QString::number(VScrollIfreq->Value()));
}

void frmOptions::VScrollUP_Change()
{
    LblUperiod->setText(QString::number(VScrollUP->Value()));
}

// A chooser that returns no folder leaves the box as it was. The choice is only text on screen
// until OK stores it.
void frmOptions::CmdBrEXEFolder_Click()
{
    if (const auto folder = ChooseFolder(this, u"Browse for VGB-DOS folder:"_s))
        TxtExelocation->setText(*folder);
}

void frmOptions::CmdBrStartFolder_Click()
{
    if (const auto folder = ChooseFolder(this, u"Browse for startup folder:"_s))
        TxtAlwaysdir->setText(*folder);
}

void frmOptions::CmdBrGIF_Click()
{
    // The chooser is given the emulator folder as it now stands on the third page, whether or not
    // it has been saved.
    if (const auto file =
            ChooseFile(this, u"Browse for background GIF"_s, u"GIF Files (*.gif)"_s, TxtExelocation->text()))
        TxtBackground->setText(*file);
}

void frmOptions::cmdHelp_Click()
{
    // The help window lives on the stack, so it is destroyed when ShowModal returns and a new one
    // is made at the next press.
    frmHelp help(this);
    help.ShowModal();
}

// Nothing has been written before OK, so closing is enough to drop the changes.
void frmOptions::cmdCancel_Click()
{
    Unload();
}

// Reads disabled controls like the others. Volume, ifreq and Uperiod come as text from their
// labels, which Form_Load must have filled first.
DialogSettings frmOptions::OptionsOnScreen() const
{
    DialogSettings onScreen;
    onScreen.videoMode = CmbVideo->ListIndex();
    onScreen.soundOn = ChkSound->Value();
    onScreen.soundOutput = CmbSound->ListIndex();
    onScreen.volume = LblVol->text();
    onScreen.joystickOn = ChkJoystick->Value();
    onScreen.fireButtons = CmbJoystick->ListIndex();
    onScreen.autofireA = ChkAauto->Value();
    onScreen.autofireB = ChkBauto->Value();
    onScreen.interruptFrequency = LblIfreq->text();
    onScreen.autosave = ChkAutosave->Value();
    onScreen.refreshDelay = ChkDelay->Value();
    onScreen.crcCheck = ChkCRC->Value();
    onScreen.promptForCodes = ChkCheat->Value();
    onScreen.silentStart = ChkSilent->Value();
    onScreen.adjustVperiod = ChkVperiod->Value();
    onScreen.vperiod = TxtVperiod->text();
    onScreen.adjustUperiod = ChkUperiod->Value();
    onScreen.uperiod = LblUperiod->text();
    onScreen.background = TxtBackground->text();
    onScreen.emulatorFolder = TxtExelocation->text();
    onScreen.startFolder = TxtAlwaysdir->text();
    onScreen.alwaysFolder = OptAlwaysdir->Value() ? 1 : 0;
    return onScreen;
}

// Keys written before a failure keep their new values; nothing is rolled back. The caller shows
// the error and leaves the dialog open, so another OK writes the whole set again.
platform::Outcome frmOptions::StoreSettings(const DialogSettings &onScreen)
{
    for (const auto &[key, value] : SettingsToStore(onScreen)) {
        if (const platform::Outcome stored = WriteSetting(key, value); !stored)
            return stored;
    }
    // An empty outcome stands for success, which is what the callers test with "!stored".
    return {};
}

void frmOptions::cmdOK_Click()
{
    // An emptied Vperiod box is stored, and shown from now on, as the key's default.
    if (TxtVperiod->text().isEmpty())
        TxtVperiod->setText(DefaultOf(Keys::VperiodVal));
    // Taken once, after the Vperiod box has its default, so that the store and the emulator's
    // configuration are written from the same values.
    const DialogSettings onScreen = OptionsOnScreen();
    // A store that cannot be written is told at once: VGB-DOS.CFG is then left alone and the
    // first-run state kept, so nothing claims a setup that did not happen.
    if (const platform::Outcome stored = StoreSettings(onScreen); !stored) {
        MessageBox::Show(this, stored.error().message());
        return;
    }
    // An installed program's default emulator folder is the user's own, made here at its first use.
    if (const platform::Outcome made = MakeUserDataFolderIfNamed(onScreen.emulatorFolder, ProgramFolder());
        !made) {
        MessageBox::Show(this, made.error().message());
        return;
    }
    // Comes after the folder has been made, since the configuration is written for that folder and
    // a missing one ends in the PathNotFound case below.
    const platform::Outcome written = WriteEmulatorConfig(onScreen.emulatorFolder, onScreen);
    if (!written) {
        // A wrong folder is the one error the user can put right here, so the dialog turns to page
        // 2, which holds the box for it. Other errors show their own message and leave the page as
        // it is.
        if (written.number() == platform::ErrorNumber::PathNotFound) {
            MessageBox::Show(this, Messages::SettingsInvalidPath);
            SSTab1->SetTab(2);
        } else {
            MessageBox::Show(this, written.error().message());
        }
        return;
    }
    // Must stay the last write: once "0" is stored, the next loading leaves Cancel enabled, which
    // is right only after every step above has succeeded.
    if (const platform::Outcome stored = WriteSetting(Keys::FirstTime, u"0"_s); !stored) {
        MessageBox::Show(this, stored.error().message());
        return;
    }
    Unload();
}

} // namespace tarvello::windows
