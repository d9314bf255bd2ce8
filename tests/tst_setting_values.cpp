// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's values beside their keys: each key read under its rule, and the
// twenty-two values that OK stores, by name and in order.

#include <functional>

#include <QMap>
#include <QTest>

#include "core/setting_values.h"
#include "core/settings_store.h"
#include "tests/support/test_main.h"

using namespace Qt::StringLiterals;
using namespace tarvello;

using SettingsEdit = std::function<void(DialogSettings &)>;
using StoredTexts = QMap<QString, QString>;
// QTest carries table columns as QVariant, so the types used as columns are declared to the
// meta-type system here. StoredTexts needs no line of its own, as Qt handles a QMap of QStrings by
// itself.
Q_DECLARE_METATYPE(SettingsEdit)
Q_DECLARE_METATYPE(tarvello::SettingKey)

namespace {

// Every value by its name, so that a failed comparison shows which one differs.
QStringList Describe(const DialogSettings &s)
{
    // Flags are held as int just as choices are, so a single conversion serves both and a ticked
    // box prints as 1.
    const auto number = [](int value) { return QString::number(value); };
    // Texts are joined on unchanged, so "volume +3" and "volume 3" count as different. A value
    // left out of this list would be compared by none of the reading tests, so a new member of
    // DialogSettings needs a line here too.
    return {
        u"videoMode "_s + number(s.videoMode),
        u"soundOn "_s + number(s.soundOn),
        u"soundOutput "_s + number(s.soundOutput),
        u"volume "_s + s.volume,
        u"joystickOn "_s + number(s.joystickOn),
        u"fireButtons "_s + number(s.fireButtons),
        u"autofireA "_s + number(s.autofireA),
        u"autofireB "_s + number(s.autofireB),
        u"interruptFrequency "_s + s.interruptFrequency,
        u"autosave "_s + number(s.autosave),
        u"refreshDelay "_s + number(s.refreshDelay),
        u"crcCheck "_s + number(s.crcCheck),
        u"promptForCodes "_s + number(s.promptForCodes),
        u"silentStart "_s + number(s.silentStart),
        u"adjustVperiod "_s + number(s.adjustVperiod),
        u"vperiod "_s + s.vperiod,
        u"adjustUperiod "_s + number(s.adjustUperiod),
        u"uperiod "_s + s.uperiod,
        u"background "_s + s.background,
        u"emulatorFolder "_s + s.emulatorFolder,
        u"startFolder "_s + s.startFolder,
        u"alwaysFolder "_s + number(s.alwaysFolder),
    };
}

// The values read from a store that holds the given texts by key name.
DialogSettings ReadFrom(const StoredTexts &stored)
{
    // The lambda plays the store. QMap::value gives the default only for a key that is absent; a
    // key held with an empty text gives that empty text. The row on empty values in
    // storedSettings_data depends on this difference.
    return StoredDialogSettings(
        [&stored](const SettingKey &key) { return stored.value(QString(key.name), DefaultOf(key)); });
}

// The values of an empty store: both folders are the program's own.
DialogSettings EmptyStoreSettings()
{
    // A fresh record has both folders empty, as StoredDefaults shows, while reading from an empty
    // store fills them with the program folder. The reading tests therefore start from here and
    // the storing tests from a plain DialogSettings.
    DialogSettings settings;
    settings.emulatorFolder = ProgramFolder();
    settings.startFolder = ProgramFolder();
    return settings;
}

// Every value of the dialog changed from its default.
void ChangeEveryValue(DialogSettings &s)
{
    // These values are repeated as texts in everyKey and in the "every value changed" list below,
    // so the three must be edited together. Each one differs from its default, so that a value
    // skipped in reading or storing shows up.
    s.videoMode = 5;
    s.soundOn = 0;
    s.soundOutput = 2;
    s.volume = u"3"_s;
    s.joystickOn = 0;
    s.fireButtons = 4;
    s.autofireA = 1;
    s.autofireB = 1;
    s.interruptFrequency = u"75"_s;
    s.autosave = 1;
    s.refreshDelay = 0;
    s.crcCheck = 0;
    s.promptForCodes = 1;
    s.silentStart = 0;
    s.adjustVperiod = 1;
    s.vperiod = u"70000"_s;
    s.adjustUperiod = 1;
    s.uperiod = u"2"_s;
    s.background = u"/pics/back ground.gif"_s;
    s.emulatorFolder = u"/games/vgb"_s;
    s.startFolder = u"/srv/roms"_s;
    s.alwaysFolder = 1;
}

// What OK stores for the values of a fresh record, whose folders are empty.
const QStringList StoredDefaults{
    u"VideoVal=0"_s, u"Sound=1"_s,         u"SoundVal=1"_s, u"Volume=10"_s,   u"Joystick=1"_s,
    u"Swap=0"_s,     u"Aauto=0"_s,         u"Bauto=0"_s,    u"Ifreq=60"_s,    u"Autosave=0"_s,
    u"Delay=1"_s,    u"CRC=1"_s,           u"Cheat=0"_s,    u"Vperiod=0"_s,   u"VperiodVal=69905"_s,
    u"Uperiod=0"_s,  u"UperiodVal=-1"_s,   u"Silent=1"_s,   u"Background="_s, u"VGB folder="_s,
    u"Start in="_s,  u"Always folder=0"_s,
};

// Joins each key and value as "Volume=10" in the order SettingsToStore gives them, so that one
// list comparison checks names, texts and order together.
QStringList StoredPairs(const DialogSettings &settings)
{
    QStringList stored;
    for (const SettingValue &value : SettingsToStore(settings))
        stored << QString(value.key.name) + u'=' + value.value;
    return stored;
}

// One value away from its default, beside the key and text that carry it.
void EachValueRows()
{
    // One table serves both directions: the text must read into the edited value, and the edited
    // value must be stored as that same text. "Start in" has no row, because stored alone it is
    // not shown: without "Always folder" at 1 the start folder comes from "LastDir".
    // storedSettings_data covers that key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SettingsEdit>("edit");

    // Taking the edit as a SettingsEdit turns each lambda into the exact type of the column, which
    // QTest requires of a value passed with <<. The key doubles as the row name, so a failure
    // names it.
    const auto row = [](const char *key, const QString &text, const SettingsEdit &edit) {
        QTest::newRow(key) << QString::fromLatin1(key) << text << edit;
    };
    row("VideoVal", u"3"_s, [](DialogSettings &s) { s.videoMode = 3; });
    row("Sound", u"0"_s, [](DialogSettings &s) { s.soundOn = 0; });
    row("SoundVal", u"2"_s, [](DialogSettings &s) { s.soundOutput = 2; });
    row("Volume", u"7"_s, [](DialogSettings &s) { s.volume = u"7"_s; });
    row("Joystick", u"0"_s, [](DialogSettings &s) { s.joystickOn = 0; });
    row("Swap", u"2"_s, [](DialogSettings &s) { s.fireButtons = 2; });
    row("Aauto", u"1"_s, [](DialogSettings &s) { s.autofireA = 1; });
    row("Bauto", u"1"_s, [](DialogSettings &s) { s.autofireB = 1; });
    row("Ifreq", u"45"_s, [](DialogSettings &s) { s.interruptFrequency = u"45"_s; });
    row("Autosave", u"1"_s, [](DialogSettings &s) { s.autosave = 1; });
    row("Delay", u"0"_s, [](DialogSettings &s) { s.refreshDelay = 0; });
    row("CRC", u"0"_s, [](DialogSettings &s) { s.crcCheck = 0; });
    row("Cheat", u"1"_s, [](DialogSettings &s) { s.promptForCodes = 1; });
    row("Vperiod", u"1"_s, [](DialogSettings &s) { s.adjustVperiod = 1; });
    row("VperiodVal", u"12345"_s, [](DialogSettings &s) { s.vperiod = u"12345"_s; });
    row("Uperiod", u"1"_s, [](DialogSettings &s) { s.adjustUperiod = 1; });
    row("UperiodVal", u"3"_s, [](DialogSettings &s) { s.uperiod = u"3"_s; });
    row("Silent", u"0"_s, [](DialogSettings &s) { s.silentStart = 0; });
    row("Background", u"/pics/b.gif"_s, [](DialogSettings &s) { s.background = u"/pics/b.gif"_s; });
    row("VGB folder", u"/games/vgb"_s, [](DialogSettings &s) { s.emulatorFolder = u"/games/vgb"_s; });
    row("Always folder", u"1"_s, [](DialogSettings &s) { s.alwaysFolder = 1; });
}

} // namespace

