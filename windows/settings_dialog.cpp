#include "windows/settings_dialog.h"

#include "core/emulator_config.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "windows/choosers.h"
#include "windows/help_window.h"
#include "windows/message_box.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

using Border = Label::Border;

// A stored number for a list or an up-down control. The program only ever stores values that
// fit; a hand-edited one that is no number or lies outside the range shows the key's default.
int StoredNumber(const SettingKey &key, int low, int high)
{
    bool isNumber = false;
    const int value = ReadSetting(key).toInt(&isNumber);
    if (isNumber && value >= low && value <= high)
        return value;
    return DefaultOf(key).toInt();
}

// The stored text of a number shown in a label, under the same rule.
QString StoredNumberText(const SettingKey &key, int low, int high)
{
    const QString text = ReadSetting(key);
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber && value >= low && value <= high ? text : DefaultOf(key);
}

bool IsStored(const SettingKey &key, const char *value)
{
    return ReadSetting(key) == QLatin1String(value);
}

constexpr int VolumeLow = 0, VolumeHigh = 15;
constexpr int IfreqLow = 30, IfreqHigh = 90;
constexpr int UperiodLow = -1, UperiodHigh = 3;

} // namespace

frmOptions::frmOptions(QWidget *parent) : Form(parent, 6150, 4920, TitleBar::CloseOnly)
{
    CreateLayout();
    ConnectHandlers();
}

