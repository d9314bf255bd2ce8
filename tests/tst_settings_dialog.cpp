// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog as a user meets it: first run, load and OK round trips, hand-edited
// values, page enabling, the up-down limits, the folder options and every failure at OK.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include "core/messages.h"
#include "core/settings_keys.h"
#include "core/settings_store.h"
#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/program_look.h"
#include "windows/settings_dialog.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

using Values = std::map<QString, QString>;
using Shown = std::function<QString(frmOptions &)>;

// Returns the entry of Keys::All itself. An unknown name ends the whole run through qFatal, so a
// misspelt key in a table cannot pass unnoticed, and no return is needed after the loop.
const SettingKey &KeyNamed(const QString &name)
{
    for (const SettingKey &key : Keys::All) {
        if (key.name == name)
            return key;
    }
    qFatal("no such key");
}

// Writes through the program's own WriteSetting, so it has to run before RunDialog builds the
// dialog that reads the values. QVERIFY leaves only this function: after a failed write the
// calling test goes on, but is already marked as failed.
void Store(const Values &values)
{
    for (const auto &[name, value] : values)
        QVERIFY(WriteSetting(KeyNamed(name), value).ok());
}

// The keys that lie in the store (the settings file, or the registry key), read past the
// program's store so that a default never hides a missing key.
Values StoredValues(const ScopedSettingsLocation &location)
{
    // The caller's place decides where the store lies. The QSettings is owned here and closed on
    // return, so each call sees what is stored at that moment.
    const std::unique_ptr<QSettings> file = location.OpenStore();
    // Inside the group childKeys gives the bare key names, without the section in front, so they
    // can be compared with DialogKeys.
    file->beginGroup(SettingsSection);
    Values values;
    for (const QString &key : file->childKeys())
        values[key] = file->value(key).toString();
    return values;
}

// The twenty-two keys that OK writes for the dialog's values. "1sttime" is left out because OK
// moves it only on success, so tests that compare the whole store add it themselves.
const QStringList DialogKeys = {
    u"VideoVal"_s,   u"Sound"_s,      u"SoundVal"_s,   u"Volume"_s,        u"Joystick"_s,   u"Swap"_s,
    u"Aauto"_s,      u"Bauto"_s,      u"Ifreq"_s,      u"Autosave"_s,      u"Delay"_s,      u"CRC"_s,
    u"Cheat"_s,      u"Vperiod"_s,    u"VperiodVal"_s, u"Uperiod"_s,       u"UperiodVal"_s, u"Silent"_s,
    u"Background"_s, u"VGB folder"_s, u"Start in"_s,   u"Always folder"_s,
};

// Every line ends in CR LF, the last one included: two lines a and b become "a\r\nb\r\n". The
// tests compare bytes, so the line ends count.
QByteArray ConfigLines(const QStringList &lines)
{
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

} // namespace

// Each test stores its starting values, runs the dialog with RunDialog and then looks at the store
// and at VGB-DOS.CFG. The tests share nothing but the place held in m_place, which is made anew
// for each of them.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest calls this before every test and before every row of a table, and cleanup after each,
    // so no row sees what an earlier one stored.
    void init();
    void cleanup();

    void firstRunOffersNoWayOutButOK();
    void okWithEveryDefault();
    void roundTripOfEveryKey();
    void lastFolderStoresTheShownFolder();
    void emptiedVperiodBecomesTheDefault();
    void longerStoredVperiodStaysWhole();
    void handEditedValuesShowDefaults_data();
    void handEditedValuesShowDefaults();
    void eachKeyReachesItsControlAndBack_data();
    void eachKeyReachesItsControlAndBack();
    void onlyTheShownPageTakesInput();
    void pagesStandWhereTheLayoutPutsThem();
    void tabEntersTheOptionPairAtTheSelectedButton_data();
    void tabEntersTheOptionPairAtTheSelectedButton();
    void upDownLimits_data();
    void upDownLimits();
    void folderOptionPair();
    void checkBoxesEnableTheirControls();
    void missingEmulatorFolderAtOK_data();
    void missingEmulatorFolderAtOK();
    void otherConfigFailureKeepsTheTab();
#ifndef Q_OS_WIN
    // A folder in place of the settings file; the registry has no such fault.
    void settingsThatCannotBeStored();
#endif
    void folderBrowse();
    void backgroundBrowse();

private:
    /// Loads a fresh dialog, shows it modally and lets the action use it as a user would; a
    /// dialog the action left open is closed with its close box. Returns whether it was open.
    bool RunDialog(const std::function<void(frmOptions &)> &action);

    // Held as an optional so that init can build a new place and cleanup can end it. It is empty
    // outside a test, so the two functions below may be called only between init and cleanup.
    std::optional<TestPlace> m_place;
    QString EmulatorFolder() const
    {
        return m_place->Path();
    }
    QString ConfigFile() const
    {
        return EmulatorFolder() + u"/VGB-DOS.CFG"_s;
    }
};

void TestSettingsDialog::initTestCase()
{
    // Done once, before the first dialog is built, so that all the tests work with the same look.
    ApplyProgramLook();
}

void TestSettingsDialog::init()
{
    // emplace ends a place that is still held before it makes the new one.
    m_place.emplace();
    QVERIFY(m_place->IsValid());
}

void TestSettingsDialog::cleanup()
{
    // The windows are dealt with first, while the folders and settings they may use still exist;
    // then the place goes.
    EndWindowTest();
    m_place.reset();
}