// QtTest runs a slot ending in _data first and then the slot of the same name once for each row it
// made. A new table needs both slots, with matching names and with columns that QFETCH asks for by
// the same name and type.
class TestSettingValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingRules_data();
    void readingRules();
    void eachKeyReadsIntoItsValue_data() { EachValueRows(); }
    void eachKeyReadsIntoItsValue();
    void eachValueIsStoredUnderItsKey_data() { EachValueRows(); }
    void eachValueIsStoredUnderItsKey();
    void storedSettings_data();
    void storedSettings();
    void settingsToStore_data();
    void settingsToStore();
};

// Each row gives one stored text and the two readings expected of it: number is what NumberOf
// returns and text is what TextOf returns.
void TestSettingValues::readingRules_data()
{
    QTest::addColumn<SettingKey>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    // Under this rule only the text "0" turns the flag off. A 2, a word and even an empty text all
    // count as on and read back as a plain "1".
    QTest::newRow("on unless 0: 0") << Keys::Sound << u"0"_s << 0 << u"0"_s;
    QTest::newRow("on unless 0: 1") << Keys::Sound << u"1"_s << 1 << u"1"_s;
    QTest::newRow("on unless 0: hand-edited 2 ticks") << Keys::Sound << u"2"_s << 1 << u"1"_s;
    QTest::newRow("on unless 0: empty ticks") << Keys::Joystick << QString() << 1 << u"1"_s;
    QTest::newRow("on unless 0: a word ticks") << Keys::Joystick << u"off"_s << 1 << u"1"_s;
    // Here the text must be exactly "1". It is compared as text and not as a number: " 1" and "01"
    // would both parse as 1, yet both clear the flag.
    QTest::newRow("on only if 1: 1") << Keys::Delay << u"1"_s << 1 << u"1"_s;
    QTest::newRow("on only if 1: hand-edited 2 clears") << Keys::Delay << u"2"_s << 0 << u"0"_s;
    QTest::newRow("on only if 1: empty clears") << Keys::CRC << QString() << 0 << u"0"_s;
    QTest::newRow("on only if 1: blank before 1 clears") << Keys::Cheat << u" 1"_s << 0 << u"0"_s;
    QTest::newRow("on only if 1: 01 clears") << Keys::Silent << u"01"_s << 0 << u"0"_s;
    QTest::newRow("on only if 1: missing Always folder") << Keys::AlwaysFolder << QString() << 0 << u"0"_s;
    // The list runs from 0 to 5. A number past its end falls back to the default and is not
    // clamped: 6 gives 0, not 5.
    QTest::newRow("number at the top of the list") << Keys::VideoVal << u"5"_s << 5 << u"5"_s;
    QTest::newRow("number past the list") << Keys::VideoVal << u"6"_s << 0 << u"0"_s;
    QTest::newRow("number below the list") << Keys::Swap << u"-1"_s << 0 << u"0"_s;
    // A fraction is no whole number, so it falls back as a word would; the 1 expected here is the
    // default of SoundVal.
    QTest::newRow("number a fraction") << Keys::SoundVal << u"1.5"_s << 1 << u"1"_s;
    QTest::newRow("number at the bottom of the range") << Keys::Volume << u"0"_s << 0 << u"0"_s;
    // An empty text is not a number, so Volume returns to its default of 10. Compare VperiodVal,
    // which keeps whatever text it holds.
    QTest::newRow("number empty") << Keys::Volume << QString() << 10 << u"10"_s;
    // An accepted number keeps the text it was written with: "+3" counts as 3, but its text stays
    // "+3" and is not rewritten as "3".
    QTest::newRow("number with a sign keeps its text") << Keys::Volume << u"+3"_s << 3 << u"+3"_s;
    QTest::newRow("number below 30") << Keys::Ifreq << u"29"_s << 60 << u"60"_s;
    QTest::newRow("number at 90") << Keys::Ifreq << u"90"_s << 90 << u"90"_s;
    // Twenty digits do not fit an int, so the conversion fails and the default of 60 is used, just
    // as for 29, which parses but lies below the range.
    QTest::newRow("number too big for an int") << Keys::Ifreq << u"99999999999999999999"_s << 60 << u"60"_s;
    // The range of UperiodVal is -1 to 3, so -1 is both its lowest number and its default.
    QTest::newRow("negative number at the bottom") << Keys::UperiodVal << u"-1"_s << -1 << u"-1"_s;
    QTest::newRow("number with a blank keeps its text") << Keys::UperiodVal << u" 2"_s << 2 << u" 2"_s;
    QTest::newRow("number above 3") << Keys::UperiodVal << u"4"_s << -1 << u"-1"_s;
    QTest::newRow("number a word") << Keys::UperiodVal << u"fast"_s << -1 << u"-1"_s;
    // VperiodVal has no range and its text is never replaced. NumberOf then gives 0 for letters,
    // while TextOf still gives "abc".
    QTest::newRow("text of letters") << Keys::VperiodVal << u"abc"_s << 0 << u"abc"_s;
    QTest::newRow("text of digits") << Keys::VperiodVal << u"123456"_s << 123456 << u"123456"_s;
}