void frmOptions::CreateLayout()
{
    setWindowTitle(u"Settings"_s);

    SSTab1 = Make<TabControl>(this, Twips{120, 120, 5895, 4215});
    SSTab1->SetPagePlace(Twips{120, 360, 5685, 3780});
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
    Label6 = Make<Label>(Frame5, Twips{120, 720, 1935, 735},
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
    Label3 = Make<Label>(FraExedir, Twips{480, 240, 4095, 615},
                         u"Enter the name of the folder that contains VGB.exe.  (For example: C:\\GAMES\\VGB)"_s);
    TxtExelocation = Make<TextBox>(FraExedir, Twips{240, 960, 4335, 285}, 0);
    CmdBrEXEFolder = Make<CommandButton>(FraExedir, Twips{4680, 960, 255, 255}, u".."_s);
    FraStartupdir = Make<Frame>(page, Twips{240, 1800, 5175, 1575}, u"Startup folder"_s);
    OptLastdir = Make<OptionButton>(FraStartupdir, Twips{360, 240, 1095, 375}, u"Last folder"_s);
    OptAlwaysdir = Make<OptionButton>(FraStartupdir, Twips{360, 600, 1335, 375}, u"Alway start in:"_s);
    TxtAlwaysdir = Make<TextBox>(FraStartupdir, Twips{240, 1080, 4335, 285}, 0);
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
    ChkUperiod->setToolTip(u"Number of interrupts per screen update.  -1 enables real-time refresh which is default."_s);
    ChkSilent->setToolTip(u"Disables VGB-DOS startup messages"_s);
    TxtBackground->setToolTip(u"Enter the path and name of the GIF file you want to use as background. "
                              u"Leave blank to use the default background."_s);
    CmdBrGIF->setToolTip(u"Browse for file"_s);
    CmdBrEXEFolder->setToolTip(u"Browse for folder"_s);
    CmdBrStartFolder->setToolTip(u"Browse for folder"_s);

    // Esc presses Cancel (while it is enabled); Enter presses nothing in this dialog.
    SetCancelButton(cmdCancel);
    SetTabOrder({SSTab1,      CmbVideo,      ChkJoystick,    CmbJoystick,    ChkAauto,     ChkBauto,
                 ChkSound,    CmbSound,      VScrollVol,     VScrollIfreq,   ChkAutosave,  ChkDelay,
                 ChkCRC,      ChkSilent,     ChkCheat,       ChkVperiod,     TxtVperiod,   ChkUperiod,
                 VScrollUP,   TxtBackground, CmdBrGIF,       TxtExelocation, CmdBrEXEFolder, OptLastdir,
                 OptAlwaysdir, TxtAlwaysdir, CmdBrStartFolder, cmdOK,        cmdCancel,    cmdHelp});
}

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

void frmOptions::Form_Load()
{
    CentreOnScreen();
    if (!IsStored(Keys::FirstTime, "0"))
        cmdCancel->setEnabled(false);

    CmbVideo->addItems({u"320x200 with title screen"_s, u"320x200 without title screen"_s,
                        u"360x144 full screen mode"_s, u"180x144 full screen mode"_s,
                        u"256x200 with title screen"_s, u"256x200 without title screen"_s});
    CmbVideo->SetListIndex(StoredNumber(Keys::VideoVal, 0, 5));
    ChkSound->SetValue(IsStored(Keys::Sound, "0") ? 0 : 1);
    CmbSound->addItems({u"Mono"_s, u"Stereo"_s, u"Reversed"_s});
    CmbSound->SetListIndex(StoredNumber(Keys::SoundVal, 0, 2));
    ChkJoystick->SetValue(IsStored(Keys::Joystick, "0") ? 0 : 1);
    CmbJoystick->addItems({u"Normal"_s, u"Swap joystick fire-buttons"_s, u"Swap keyboard fire-buttons"_s,
                           u"Swap both fire-buttons"_s, u"Remap buttons for gravis gamepad"_s});
    CmbJoystick->SetListIndex(StoredNumber(Keys::Swap, 0, 4));
    ChkAauto->SetValue(IsStored(Keys::Aauto, "1") ? 1 : 0);
    ChkBauto->SetValue(IsStored(Keys::Bauto, "1") ? 1 : 0);

    VScrollVol->SetRange(VolumeLow, VolumeHigh);
    VScrollVol->SetValue(StoredNumber(Keys::Volume, VolumeLow, VolumeHigh));
    VScrollIfreq->SetRange(IfreqLow, IfreqHigh);
    VScrollIfreq->SetValue(StoredNumber(Keys::Ifreq, IfreqLow, IfreqHigh));
    VScrollUP->SetRange(UperiodLow, UperiodHigh);
    VScrollUP->SetValue(StoredNumber(Keys::UperiodVal, UperiodLow, UperiodHigh));

    ChkAutosave->SetValue(IsStored(Keys::Autosave, "1") ? 1 : 0);
    ChkDelay->SetValue(IsStored(Keys::Delay, "1") ? 1 : 0);
    ChkCRC->SetValue(IsStored(Keys::CRC, "1") ? 1 : 0);
    ChkCheat->SetValue(IsStored(Keys::Cheat, "1") ? 1 : 0);
    const bool adjustVperiod = IsStored(Keys::Vperiod, "1");
    ChkVperiod->SetValue(adjustVperiod ? 1 : 0);
    TxtVperiod->setEnabled(adjustVperiod);
    TxtVperiod->setText(ReadSetting(Keys::VperiodVal));
    const bool adjustUperiod = IsStored(Keys::Uperiod, "1");
    ChkUperiod->SetValue(adjustUperiod ? 1 : 0);
    VScrollUP->setEnabled(adjustUperiod);
    LblUperiod->setText(StoredNumberText(Keys::UperiodVal, UperiodLow, UperiodHigh));
    ChkSilent->SetValue(IsStored(Keys::Silent, "1") ? 1 : 0);
    TxtBackground->setText(ReadSetting(Keys::Background));
    TxtExelocation->setText(ReadSetting(Keys::VgbFolder));

    if (IsStored(Keys::AlwaysFolder, "1")) {
        OptAlwaysdir->Select();
        TxtAlwaysdir->setText(ReadSetting(Keys::StartIn));
    } else {
        OptLastdir->Select();
        TxtAlwaysdir->setText(ReadSetting(Keys::LastDir));
    }
    // A stored value equal to the bar's starting place raises no Change; the labels show it all the same.
    LblVol->setText(QString::number(VScrollVol->Value()));
    LblIfreq->setText(QString::number(VScrollIfreq->Value()));

    SSTab1->EnableShownPageOnly();
}

void frmOptions::SSTab1_Click(int PreviousTab)
{
    Q_UNUSED(PreviousTab);
    SSTab1->EnableShownPageOnly();
}

void frmOptions::ChkVperiod_Click()
{
    TxtVperiod->setEnabled(ChkVperiod->Value() == 1);
}

void frmOptions::ChkUperiod_Click()
{
    VScrollUP->setEnabled(ChkUperiod->Value() == 1);
}

void frmOptions::OptAlwaysdir_Click()
{
    if (OptAlwaysdir->Value()) {
        TxtAlwaysdir->setEnabled(true);
        CmdBrStartFolder->setEnabled(true);
    }
}

void frmOptions::OptLastdir_Click()
{
    if (!OptAlwaysdir->Value()) {
        TxtAlwaysdir->setEnabled(false);
        CmdBrStartFolder->setEnabled(false);
    }
}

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
    if (const auto file = ChooseFile(this, u"Browse for background GIF"_s, u"GIF Files (*.gif)"_s,
                                     TxtExelocation->text()))
        TxtBackground->setText(*file);
}