bool TestSettingsDialog::RunDialog(const std::function<void(frmOptions &)> &action)
{
    // The dialog lives only for this call, so whatever a test reads afterwards comes from the
    // store or the disk and not from the controls. A failed QVERIFY in the action leaves just the
    // action; the dialog is then still open and is closed as described at the declaration.
    frmOptions dialog(nullptr);
    return RunModal(dialog, action);
}

void TestSettingsDialog::firstRunOffersNoWayOutButOK()
{
    // While "1sttime" is not 0 the Cancel button is disabled, and Escape must not close the dialog
    // either. Return is pressed on the tabs and must not count as OK.
    const bool leftOpen = RunDialog([](frmOptions &dialog) {
        QVERIFY(!dialog.cmdCancel->isEnabled());
        QTest::keyClick(dialog.SSTab1, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.SSTab1, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    });
    QVERIFY(leftOpen);
    // The close box stored nothing: the next start greets the user again.
    QVERIFY(StoredValues(m_place->Settings()).empty());
    // The store was just found empty, so this "1" is the default of the key and not a stored
    // value.
    QCOMPARE(ReadSetting(Keys::FirstTime), u"1"_s);
    QVERIFY(!QFile::exists(ConfigFile()));

    // A 2 still counts as a first run, so Cancel stays disabled: it takes a "0" to end that state.
    Store({{u"1sttime"_s, u"2"_s}});
    RunDialog([](frmOptions &dialog) { QVERIFY(!dialog.cmdCancel->isEnabled()); });
}

void TestSettingsDialog::okWithEveryDefault()
{
    // The folder is the one value changed, because its default is the program's own folder and
    // VGB-DOS.CFG has to be written inside the test place.
    const bool leftOpen = RunDialog([this](frmOptions &dialog) {
        dialog.SSTab1->SetTab(2);
        dialog.TxtExelocation->setText(EmulatorFolder());
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(!leftOpen);
    // Options that are off or empty leave no line: there is none for autosave, vperiod, uperiod or
    // background. Delay and CRC are written as bare words, and Silent 1 appears turned round as
    // "-verbose 0".
    QCOMPARE(ReadFile(ConfigFile()),
             ConfigLines({u"-video 0"_s, u"-sound 1"_s, u"-stereo 1"_s, u"-volume 10"_s, u"-joystick 1"_s,
                          u"-swapbuttons 0"_s, u"-autoa 0"_s, u"-autob 0"_s, u"-ifreq 60"_s, u"-delay"_s,
                          u"-crc"_s, u"-verbose 0"_s}));
    QCOMPARE(ReadSetting(Keys::FirstTime), u"0"_s);
    // Starts from the default of each key OK writes and then sets what differs after this run. The
    // maps are compared whole, so an additional key such as "LastDir" in the store would fail the
    // test as well.
    Values expected;
    for (const QString &name : DialogKeys)
        expected[name] = DefaultOf(KeyNamed(name));
    expected[u"VGB folder"_s] = EmulatorFolder();
    expected[u"Start in"_s] = ProgramFolder(); // shown from "LastDir", which has never been stored
    expected[u"Always folder"_s] = u"0"_s;
    expected[u"1sttime"_s] = u"0"_s;
    QCOMPARE(StoredValues(m_place->Settings()), expected);

    // The first OK has set "1sttime" to 0, so a dialog opened now can be left by Cancel or Escape.
    RunDialog([](frmOptions &dialog) {
        QVERIFY(dialog.cmdCancel->isEnabled());
        QTest::keyClick(dialog.SSTab1, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });
}

void TestSettingsDialog::roundTripOfEveryKey()
{
    // In the system's own form, as the file dialog gives it.
    const QString background = QDir::toNativeSeparators(EmulatorFolder() + u"/back ground.gif"_s);
    // The picture has to exist because its short path is asked for below.
    QVERIFY(WriteFile(background, "GIF89a"));
    // Each value differs from its default, so a control that was not loaded cannot pass by chance.
    // The map serves again as the expected store after OK.
    const Values values = {
        {u"VideoVal"_s, u"4"_s},
        {u"Sound"_s, u"0"_s},
        {u"SoundVal"_s, u"2"_s},
        {u"Volume"_s, u"3"_s},
        {u"Joystick"_s, u"0"_s},
        {u"Swap"_s, u"3"_s},
        {u"Aauto"_s, u"1"_s},
        {u"Bauto"_s, u"1"_s},
        {u"Ifreq"_s, u"75"_s},
        {u"Autosave"_s, u"1"_s},
        {u"Delay"_s, u"0"_s},
        {u"CRC"_s, u"0"_s},
        {u"Cheat"_s, u"1"_s},
        {u"Vperiod"_s, u"1"_s},
        {u"VperiodVal"_s, u"70000"_s},
        {u"Uperiod"_s, u"1"_s},
        {u"UperiodVal"_s, u"2"_s},
        {u"Silent"_s, u"0"_s},
        {u"Background"_s, background},
        {u"VGB folder"_s, EmulatorFolder()},
        {u"Start in"_s, u"/srv/games"_s},
        {u"Always folder"_s, u"1"_s},
    };
    Store(values);
    // Stored apart from the others so that values holds just the dialog's own keys.
    Store({{u"1sttime"_s, u"0"_s}});

    // The controls are compared before OK is pressed, so loading and storing are tested
    // separately: two mistakes that cancel each other out would still show here.
    const bool leftOpen = RunDialog([&](frmOptions &dialog) {
        QCOMPARE(dialog.CmbVideo->ListIndex(), 4);
        QCOMPARE(dialog.CmbVideo->currentText(), u"256x200 with title screen"_s);
        QCOMPARE(dialog.ChkSound->Value(), 0);
        QCOMPARE(dialog.CmbSound->currentText(), u"Reversed"_s);
        QCOMPARE(dialog.LblVol->text(), u"3"_s);
        QCOMPARE(dialog.ChkJoystick->Value(), 0);
        QCOMPARE(dialog.CmbJoystick->currentText(), u"Swap both fire-buttons"_s);
        // Each box gives 0 or 1, so a sum of 2 means that both are ticked. In the same way the sum
        // of 0 for Delay and CRC means that both are clear.
        QCOMPARE(dialog.ChkAauto->Value() + dialog.ChkBauto->Value(), 2);
        QCOMPARE(dialog.LblIfreq->text(), u"75"_s);
        QCOMPARE(dialog.VScrollIfreq->Value(), 75);
        QCOMPARE(dialog.ChkAutosave->Value(), 1);
        QCOMPARE(dialog.ChkDelay->Value() + dialog.ChkCRC->Value(), 0);
        QCOMPARE(dialog.ChkCheat->Value(), 1);
        QCOMPARE(dialog.ChkVperiod->Value(), 1);
        QCOMPARE(dialog.TxtVperiod->text(), u"70000"_s);
        QCOMPARE(dialog.ChkUperiod->Value(), 1);
        QCOMPARE(dialog.LblUperiod->text(), u"2"_s);
        QCOMPARE(dialog.VScrollUP->Value(), 2);
        QCOMPARE(dialog.ChkSilent->Value(), 0);
        QCOMPARE(dialog.TxtBackground->text(), background);
        QCOMPARE(dialog.TxtExelocation->text(), EmulatorFolder());
        QVERIFY(dialog.OptAlwaysdir->Value());
        QCOMPARE(dialog.TxtAlwaysdir->text(), u"/srv/games"_s);
        // The third page is not shown and so is disabled, which makes isEnabled false for
        // everything on it. isEnabledTo leaves the page out and tells the state of the box itself.
        QVERIFY(dialog.TxtAlwaysdir->isEnabledTo(dialog.picOptions[2]));
        QVERIFY(dialog.CmdBrStartFolder->isEnabledTo(dialog.picOptions[2]));
        QCOMPARE(dialog.SSTab1->Tab(), 0);
        // OK is pressed with the first page showing, so the values of the two hidden pages must be
        // stored as well.
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(!leftOpen);

    Values expected = values;
    expected[u"1sttime"_s] = u"0"_s;
    QCOMPARE(StoredValues(m_place->Settings()), expected);
    // The short form goes only into VGB-DOS.CFG: the system's own 8.3 names on Windows, the path
    // itself elsewhere.
    QVERIFY(!SystemShortPath(background).isEmpty());
    // With sound off, the stereo and volume lines are left out. Delay and CRC at 0 turn into
    // "-nodelay" and "-nocrc", and Cheat is kept in the store alone, without a line here.
    QCOMPARE(ReadFile(ConfigFile()),
             ConfigLines({u"-video 4"_s, u"-sound 0"_s, u"-joystick 0"_s, u"-swapbuttons 3"_s, u"-autoa 1"_s,
                          u"-autob 1"_s, u"-ifreq 75"_s, u"-autosave"_s, u"-nodelay"_s, u"-nocrc"_s,
                          u"-verbose 1"_s, u"-vperiod 70000"_s, u"-uperiod 2"_s,
                          u"-background "_s + SystemShortPath(background)}));
}

void TestSettingsDialog::lastFolderStoresTheShownFolder()
{
    // Three different folders are stored, so the one that turns up in the box and later under
    // "Start in" can be told apart.
    Store({{u"VGB folder"_s, EmulatorFolder()},
           {u"LastDir"_s, u"/media/roms"_s},
           {u"Start in"_s, u"/old/start"_s},
           {u"Always folder"_s, u"0"_s}});
    RunDialog([](frmOptions &dialog) {
        QVERIFY(dialog.OptLastdir->Value());
        QCOMPARE(dialog.TxtAlwaysdir->text(), u"/media/roms"_s);
        QVERIFY(!dialog.TxtAlwaysdir->isEnabledTo(dialog.picOptions[2]));
        QVERIFY(!dialog.CmdBrStartFolder->isEnabledTo(dialog.picOptions[2]));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    // The box is disabled, yet OK stores the text it shows, so the old "/old/start" is replaced by
    // the last folder.
    QCOMPARE(ReadSetting(Keys::StartIn), u"/media/roms"_s);
    QCOMPARE(ReadSetting(Keys::AlwaysFolder), u"0"_s);
}

void TestSettingsDialog::longerStoredVperiodStaysWhole()
{
    // Seven digits, two more than the box lets a user type. A plain line edit would cut a text
    // longer than its limit, so this proves that a loaded value is not shortened.
    Store({{u"VGB folder"_s, EmulatorFolder()}, {u"Vperiod"_s, u"1"_s}, {u"VperiodVal"_s, u"1234567"_s}});
    RunDialog([](frmOptions &dialog) {
        QCOMPARE(dialog.TxtVperiod->text(), u"1234567"_s);
        // The limit of 5 still holds for what the user types.
        QCOMPARE(dialog.TxtVperiod->MaxLength(), 5);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QCOMPARE(ReadSetting(Keys::VperiodVal), u"1234567"_s);
    // The line end is part of the search: it shows that the number stops after the seventh digit
    // and that nothing follows it.
    QVERIFY(ReadFile(ConfigFile()).contains("-vperiod 1234567\r\n"));
}

void TestSettingsDialog::emptiedVperiodBecomesTheDefault()
{
    Store({{u"VGB folder"_s, EmulatorFolder()}, {u"Vperiod"_s, u"1"_s}, {u"VperiodVal"_s, u"12345"_s}});
    RunDialog([](frmOptions &dialog) {
        // The second page must be the shown one, since a disabled page passes no keys to its
        // controls.
        dialog.SSTab1->SetTab(1);
        dialog.TxtVperiod->selectAll();
        QTest::keyClick(dialog.TxtVperiod, Qt::Key_Delete);
        QCOMPARE(dialog.TxtVperiod->text(), QString());
        // A failing OK shows what was stored: make the first one fail and look at the box.
        dialog.TxtExelocation->setText(dialog.TxtExelocation->text() + u"/missing"_s);
        QList<SeenMessage> seen;
        // Has to be set up before the click: the message box is modal, so the click does not
        // return until somebody has answered it.
        AnswerNextMessage(seen);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        // OK put the default in place of the empty text, in the box as well as in the store,
        // although writing VGB-DOS.CFG then failed.
        QCOMPARE(dialog.TxtVperiod->text(), u"69905"_s);
    });
    QCOMPARE(ReadSetting(Keys::VperiodVal), u"69905"_s);

    // The failed OK also stored the folder that does not exist, so a valid one has to be entered
    // again before this OK can write the file.
    RunDialog([this](frmOptions &dialog) {
        QCOMPARE(dialog.TxtVperiod->text(), u"69905"_s);
        dialog.TxtExelocation->setText(EmulatorFolder());
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(ReadFile(ConfigFile()).contains("\r\n-vperiod 69905\r\n"));
}

// Each text is either no whole number or lies just outside the range of its key, such as 16 for a
// volume of 0 to 15 and 91 for a frequency of 30 to 90. All of them must show as the default.
void TestSettingsDialog::handEditedValuesShowDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");

    QTest::newRow("video mode not a number") << u"VideoVal"_s << u"wide"_s;
    QTest::newRow("video mode past the list") << u"VideoVal"_s << u"6"_s;
    QTest::newRow("video mode below the list") << u"VideoVal"_s << u"-1"_s;
    QTest::newRow("sound output past the list") << u"SoundVal"_s << u"3"_s;
    QTest::newRow("sound output a fraction") << u"SoundVal"_s << u"1.5"_s;
    QTest::newRow("fire buttons past the list") << u"Swap"_s << u"5"_s;
    QTest::newRow("volume above 15") << u"Volume"_s << u"16"_s;
    QTest::newRow("volume below 0") << u"Volume"_s << u"-1"_s;
    QTest::newRow("volume empty") << u"Volume"_s << QString();
    QTest::newRow("interrupt frequency below 30") << u"Ifreq"_s << u"29"_s;
    QTest::newRow("interrupt frequency above 90") << u"Ifreq"_s << u"91"_s;
    QTest::newRow("interrupt frequency huge") << u"Ifreq"_s << u"99999999999999999999"_s;
    QTest::newRow("Uperiod above 3") << u"UperiodVal"_s << u"4"_s;
    QTest::newRow("Uperiod not a number") << u"UperiodVal"_s << u"fast"_s;
}

void TestSettingsDialog::handEditedValuesShowDefaults()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    // A row must not use one of the first two keys: std::map keeps the first of two equal keys, so
    // the text of the row would be dropped.
    Store({{u"VGB folder"_s, EmulatorFolder()}, {u"Uperiod"_s, u"1"_s}, {key, stored}});
    const QString fallback = DefaultOf(KeyNamed(key));

    // Tells how to read the value shown for each key. A row with a new key needs an entry here, or
    // at throws in the action below.
    const std::map<QString, std::function<QString(frmOptions &)>> shown = {
        {u"VideoVal"_s, [](frmOptions &d) { return QString::number(d.CmbVideo->ListIndex()); }},
        {u"SoundVal"_s, [](frmOptions &d) { return QString::number(d.CmbSound->ListIndex()); }},
        {u"Swap"_s, [](frmOptions &d) { return QString::number(d.CmbJoystick->ListIndex()); }},
        {u"Volume"_s, [](frmOptions &d) { return d.LblVol->text(); }},
        {u"Ifreq"_s, [](frmOptions &d) { return d.LblIfreq->text(); }},
        {u"UperiodVal"_s, [](frmOptions &d) { return d.LblUperiod->text(); }},
    };
    RunDialog([&](frmOptions &dialog) {
        QCOMPARE(shown.at(key)(dialog), fallback);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    // The next OK writes a clean value back.
    const Values written = StoredValues(m_place->Settings());
    // Asked first so that a key OK did not write is reported by name; at would throw for it.
    QVERIFY2(written.count(key), qPrintable(key));
    QCOMPARE(written.at(key), fallback);
    QVERIFY(QFile::exists(ConfigFile()));
}

// Two keys have no row. "VGB folder" is taken up by the test folder, where OK must be able to
// write, and what the box shows for "Start in" depends on "Always folder".
void TestSettingsDialog::eachKeyReachesItsControlAndBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Shown>("shown");

    // Passing the reader as a Shown gives QTest the exact type of the column, and the key also
    // names the row.
    const auto row = [](const char *key, const QString &stored, const Shown &shown) {
        QTest::newRow(key) << QString::fromLatin1(key) << stored << shown;
    };
    // Takes a pointer to a member of the form, so a row can name its control before any dialog
    // exists. The auto lets it accept check boxes and option buttons alike; a selected option
    // button reads as "1".
    const auto value = [](auto frmOptions::*box) {
        return Shown([box](frmOptions &d) { return QString::number((d.*box)->Value()); });
    };
    // Compares the position in the list, not its caption, because the position is what the store
    // holds.
    const auto choice = [](DropDownList *frmOptions::*list) {
        return Shown([list](frmOptions &d) { return QString::number((d.*list)->ListIndex()); });
    };
    // For values shown in a label or a text box, which must show the stored text unchanged.
    const auto text = [](auto frmOptions::*control) {
        return Shown([control](frmOptions &d) { return (d.*control)->text(); });
    };
    row("VideoVal", u"3"_s, choice(&frmOptions::CmbVideo));
    row("Sound", u"0"_s, value(&frmOptions::ChkSound));
    row("SoundVal", u"2"_s, choice(&frmOptions::CmbSound));
    row("Volume", u"7"_s, text(&frmOptions::LblVol));
    row("Joystick", u"0"_s, value(&frmOptions::ChkJoystick));
    row("Swap", u"2"_s, choice(&frmOptions::CmbJoystick));
    row("Aauto", u"1"_s, value(&frmOptions::ChkAauto));
    row("Bauto", u"1"_s, value(&frmOptions::ChkBauto));
    row("Ifreq", u"45"_s, text(&frmOptions::LblIfreq));
    row("Autosave", u"1"_s, value(&frmOptions::ChkAutosave));
    row("Delay", u"0"_s, value(&frmOptions::ChkDelay));
    row("CRC", u"0"_s, value(&frmOptions::ChkCRC));
    row("Cheat", u"1"_s, value(&frmOptions::ChkCheat));
    row("Vperiod", u"1"_s, value(&frmOptions::ChkVperiod));
    row("VperiodVal", u"12345"_s, text(&frmOptions::TxtVperiod));
    row("Uperiod", u"1"_s, value(&frmOptions::ChkUperiod));
    row("UperiodVal", u"3"_s, text(&frmOptions::LblUperiod));
    row("Silent", u"0"_s, value(&frmOptions::ChkSilent));
    // The picture does not exist, and OK must still succeed and keep the path.
    row("Background", u"/no/such/back.gif"_s, text(&frmOptions::TxtBackground));
    // Here the box shows "Start in" and no longer "LastDir". Neither is stored, so both give the
    // program folder and the expected map below also fits this row.
    row("Always folder", u"1"_s, value(&frmOptions::OptAlwaysdir));
}

void TestSettingsDialog::eachKeyReachesItsControlAndBack()
{
    // One value away from its default shows in its own control, and OK stores it under its own
    // key with every other key at its default: no two controls or keys are crossed.
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(Shown, shown);
    Store({{u"VGB folder"_s, EmulatorFolder()}, {key, stored}});
    // The text is compared before OK, so the row fails at the load if the wrong control took the
    // value, and at the store if the wrong key did.
    const bool leftOpen = RunDialog([&](frmOptions &dialog) {
        QCOMPARE(shown(dialog), stored);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(!leftOpen);

    Values expected;
    for (const QString &name : DialogKeys)
        expected[name] = DefaultOf(KeyNamed(name));
    expected[u"VGB folder"_s] = EmulatorFolder();
    expected[u"Start in"_s] = ProgramFolder();
    expected[u"Always folder"_s] = u"0"_s;
    expected[u"1sttime"_s] = u"0"_s;
    // Must come last: in the "Always folder" row it replaces the "0" set two lines above.
    expected[key] = stored;
    QCOMPARE(StoredValues(m_place->Settings()), expected);
}

void TestSettingsDialog::onlyTheShownPageTakesInput()
{
    RunDialog([](frmOptions &dialog) {
        // Returns a bool in place of using QVERIFY, which can only leave a function that returns
        // nothing. It checks all three pages, so a second page left enabled is noticed as well.
        const auto shownPageOnly = [&dialog](int tab) {
            for (int page = 0; page < 3; ++page) {
                if (dialog.picOptions[page]->isEnabled() != (page == tab))
                    return false;
            }
            return dialog.SSTab1->Tab() == tab;
        };
        QVERIFY(shownPageOnly(0));
        // The box was not disabled itself: it lies on a page that is, and Qt disables the children
        // together with their parent.
        QVERIFY(!dialog.TxtExelocation->isEnabled());
        QTabBar *bar = dialog.SSTab1->tabBar();
        // Clicks the real tabs and not SetTab, as a user would. The order visits each page and
        // ends on the third, which the checks after the loop rely on.
        for (int tab : {2, 1, 0, 2}) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
            QVERIFY2(shownPageOnly(tab), qPrintable(QString::number(tab)));
        }
        QVERIFY(dialog.TxtExelocation->isEnabled());
        QVERIFY(!dialog.CmbVideo->isEnabled());
        // The three buttons stay usable on every page.
        QVERIFY(dialog.cmdOK->isEnabled() && dialog.cmdHelp->isEnabled());
    });
}

void TestSettingsDialog::pagesStandWhereTheLayoutPutsThem()
{
    RunDialog([](frmOptions &dialog) {
        for (int tab : {0, 1, 2}) {
            dialog.SSTab1->SetTab(tab);
            QWidget *page = dialog.picOptions[tab];
            // The place is measured from the corner of the tab control, not from the dialog, and
            // is then turned into twips, the unit of the layout figures.
            const QRect place(page->mapTo(dialog.SSTab1, QPoint(0, 0)), page->size());
            const QRect twips(PixelsToTwips(place.left()), PixelsToTwips(place.top()),
                              PixelsToTwips(place.width()), PixelsToTwips(place.height()));
            // Left, top, width and height, the same for all three pages, so that nothing jumps
            // when the user changes the tab.
            QCOMPARE(twips, QRect(120, 360, 5685, 3780));
        }
    });
}

void TestSettingsDialog::tabEntersTheOptionPairAtTheSelectedButton_data()
{
    QTest::addColumn<QString>("alwaysFolder");
    QTest::newRow("Always folder 1: \"Alway start in:\"") << u"1"_s;
    QTest::newRow("Always folder 0: \"Last folder\"") << u"0"_s;
}

// A pair of option buttons counts as a single stop for Tab, and the stop is the selected button.
// Both starting states are tested, as the order of the two buttons could make one of them work by
// chance.
void TestSettingsDialog::tabEntersTheOptionPairAtTheSelectedButton()
{
    QFETCH(QString, alwaysFolder);
    Store({{u"Always folder"_s, alwaysFolder}, {u"Start in"_s, u"/srv/games"_s}});
    RunDialog([&](frmOptions &dialog) {
        // Without an active window there is no focus widget, and the keys below would have nowhere
        // to go.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.SSTab1->SetTab(2);
        const bool always = alwaysFolder == u"1"_s;
        // The roles are named by the state of the pair, so the same steps serve both rows: with
        // "Always folder" 1 the selected button is OptAlwaysdir, with 0 it is OptLastdir.
        OptionButton *selected = always ? dialog.OptAlwaysdir : dialog.OptLastdir;
        OptionButton *other = always ? dialog.OptLastdir : dialog.OptAlwaysdir;
        // After the pair: the folder box while it is enabled, else OK.
        QWidget *after = always ? static_cast<QWidget *>(dialog.TxtAlwaysdir) : dialog.cmdOK;

        // Starts on the control just before the pair, so that one Tab enters it.
        dialog.CmdBrEXEFolder->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), selected);
        // Space on the button that is already selected must change nothing. An option button is
        // not switched off by pressing it again.
        QTest::keyClick(selected, Qt::Key_Space);
        QVERIFY(selected->Value());
        QVERIFY(!other->Value());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        // Going backwards has to land on the selected button as well, not merely on the nearest
        // one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), selected);

        // The arrow keys move to the other button and select it, and Tab then enters there.
        QTest::keyClick(selected, always ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), other);
        QVERIFY(other->Value());
        QVERIFY(!selected->Value());
        // Goes back in front of the pair and enters again, since the focus already rests on the
        // other button and would prove nothing about Tab.
        dialog.CmdBrEXEFolder->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), other);
    });
}

// At a limit the arrow must leave the number as it is: 15 up stays 15, with no wrap to 0. The rows
// that start inside the range, such as 10 up to 11, show that the arrow works at all.
void TestSettingsDialog::upDownLimits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("shown");

    QTest::newRow("volume at 15, up") << u"Volume"_s << u"15"_s << true << u"15"_s;
    QTest::newRow("volume at 0, down") << u"Volume"_s << u"0"_s << false << u"0"_s;
    QTest::newRow("volume at 10, up") << u"Volume"_s << u"10"_s << true << u"11"_s;
    QTest::newRow("ifreq at 90, up") << u"Ifreq"_s << u"90"_s << true << u"90"_s;
    QTest::newRow("ifreq at 30, down") << u"Ifreq"_s << u"30"_s << false << u"30"_s;
    QTest::newRow("Uperiod at -1, up") << u"UperiodVal"_s << u"-1"_s << true << u"0"_s;
    QTest::newRow("Uperiod at -1, down") << u"UperiodVal"_s << u"-1"_s << false << u"-1"_s;
    QTest::newRow("Uperiod at 3, up") << u"UperiodVal"_s << u"3"_s << true << u"3"_s;
}

void TestSettingsDialog::upDownLimits()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, up);
    QFETCH(QString, shown);
    // Uperiod is switched on because its up-down is disabled otherwise and would ignore the click,
    // which would make the two limit rows pass for the wrong reason.
    Store({{u"Uperiod"_s, u"1"_s}, {key, stored}});

    RunDialog([&](frmOptions &dialog) {
        const std::map<QString, std::pair<UpDown *, Label *>> controls = {
            {u"Volume"_s, {dialog.VScrollVol, dialog.LblVol}},
            {u"Ifreq"_s, {dialog.VScrollIfreq, dialog.LblIfreq}},
            {u"UperiodVal"_s, {dialog.VScrollUP, dialog.LblUperiod}},
        };
        const auto [bar, label] = controls.at(key);
        // The Uperiod bar is on the second page and the other two on the first. The arrow takes
        // the click only while its page is shown.
        dialog.SSTab1->SetTab(key == u"UperiodVal"_s ? 1 : 0);
        // Checked first because in a limit row the text is the same before and after the click; a
        // value that failed to load is caught here.
        QCOMPARE(label->text(), stored);
        QTest::mouseClick(up ? bar->UpArrow() : bar->DownArrow(), Qt::LeftButton);
        QCOMPARE(label->text(), shown);
        // The label and the bar hold the number separately, so both are compared.
        QCOMPARE(QString::number(bar->Value()), shown);
    });
}

// Changing the option enables or disables the box and its button but leaves the text alone. The
// choice between "Start in" and "LastDir" is made when the dialog loads, so a folder is not lost
// by trying the other option.
void TestSettingsDialog::folderOptionPair()
{
    Store({{u"Always folder"_s, u"1"_s}, {u"Start in"_s, u"/srv/games"_s}});
    RunDialog([](frmOptions &dialog) {
        dialog.SSTab1->SetTab(2);
        QVERIFY(dialog.TxtAlwaysdir->isEnabled() && dialog.CmdBrStartFolder->isEnabled());
        QTest::mouseClick(dialog.OptLastdir, Qt::LeftButton);
        QVERIFY(!dialog.TxtAlwaysdir->isEnabled());
        QVERIFY(!dialog.CmdBrStartFolder->isEnabled());
        QCOMPARE(dialog.TxtAlwaysdir->text(), u"/srv/games"_s);
        QTest::mouseClick(dialog.OptAlwaysdir, Qt::LeftButton);
        QVERIFY(dialog.TxtAlwaysdir->isEnabled() && dialog.CmdBrStartFolder->isEnabled());
        QCOMPARE(dialog.TxtAlwaysdir->text(), u"/srv/games"_s);
    });
}

// Each check box governs its own control. After each click the test looks at the other one too
// where a mix-up of the two would show.
void TestSettingsDialog::checkBoxesEnableTheirControls()
{
    RunDialog([](frmOptions &dialog) {
        dialog.SSTab1->SetTab(1);
        QVERIFY(!dialog.TxtVperiod->isEnabled());
        QVERIFY(!dialog.VScrollUP->isEnabled());
        QTest::mouseClick(dialog.ChkVperiod, Qt::LeftButton);
        QVERIFY(dialog.TxtVperiod->isEnabled());
        QVERIFY(!dialog.VScrollUP->isEnabled());
        QTest::mouseClick(dialog.ChkUperiod, Qt::LeftButton);
        QVERIFY(dialog.VScrollUP->isEnabled());
        QTest::mouseClick(dialog.ChkVperiod, Qt::LeftButton);
        QVERIFY(!dialog.TxtVperiod->isEnabled());
        // The label keeps showing the bar's value while the bar cannot be moved.
        QTest::mouseClick(dialog.ChkUperiod, Qt::LeftButton);
        QVERIFY(!dialog.VScrollUP->isEnabled());
        QCOMPARE(dialog.LblUperiod->text(), u"-1"_s);
    });
}

// The two rows differ in the way out after the failure: on a first run Cancel is disabled, so the
// dialog stays open until RunDialog closes it.
void TestSettingsDialog::missingEmulatorFolderAtOK_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("first run, left by the close box") << true;
    QTest::newRow("later run, left by Cancel") << false;
}

void TestSettingsDialog::missingEmulatorFolderAtOK()
{
    QFETCH(bool, firstRun);
    // Nothing is stored for a first run, because the default of "1sttime" already is 1.
    if (!firstRun)
        Store({{u"1sttime"_s, u"0"_s}});
    const QString missing = EmulatorFolder() + u"/not here"_s;

    QList<SeenMessage> seen;
    const bool leftOpen = RunDialog([&](frmOptions &dialog) {
        dialog.SSTab1->SetTab(2);
        dialog.TxtExelocation->setText(missing);
        // Returns to the first page so that the later jump to the third can be seen as the work of
        // OK.
        dialog.SSTab1->SetTab(0);
        // Ticks a box that is clear by default, which gives the test a changed value to look for
        // in the store after the failure.
        QTest::mouseClick(dialog.ChkAauto, Qt::LeftButton);
        AnswerNextMessage(seen);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // The failure takes the user to the page with the wrong folder, enables that page and
        // leaves the typed text there to be corrected.
        QCOMPARE(dialog.SSTab1->Tab(), 2);
        QVERIFY(dialog.picOptions[2]->isEnabled());
        QVERIFY(!dialog.picOptions[0]->isEnabled());
        QCOMPARE(dialog.TxtExelocation->text(), missing);
        if (!firstRun)
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    // Only the later run clicked Cancel, so the dialog is left open exactly when this is the first
    // run.
    QCOMPARE(leftOpen, firstRun);
    // The count comes first, since reading seen[0] from an empty list would be invalid.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QString(Messages::SettingsInvalidPath));
    QCOMPARE(seen[0].title, u"Tarvello"_s);
    QCOMPARE(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // What OK stored before the writer failed stays stored; the first-run state does not move.
    const Values stored = StoredValues(m_place->Settings());
    // The settings are written before VGB-DOS.CFG, so all the keys are there although the file
    // could not be made, the wrong folder among them.
    for (const QString &name : DialogKeys)
        QVERIFY2(stored.count(name), qPrintable(name));
    QCOMPARE(stored.at(u"VGB folder"_s), missing);
    QCOMPARE(stored.at(u"Aauto"_s), u"1"_s);
    QCOMPARE(ReadSetting(Keys::FirstTime), firstRun ? u"1"_s : u"0"_s);
    // OK reports a missing folder and does not create it.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestSettingsDialog::otherConfigFailureKeepsTheTab()
{
    // A folder standing where VGB-DOS.CFG belongs: the folder exists, the file cannot be written.
    QVERIFY(QDir().mkpath(ConfigFile()));
    Store({{u"VGB folder"_s, EmulatorFolder()}});
    QList<SeenMessage> seen;
    RunDialog([&](frmOptions &dialog) {
        AnswerNextMessage(seen);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // Only a missing folder leads to the third page. Here the folder exists, so the user stays
        // on the page where OK was pressed.
        QCOMPARE(dialog.SSTab1->Tab(), 0);
    });
    QCOMPARE(seen.size(), 1);
    // Only the beginning is compared, as it is common to this kind of failure; the whole text is
    // shown if the comparison fails.
    QVERIFY2(seen[0].text.startsWith(u"Run-Time Error "_s), qPrintable(seen[0].text));
    QVERIFY(seen[0].text != QString(Messages::SettingsInvalidPath));
    QVERIFY(QFileInfo(ConfigFile()).isDir());
    // Writing the file failed, so the next start still counts as a first run.
    QCOMPARE(ReadSetting(Keys::FirstTime), u"1"_s);
}

#ifndef Q_OS_WIN
void TestSettingsDialog::settingsThatCannotBeStored()
{
    // A folder where the settings file should be: no value can be written.
    QVERIFY(QDir().mkpath(m_place->Settings().SettingsFile()));
    QList<SeenMessage> seen;
    RunDialog([&](frmOptions &dialog) {
        // The emulator folder is a valid one, so the settings are the only thing that can make OK
        // fail.
        dialog.TxtExelocation->setText(EmulatorFolder());
        AnswerNextMessage(seen);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.startsWith(u"Run-Time Error "_s), qPrintable(seen[0].text));
    // The store comes first, and OK stops there: with a failed store no VGB-DOS.CFG is written,
    // although the folder would have taken it.
    QVERIFY(!QFile::exists(ConfigFile()));
    QCOMPARE(ReadSetting(Keys::FirstTime), u"1"_s);
}
#endif

void TestSettingsDialog::folderBrowse()
{
    const QString chosen = EmulatorFolder() + u"/dos games"_s;
    QVERIFY(QDir().mkpath(chosen));
    RunDialog([&](frmOptions &dialog) {
        dialog.SSTab1->SetTab(2);
        const QString before = dialog.TxtExelocation->text();
        QString title;
        // Must be set up before the click, as the chooser runs modally inside it. This first visit
        // cancels, and the box has to keep its text.
        OnNextModal([&](QWidget *window) {
            auto *chooser = qobject_cast<QFileDialog *>(window);
            QVERIFY(chooser);
            title = chooser->windowTitle();
            chooser->reject();
        });
        QTest::mouseClick(dialog.CmdBrEXEFolder, Qt::LeftButton);
        QCOMPARE(title, u"Browse for VGB-DOS folder:"_s);
        QCOMPARE(dialog.TxtExelocation->text(), before);

        OnNextModal([&](QWidget *window) {
            auto *chooser = qobject_cast<QFileDialog *>(window);
            QVERIFY(chooser);
            title = chooser->windowTitle();
            // The chooser is placed in the parent folder first, so that the wanted folder is an
            // entry it can select.
            chooser->setDirectory(EmulatorFolder());
            chooser->selectFile(chosen);
            // QFileDialog makes accept protected, while QDialog has it public. The call through
            // the base still runs the version of QFileDialog, as accept is virtual.
            static_cast<QDialog *>(chooser)->accept();
        });
        // The browse button beside the start folder is enabled only with this option, so it has to
        // be chosen before the button is clicked.
        QTest::mouseClick(dialog.OptAlwaysdir, Qt::LeftButton);
        QTest::mouseClick(dialog.CmdBrStartFolder, Qt::LeftButton);
        QCOMPARE(title, u"Browse for startup folder:"_s);
        // The chooser works with forward slashes, but the box shows the path in the form of the
        // system.
        QCOMPARE(dialog.TxtAlwaysdir->text(), QDir::toNativeSeparators(chosen));
    });
}

void TestSettingsDialog::backgroundBrowse()
{
    const QString picture = EmulatorFolder() + u"/title.gif"_s;
    QVERIFY(WriteFile(picture, "GIF89a"));
    // No background is stored, so the chooser has no earlier picture to go by and is expected to
    // open in the emulator folder.
    Store({{u"VGB folder"_s, EmulatorFolder()}});
    RunDialog([&](frmOptions &dialog) {
        dialog.SSTab1->SetTab(1);
        QString title, folder;
        QStringList filters;
        OnNextModal([&](QWidget *window) {
            auto *chooser = qobject_cast<QFileDialog *>(window);
            QVERIFY(chooser);
            title = chooser->windowTitle();
            // Read before selectFile, which may move the chooser to the folder of the picture and
            // so hide where it opened.
            folder = chooser->directory().absolutePath();
            filters = chooser->nameFilters();
            chooser->selectFile(picture);
            static_cast<QDialog *>(chooser)->accept();
        });
        QTest::mouseClick(dialog.CmdBrGIF, Qt::LeftButton);
        QCOMPARE(title, u"Browse for background GIF"_s);
        QCOMPARE(folder, QDir(EmulatorFolder()).absolutePath());
        // A single filter is expected, so the user is offered GIF files and no entry for all
        // files.
        QCOMPARE(filters, QStringList{u"GIF Files (*.gif)"_s});
        QCOMPARE(dialog.TxtBackground->text(), QDir::toNativeSeparators(picture));
    });
}

TARVELLO_TEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