void TestSettingValues::readingRules()
{
    QFETCH(SettingKey, key);
    QFETCH(QString, stored);
    QFETCH(int, number);
    QFETCH(QString, text);
    // Number and text must agree on whether a stored text is accepted. For Ifreq "29" both have to
    // fall back, to 60 and to "60".
    QCOMPARE(NumberOf(key, stored), number);
    QCOMPARE(TextOf(key, stored), text);
}

void TestSettingValues::eachKeyReadsIntoItsValue()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(SettingsEdit, edit);

    // With a single key stored, every other value must stay as in an empty store. A key read into
    // the wrong member therefore shows as a difference even when the text itself was read
    // properly.
    DialogSettings expected = EmptyStoreSettings();
    edit(expected);
    QCOMPARE(Describe(ReadFrom({{key, text}})), Describe(expected));
}

void TestSettingValues::eachValueIsStoredUnderItsKey()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(SettingsEdit, edit);

    // A plain record is used, not EmptyStoreSettings, because the folders in StoredDefaults are
    // empty.
    DialogSettings settings;
    edit(settings);
    // A copy, since the loop rewrites one pair in place and the next row needs the defaults
    // unchanged.
    QStringList expected = StoredDefaults;
    qsizetype replaced = 0;
    for (QString &pair : expected) {
        // The equals sign belongs to the search. Without it "Sound" would also match "SoundVal=1",
        // and "Vperiod" would match "VperiodVal=69905".
        if (pair.startsWith(key + u'=')) {
            pair = key + u'=' + text;
            ++replaced;
        }
    }
    // Exactly one pair must have been rewritten. A key missing from StoredDefaults is reported
    // here, and not as a puzzling difference between the lists.
    QCOMPARE(replaced, 1);
    QCOMPARE(StoredPairs(settings), expected);
}