void frmOptions::cmdHelp_Click()
{
    frmHelp help(this);
    help.ShowModal();
}

void frmOptions::cmdCancel_Click()
{
    Unload();
}

EmulatorOptions frmOptions::OptionsOnScreen() const
{
    EmulatorOptions options;
    options.videoMode = CmbVideo->ListIndex();
    options.soundOn = ChkSound->Value();
    options.soundOutput = CmbSound->ListIndex();
    options.volume = LblVol->text();
    options.joystickOn = ChkJoystick->Value();
    options.fireButtons = CmbJoystick->ListIndex();
    options.autofireA = ChkAauto->Value();
    options.autofireB = ChkBauto->Value();
    options.interruptFrequency = LblIfreq->text();
    options.autosave = ChkAutosave->Value();
    options.refreshDelay = ChkDelay->Value();
    options.crcCheck = ChkCRC->Value();
    options.silentStart = ChkSilent->Value();
    options.adjustVperiod = ChkVperiod->Value();
    options.vperiod = TxtVperiod->text();
    options.adjustUperiod = ChkUperiod->Value();
    options.uperiod = LblUperiod->text();
    options.background = TxtBackground->text();
    return options;
}

platform::Outcome frmOptions::StoreSettings()
{
    if (TxtVperiod->text().isEmpty())
        TxtVperiod->setText(DefaultOf(Keys::VperiodVal));

    const auto number = [](int value) { return QString::number(value); };
    const std::pair<const SettingKey &, QString> values[] = {
        {Keys::VideoVal, number(CmbVideo->ListIndex())},
        {Keys::Sound, number(ChkSound->Value())},
        {Keys::SoundVal, number(CmbSound->ListIndex())},
        {Keys::Volume, LblVol->text()},
        {Keys::Joystick, number(ChkJoystick->Value())},
        {Keys::Swap, number(CmbJoystick->ListIndex())},
        {Keys::Aauto, number(ChkAauto->Value())},
        {Keys::Bauto, number(ChkBauto->Value())},
        {Keys::Ifreq, LblIfreq->text()},
        {Keys::Autosave, number(ChkAutosave->Value())},
        {Keys::Delay, number(ChkDelay->Value())},
        {Keys::CRC, number(ChkCRC->Value())},
        {Keys::Cheat, number(ChkCheat->Value())},
        {Keys::Vperiod, number(ChkVperiod->Value())},
        {Keys::VperiodVal, TxtVperiod->text()},
        {Keys::Uperiod, number(ChkUperiod->Value())},
        {Keys::UperiodVal, LblUperiod->text()},
        {Keys::Silent, number(ChkSilent->Value())},
        {Keys::Background, TxtBackground->text()},
        {Keys::VgbFolder, TxtExelocation->text()},
        {Keys::StartIn, TxtAlwaysdir->text()},
        {Keys::AlwaysFolder, OptAlwaysdir->Value() ? u"1"_s : u"0"_s},
    };
    for (const auto &[key, value] : values) {
        if (const platform::Outcome stored = WriteSetting(key, value); !stored)
            return stored;
    }
    return {};
}

void frmOptions::cmdOK_Click()
{
    // A store that cannot be written is told at once: VGB-DOS.CFG is then left alone and the
    // first-run state kept, so nothing claims a setup that did not happen.
    if (const platform::Outcome stored = StoreSettings(); !stored) {
        MessageBox::Show(this, stored.error().message());
        return;
    }
    const platform::Outcome written = WriteEmulatorConfig(TxtExelocation->text(), OptionsOnScreen());
    if (!written) {
        if (written.number() == platform::ErrorNumber::PathNotFound) {
            MessageBox::Show(this, Messages::SettingsInvalidPath);
            SSTab1->SetTab(2);
        } else {
            MessageBox::Show(this, written.error().message());
        }
        return;
    }
    if (const platform::Outcome stored = WriteSetting(Keys::FirstTime, u"0"_s); !stored) {
        MessageBox::Show(this, stored.error().message());
        return;
    }
    Unload();
}

} // namespace tarvello::windows