void TestSettingValues::storedSettings_data()
{
    QTest::addColumn<StoredTexts>("stored");
    QTest::addColumn<SettingsEdit>("edit");

    // The wrapping in SettingsEdit is needed because QTest checks the type passed with << against
    // the type of the column, and a bare lambda has a type of its own.
    QTest::newRow("nothing stored: every default") << StoredTexts{} << SettingsEdit([](DialogSettings &) {});
    // Holds the twenty-two keys that OK stores and "LastDir" besides. As "Always folder" is 1, the
    // start folder must come out as /srv/roms and "/last" must be ignored.
    const StoredTexts everyKey{
        {u"VideoVal"_s, u"5"_s},
        {u"Sound"_s, u"0"_s},
        {u"SoundVal"_s, u"2"_s},
        {u"Volume"_s, u"3"_s},
        {u"Joystick"_s, u"0"_s},
        {u"Swap"_s, u"4"_s},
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
        {u"Background"_s, u"/pics/back ground.gif"_s},
        {u"VGB folder"_s, u"/games/vgb"_s},
        {u"Start in"_s, u"/srv/roms"_s},
        {u"LastDir"_s, u"/last"_s},
        {u"Always folder"_s, u"1"_s},
    };
    QTest::newRow("every key stored") << everyKey << SettingsEdit(ChangeEveryValue);
    // Both folders are stored and differ, so the row shows which one is taken. The edit leaves
    // alwaysFolder at its default of 0.
    QTest::newRow("last folder: the box shows LastDir")
        << StoredTexts{{u"Start in"_s, u"/srv/roms"_s},
                       {u"LastDir"_s, u"/last"_s},
                       {u"Always folder"_s, u"0"_s}}
        << SettingsEdit([](DialogSettings &s) { s.startFolder = u"/last"_s; });
    // "Always folder" follows the rule of on only if 1, so "yes" reads as 0 and the start folder
    // comes from "LastDir".
    QTest::newRow("Always folder other than 1 is the last folder")
        << StoredTexts{{u"Start in"_s, u"/srv/roms"_s},
                       {u"LastDir"_s, u"/last"_s},
                       {u"Always folder"_s, u"yes"_s}}
        << SettingsEdit([](DialogSettings &s) { s.startFolder = u"/last"_s; });
    QTest::newRow("always folder: the box shows Start in") << StoredTexts{{u"Start in"_s, u"/srv/roms"_s},
                                                                          {u"LastDir"_s, u"/last"_s},
                                                                          {u"Always folder"_s, u"1"_s}}
                                                           << SettingsEdit([](DialogSettings &s) {
                                                                  s.startFolder = u"/srv/roms"_s;
                                                                  s.alwaysFolder = 1;
                                                              });
    // An absent key takes its default, but a key stored empty stays empty for folders and for
    // VperiodVal. The start folder is empty here because it is read from the empty "LastDir".
    QTest::newRow("empty values read as empty, not as defaults")
        << StoredTexts{{u"VGB folder"_s, QString()}, {u"VperiodVal"_s, QString()}, {u"LastDir"_s, QString()}}
        << SettingsEdit([](DialogSettings &s) {
               s.emulatorFolder.clear();
               s.vperiod.clear();
               s.startFolder.clear();
           });
    // Sound "2" and an empty Joystick both read as on, which is their default, so refreshDelay is
    // the one value the edit has to change.
    QTest::newRow("hand-edited flags: Sound 2 ticks, Delay 2 clears")
        << StoredTexts{{u"Sound"_s, u"2"_s}, {u"Delay"_s, u"2"_s}, {u"Joystick"_s, QString()}}
        << SettingsEdit([](DialogSettings &s) { s.refreshDelay = 0; });
    // The edit does nothing because each text falls back: 6 to 0, 16 to 10, "fast" to 60, -2 to -1
    // and -1 to 0.
    QTest::newRow("hand-edited numbers outside their ranges read as defaults")
        << StoredTexts{{u"VideoVal"_s, u"6"_s},
                       {u"Volume"_s, u"16"_s},
                       {u"Ifreq"_s, u"fast"_s},
                       {u"UperiodVal"_s, u"-2"_s},
                       {u"Swap"_s, u"-1"_s}}
        << SettingsEdit([](DialogSettings &) {});
    // All three lie within their ranges, "060" as 60 for example, so they are accepted and their
    // spelling survives.
    QTest::newRow("numbers keep their texts as stored")
        << StoredTexts{{u"Volume"_s, u"+3"_s}, {u"Ifreq"_s, u"060"_s}, {u"UperiodVal"_s, u" 2"_s}}
        << SettingsEdit([](DialogSettings &s) {
               s.volume = u"+3"_s;
               s.interruptFrequency = u"060"_s;
               s.uperiod = u" 2"_s;
           });
}

void TestSettingValues::storedSettings()
{
    QFETCH(StoredTexts, stored);
    QFETCH(SettingsEdit, edit);

    DialogSettings expected = EmptyStoreSettings();
    edit(expected);
    QCOMPARE(Describe(ReadFrom(stored)), Describe(expected));
}

void TestSettingValues::settingsToStore_data()
{
    QTest::addColumn<SettingsEdit>("edit");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every default") << SettingsEdit([](DialogSettings &) {}) << StoredDefaults;
    // The same edit as in the "every key stored" row, so this list is what reading turns back into
    // the same values. "LastDir" is not in it, as the dialog does not store that key.
    QTest::newRow("every value changed") << SettingsEdit(ChangeEveryValue)
                                         << QStringList{u"VideoVal=5"_s,
                                                        u"Sound=0"_s,
                                                        u"SoundVal=2"_s,
                                                        u"Volume=3"_s,
                                                        u"Joystick=0"_s,
                                                        u"Swap=4"_s,
                                                        u"Aauto=1"_s,
                                                        u"Bauto=1"_s,
                                                        u"Ifreq=75"_s,
                                                        u"Autosave=1"_s,
                                                        u"Delay=0"_s,
                                                        u"CRC=0"_s,
                                                        u"Cheat=1"_s,
                                                        u"Vperiod=1"_s,
                                                        u"VperiodVal=70000"_s,
                                                        u"Uperiod=1"_s,
                                                        u"UperiodVal=2"_s,
                                                        u"Silent=0"_s,
                                                        u"Background=/pics/back ground.gif"_s,
                                                        u"VGB folder=/games/vgb"_s,
                                                        u"Start in=/srv/roms"_s,
                                                        u"Always folder=1"_s};
    // Storing applies no reading rule: the sign, the letters and the empty text go out unchanged,
    // and a fallback to a default happens when the value is read.
    QTest::newRow("texts as they stand, empty ones too") << SettingsEdit([](DialogSettings &s) {
        s.volume = u"+3"_s;
        s.vperiod = u"abc"_s;
        s.uperiod = QString();
    }) << QStringList{u"VideoVal=0"_s,  u"Sound=1"_s,        u"SoundVal=1"_s,     u"Volume=+3"_s,
                      u"Joystick=1"_s,  u"Swap=0"_s,         u"Aauto=0"_s,        u"Bauto=0"_s,
                      u"Ifreq=60"_s,    u"Autosave=0"_s,     u"Delay=1"_s,        u"CRC=1"_s,
                      u"Cheat=0"_s,     u"Vperiod=0"_s,      u"VperiodVal=abc"_s, u"Uperiod=0"_s,
                      u"UperiodVal="_s, u"Silent=1"_s,       u"Background="_s,    u"VGB folder="_s,
                      u"Start in="_s,   u"Always folder=0"_s};
}

void TestSettingValues::settingsToStore()
{
    QFETCH(SettingsEdit, edit);
    QFETCH(QStringList, expected);

    DialogSettings settings;
    edit(settings);
    QCOMPARE(StoredPairs(settings), expected);
}

// The include below brings in the meta-object code that moc makes for a Q_OBJECT class declared in
// a source file. It has to follow the class.
TARVELLO_TEST_GUILESS_MAIN(TestSettingValues)
#include "tst_setting_values.moc"
