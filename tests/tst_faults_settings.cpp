// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file that Tarvello did not write as it expects: unreadable, corrupt, holding a
// huge value, or values that are out of range or no numbers. Every read still answers, the
// settings dialog shows defaults where a value is unusable, and the next OK stores its values
// while every other byte of the file stays.

#include <memory>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/ini_format.h"
#include "platform/native_names.h"
#include "tests/support/list_helpers.h"
#include "tests/support/modal_answers.h"
#include "tests/support/settings_dialog_driver.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"
#include "windows/main_window.h"
#include "windows/program_look.h"

#ifndef Q_OS_WIN
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::test;

using Values = QMap<QString, QString>;

namespace {

/// The keys OK stores, each with the value the dialog shows for it, as OK would store it.
Values ShownValues(const windows::frmOptions &d)
{
    const auto number = [](int value) { return QString::number(value); };
    return {
        {u"VideoVal"_s, number(d.CmbVideo->ListIndex())},
        {u"Sound"_s, number(d.ChkSound->Value())},
        {u"SoundVal"_s, number(d.CmbSound->ListIndex())},
        {u"Volume"_s, d.LblVol->text()},
        {u"Joystick"_s, number(d.ChkJoystick->Value())},
        {u"Swap"_s, number(d.CmbJoystick->ListIndex())},
        {u"Aauto"_s, number(d.ChkAauto->Value())},
        {u"Bauto"_s, number(d.ChkBauto->Value())},
        {u"Ifreq"_s, d.LblIfreq->text()},
        {u"Autosave"_s, number(d.ChkAutosave->Value())},
        {u"Delay"_s, number(d.ChkDelay->Value())},
        {u"CRC"_s, number(d.ChkCRC->Value())},
        {u"Cheat"_s, number(d.ChkCheat->Value())},
        {u"Vperiod"_s, number(d.ChkVperiod->Value())},
        {u"VperiodVal"_s, d.TxtVperiod->text()},
        {u"Uperiod"_s, number(d.ChkUperiod->Value())},
        {u"UperiodVal"_s, d.LblUperiod->text()},
        {u"Silent"_s, number(d.ChkSilent->Value())},
        {u"Background"_s, d.TxtBackground->text()},
        {u"VGB folder"_s, d.TxtExelocation->text()},
        {u"Start in"_s, d.TxtAlwaysdir->text()},
        {u"Always folder"_s, d.OptAlwaysdir->Value() ? u"1"_s : u"0"_s},
    };
}

/// What the dialog shows on a first run, with nothing stored.
Values DefaultScreen()
{
    Values values;
    for (const SettingKey &key : Keys::All)
        values.insert(key.name, DefaultOf(key));
    values.insert(u"Start in"_s, DefaultOf(Keys::LastDir));
    values.insert(u"Always folder"_s, u"0"_s);
    for (const SettingKey &key : {Keys::LastDir, Keys::FirstTime, Keys::Shortname, Keys::LastFile})
        values.remove(key.name);
    return values;
}

QString Shorten(const QString &text)
{
    return text.size() > 60 ? text.left(60) + u"... ("_s + QString::number(text.size()) + u" characters)"_s
                            : text;
}

/// The keys whose values differ, each with both values, for a readable failure.
QString Differences(const Values &actual, const Values &expected)
{
    QStringList lines;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()) || actual.value(it.key()) != it.value())
            lines << u"%1: got \"%2\", expected \"%3\""_s.arg(it.key(), Shorten(actual.value(it.key())),
                                                              Shorten(it.value()));
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            lines << u"%1: not expected"_s.arg(it.key());
    }
    return lines.join(u"; "_s);
}

Values Override(Values values, const Values &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

QByteArray Ini(const Values &values)
{
    QByteArray text = "[settings]\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    return text;
}

} // namespace

class TestFaultsSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void badFile_data();
    void badFile();
    void mainWindowStartsOnBadFile_data();
    void mainWindowStartsOnBadFile();
#ifndef Q_OS_WIN
    // Faults of a settings file; Windows keeps the values in the registry.
    void unreadableFile_data();
    void unreadableFile();
    void mainWindowStartsOnFifo();
    void fifoWhileRunning();
    void writeOverUnparsableFile_data();
    void writeOverUnparsableFile();
    void handEditedValuesStayExact_data();
    void handEditedValuesStayExact();
    void handEditedFileSurvivesWrites();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void fifoSwappedInAndOut();
#endif

private:
    /// Puts the values of the settings file's text where the store keeps them: the file itself,
    /// or on Windows the same values, as a hand edit would make them, in the registry key.
    [[nodiscard]] bool writeSettingsFile(const QByteArray &bytes);
    /// The values of the section "settings" as a new run of the program reads them from the disk
    /// (or the registry); nothing when the store cannot be read.
    std::optional<Values> freshValues() const;
    /// What one OK in the settings dialog met.
    struct Accepted
    {
        Values shown;
        QList<SeenMessage> seen;
        bool closed = false;
        /// Whether each label showed its up-down control's value.
        bool labelsMatch = false;
    };
    /// Opens the dialog, records what it shows, points it at the test's emulator folder and
    /// presses OK, which must write VGB-DOS.CFG, close the dialog and show no message.
    Accepted acceptWithOK();
    /// How the store, read afresh, differs from the expected values with "1sttime" = "0", or
    /// what else is wrong with it; empty when it holds them and VGB-DOS.CFG was written.
    QString cleanFileFault(const Values &expected) const;

    std::optional<TestPlace> m_place;
    QString m_emulator;
};

void TestFaultsSettings::initTestCase()
{
    windows::ApplyProgramLook();
}

void TestFaultsSettings::init()
{
    // emplace() ends the old place first, also after a test that failed before its cleanup was
    // done, so that it cannot put back its environment over the new one.
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    m_emulator = QDir::toNativeSeparators(m_place->Path() + u"/VGB"_s);
    QVERIFY(QDir().mkpath(m_emulator));
}

void TestFaultsSettings::cleanup()
{
    EndWindowTest();
    m_place.reset();
}

bool TestFaultsSettings::writeSettingsFile(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    const QString text = m_place->Path() + u"/hand-edited.ini"_s;
    if (!WriteFile(text, bytes))
        return false;
    QSettings file(text, QSettings::IniFormat);
    file.beginGroup(u"settings"_s);
    const std::unique_ptr<QSettings> store = m_place->Settings().OpenStore();
    store->beginGroup(u"settings"_s);
    for (const QString &key : file.childKeys())
        store->setValue(key, file.value(key));
    store->sync();
    return store->status() == QSettings::NoError;
#else
    return QDir().mkpath(QFileInfo(m_place->Settings().SettingsFile()).absolutePath()) &&
           WriteFile(m_place->Settings().SettingsFile(), bytes);
#endif
}

std::optional<Values> TestFaultsSettings::freshValues() const
{
    Values values;
#ifdef Q_OS_WIN
    const std::unique_ptr<QSettings> store = m_place->Settings().OpenStore();
    if (store->status() != QSettings::NoError)
        return std::nullopt;
    store->beginGroup(u"settings"_s);
    for (const QString &key : store->childKeys())
        values.insert(key, store->value(key).toString());
#else
    // Parsed from the bytes on the disk, not from what this process remembers; every byte of
    // the file that Tarvello did not write is kept, so Qt's own parser may not take it.
    QFile file(m_place->Settings().SettingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const platform::ini::Document document(file.readAll());
    for (const auto &[section, key] : document.keys()) {
        if (section == u"settings"_s)
            values.insert(key, document.value(section, key).value_or(QString()));
    }
#endif
    return values;
}

TestFaultsSettings::Accepted TestFaultsSettings::acceptWithOK()
{
    Accepted accepted;
    WithSettingsDialog([&](windows::frmOptions &dialog) {
        accepted.shown = ShownValues(dialog);
        // The labels always show their up-down control's value.
        accepted.labelsMatch = dialog.LblVol->text() == QString::number(dialog.VScrollVol->Value()) &&
                               dialog.LblIfreq->text() == QString::number(dialog.VScrollIfreq->Value()) &&
                               dialog.LblUperiod->text() == QString::number(dialog.VScrollUP->Value());
        dialog.TxtExelocation->setText(m_emulator);
        accepted.seen = PressOK(dialog);
        accepted.closed = !dialog.isVisible();
    });
    return accepted;
}

QString TestFaultsSettings::cleanFileFault(const Values &expected) const
{
    const std::optional<Values> file = freshValues();
    if (!file)
        return u"the store could not be read afresh"_s;
    Values stored;
    for (const QString &key : expected.keys())
        stored.insert(key, file->value(key));
    stored.insert(u"1sttime"_s, file->value(u"1sttime"_s));
    if (const Values wanted = Override(expected, {{u"1sttime"_s, u"0"_s}}); stored != wanted)
        return Differences(stored, wanted);
    if (!QFileInfo::exists(m_emulator + u"/VGB-DOS.CFG"_s))
        return u"no VGB-DOS.CFG was written"_s;
    return {};
}

void TestFaultsSettings::badFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Values>("read");  // what ReadSetting gives where it is not the default
    QTest::addColumn<Values>("shown"); // what the dialog shows where it is not the default

    const QByteArray random = RandomBytes(20261222, 8192);
    QTest::newRow("random bytes") << random << Values() << Values();
    QTest::newRow("random bytes after good lines")
        << QByteArray("[settings]\nVideoVal=3\nVolume=12\n\n") + random
        << Values{{u"VideoVal"_s, u"3"_s}, {u"Volume"_s, u"12"_s}}
        << Values{{u"VideoVal"_s, u"3"_s}, {u"Volume"_s, u"12"_s}};
    QTest::newRow("truncated line, no value") << QByteArray("[settings]\nVideoVal=4\nVolume=7\nIfr")
                                              << Values{{u"VideoVal"_s, u"4"_s}, {u"Volume"_s, u"7"_s}}
                                              << Values{{u"VideoVal"_s, u"4"_s}, {u"Volume"_s, u"7"_s}};
    QTest::newRow("truncated value, out of range")
        << QByteArray("[settings]\nSwap=3\nIfreq=7") << Values{{u"Swap"_s, u"3"_s}, {u"Ifreq"_s, u"7"_s}}
        << Values{{u"Swap"_s, u"3"_s}};
    QTest::newRow("truncated section header") << QByteArray("[sett") << Values() << Values();

    const Values outOfRange{{u"VideoVal"_s, u"6"_s}, {u"SoundVal"_s, u"3"_s}, {u"Swap"_s, u"5"_s},
                            {u"Volume"_s, u"16"_s},  {u"Ifreq"_s, u"91"_s},   {u"UperiodVal"_s, u"4"_s}};
    QTest::newRow("above the ranges") << Ini(outOfRange) << outOfRange << Values();
    const Values belowRange{{u"VideoVal"_s, u"-1"_s}, {u"SoundVal"_s, u"-1"_s}, {u"Swap"_s, u"-1"_s},
                            {u"Volume"_s, u"-1"_s},   {u"Ifreq"_s, u"29"_s},    {u"UperiodVal"_s, u"-2"_s}};
    QTest::newRow("below the ranges") << Ini(belowRange) << belowRange << Values();
    const Values letters{{u"VideoVal"_s, u"two"_s}, {u"SoundVal"_s, u"0x1"_s}, {u"Swap"_s, u"1.5"_s},
                         {u"Volume"_s, u"ten"_s},   {u"Ifreq"_s, u"6O"_s},     {u"UperiodVal"_s, u"--1"_s}};
    QTest::newRow("not numbers") << Ini(letters) << letters << Values();
    const Values empty{{u"VideoVal"_s, QString()}, {u"Volume"_s, QString()}, {u"UperiodVal"_s, QString()}};
    QTest::newRow("empty numbers") << Ini(empty) << empty << Values();
    const Values huge{{u"VideoVal"_s, u"4294967297"_s}, {u"Volume"_s, u"99999999999999999999"_s}};
    QTest::newRow("numbers past int") << Ini(huge) << huge << Values();

    // A text is shown as it stands, however long; a number that long is no number.
    const QString longText(100000, u'x');
    const QString longFolder = u"/games/"_s + QString(100000 - 7, u'v');
    const QString longDigits(100000, u'1');
    QTest::newRow("100,000 characters in a folder and the picture")
        << Ini({{u"VGB folder"_s, longFolder}, {u"LastDir"_s, longFolder}, {u"Background"_s, longText}})
        << Values{{u"VGB folder"_s, longFolder}, {u"LastDir"_s, longFolder}, {u"Background"_s, longText}}
        << Values{{u"VGB folder"_s, longFolder}, {u"Start in"_s, longFolder}, {u"Background"_s, longText}};
    QTest::newRow("100,000 characters in numbers")
        << Ini({{u"Volume"_s, longDigits}, {u"Ifreq"_s, longDigits}, {u"VperiodVal"_s, longDigits}})
        << Values{{u"Volume"_s, longDigits}, {u"Ifreq"_s, longDigits}, {u"VperiodVal"_s, longDigits}}
        << Values{{u"VperiodVal"_s, longDigits}}; // its box limits only what the user types
}

void TestFaultsSettings::badFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Values, read);
    QFETCH(Values, shown);
    QVERIFY(writeSettingsFile(bytes));

    // Every key reads as what the file holds for it, or as its default.
    Values readNow;
    Values expectedRead;
    for (const SettingKey &key : Keys::All) {
        readNow.insert(key.name, ReadSetting(key));
        expectedRead.insert(key.name, read.value(key.name, DefaultOf(key)));
    }
    QVERIFY2(readNow == expectedRead, qPrintable(Differences(readNow, expectedRead)));

    const Accepted ok = acceptWithOK();
    QVERIFY(ok.labelsMatch);
    const Values expectedScreen = Override(DefaultScreen(), shown);
    QVERIFY2(ok.shown == expectedScreen, qPrintable(Differences(ok.shown, expectedScreen)));
    QCOMPARE(ok.seen.size() ? ok.seen.first().text : QString(), QString());
    QVERIFY(ok.closed);
    const QString fault = cleanFileFault(Override(ok.shown, {{u"VGB folder"_s, m_emulator}}));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestFaultsSettings::mainWindowStartsOnBadFile_data()
{
    badFile_data();
}

void TestFaultsSettings::mainWindowStartsOnBadFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Values, read);
    QVERIFY(writeSettingsFile(bytes));
    const QString startFolder = QDir::currentPath();
    const QString listsStart = QDir::toNativeSeparators(m_place->CanonicalPath());
    QVERIFY(QDir::setCurrent(listsStart));

    // No "1sttime" survives in any of these files: Tarvello greets and sets up, as on a first run.
    windows::Form1 form;
    CheckListModels(form);
    QStringList shown;
    OnNextModal([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY(box);
        shown << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    OnNextModal([&](QWidget *window) {
        shown << QString::fromLatin1(window->metaObject()->className());
        window->close();
    });
    form.ShowModeless();
    QDir::setCurrent(startFolder);

    QCOMPARE(shown, QStringList({QString(Messages::Welcome), u"tarvello::windows::frmOptions"_s}));
    QVERIFY(form.isVisible());
    // A usable "LastDir" opens; the long one names no folder, so the lists stay where they began.
    const QString expected = read.contains(u"LastDir"_s) ? listsStart : ProgramFolder();
    QCOMPARE(form.Dir1->Path(), expected);
    QCOMPARE(form.File1->Path(), expected);
    // The folder shown is stored, and the file read afresh, as the next start reads it, holds it.
    const std::optional<Values> file = freshValues();
    QVERIFY(file);
    QCOMPARE(file->value(u"LastDir"_s), expected);
    form.close();
}

#ifndef Q_OS_WIN
void TestFaultsSettings::handEditedValuesStayExact_data()
{
    // The bytes after "Background=" as a user typed them or Qt wrote them ("@" stands for the
    // test's own folder), and the path they stand for.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("path");    // the exact bytes of the path read
    QTest::addColumn<QByteArray>("start");   // what the file begins with
    QTest::addColumn<QByteArray>("newline"); // what ends its lines
    const auto row = [](const char *name, const QByteArray &line, const QByteArray &path,
                        const QByteArray &start = {}, const QByteArray &newline = "\n") {
        QTest::newRow(name) << line << path << start << newline;
    };
    row("a comma", "@/pics/a,b.gif", "@/pics/a,b.gif");
    row("a comma and a blank", "@/pics/a, b.gif", "@/pics/a, b.gif");
    row("two commas in a row", "@/pics/a,,b.gif", "@/pics/a,,b.gif");
    row("a semicolon", "@/pics/a;b.gif", "@/pics/a;b.gif");
    row("quotes inside", "@/pics/\"best\" of.gif", "@/pics/\"best\" of.gif");
    row("a backslash before a letter", "@/pics/back\\slash.gif", "@/pics/back\\slash.gif");
    row("Latin-1 bytes", "@/pics/caf\xe9.gif", "@/pics/caf\xe9.gif");
    row("bytes that are never UTF-8", "@/pics/\xff\xfe,\x80.gif", "@/pics/\xff\xfe,\x80.gif");
    row("UTF-8", "@/pics/caf\xc3\xa9.gif", "@/pics/caf\xc3\xa9.gif");
    row("blanks around it", "  @/pics/a.gif  ", "@/pics/a.gif");
    // As Qt writes them.
    row("Qt: quoted for its comma", "\"@/pics/a,b.gif\"", "@/pics/a,b.gif");
    row("Qt: quoted for its blanks", "\"@/pics/a.gif \"", "@/pics/a.gif ");
    row("Qt: an escaped backslash", "@/pics/back\\\\slash.gif", "@/pics/back\\slash.gif");
    row("Qt: escaped quotes", "@/pics/\\\"q\\\".gif", "@/pics/\"q\".gif");
    row("Qt: a tab", "@/pics/a\\tb.gif", "@/pics/a\tb.gif");
    row("Qt: a control character before a digit", "@/pics/a\\x1\\x32.gif", "@/pics/a\x01\x32.gif");
    // As an editor on another system may save it.
    row("byte order mark and CR LF", "@/pics/a,b.gif", "@/pics/a,b.gif", "\xef\xbb\xbf", "\r\n");
}

void TestFaultsSettings::handEditedValuesStayExact()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, newline);
    const QByteArray root = QFile::encodeName(m_place->Path());
    line.replace('@', root);
    path.replace('@', root);
    QVERIFY(QDir().mkpath(m_place->Path() + u"/pics"_s));
    QVERIFY(WriteFile(platform::textOfName(path), "GIF89a"));
    QVERIFY(QFileInfo::exists(m_emulator));
    QByteArray file = start + "[settings]\n1sttime=0\nBackground=" + line +
                      "\nVGB%20folder=" + QFile::encodeName(m_emulator) + "\nVolume=12\n";
    file.replace("\n", newline);
    QVERIFY(writeSettingsFile(file));
    // The line stays as it was typed, blanks and line end included.
    const QByteArray stored = newline + "Background=" + line + newline;

    // The store reads the path as it stands.
    QCOMPARE(platform::systemName(ReadSetting(Keys::Background)), path);
    QCOMPARE(ReadSetting(Keys::Volume), u"12"_s);

    // A start writes "LastDir"; every other value stays byte for byte.
    {
        windows::Form1 form;
        CheckListModels(form);
        form.ShowModeless();
        form.close();
    }
    QVERIFY2(ReadFile(m_place->Settings().SettingsFile()).contains(stored),
             ReadFile(m_place->Settings().SettingsFile()).constData());
    QVERIFY(ReadFile(m_place->Settings().SettingsFile()).contains(newline + "Volume=12" + newline));

    // OK with the picture unchanged: the dialog showed the path read, the emulator is given it,
    // and the line stays as it was.
    const Accepted ok = acceptWithOK();
    QVERIFY(ok.labelsMatch);
    QVERIFY(ok.closed);
    QCOMPARE(ok.seen.size(), 0);
    QCOMPARE(platform::systemName(ok.shown.value(u"Background"_s)), path);
    QVERIFY2(ReadFile(m_place->Settings().SettingsFile()).contains(stored),
             ReadFile(m_place->Settings().SettingsFile()).constData());
    QVERIFY(ReadFile(m_emulator + u"/VGB-DOS.CFG"_s).contains(path));
    // The file parsed afresh, as the next start reads it, gives the same path.
    const platform::ini::Document written(ReadFile(m_place->Settings().SettingsFile()));
    QCOMPARE(platform::systemName(written.value(u"settings"_s, u"Background"_s).value_or(QString())), path);
}

void TestFaultsSettings::handEditedFileSurvivesWrites()
{
    // Saved by an editor that ends lines with CR alone, with comments, blank lines, keys in no
    // order, a key twice, keys and sections of others: a start and an OK change the lines of
    // the keys they store and nothing else.
    const QByteArray file = "; kept by hand\r"
                            "\r"
                            "[other]\r"
                            "Volume=99\r"
                            "[settings]\r"
                            "Volume=12\r"
                            "# the emulator\r"
                            "VGB%20folder=" +
                            QFile::encodeName(m_emulator) +
                            "\r"
                            "Volume=13\r"
                            "1sttime=0\r"
                            "Mine=kept\r"
                            "\r"
                            "[General\\settings]\r"
                            "Volume=98\r";
    QVERIFY(writeSettingsFile(file));
    QCOMPARE(ReadSetting(Keys::Volume), u"13"_s);
    QCOMPARE(ReadSetting(Keys::VgbFolder), m_emulator);
    QCOMPARE(ReadSetting(Keys::FirstTime), u"0"_s);

    const Accepted ok = acceptWithOK();
    QVERIFY(ok.closed);
    QCOMPARE(ok.shown.value(u"Volume"_s), u"13"_s);
    QVERIFY(WriteSetting(Keys::Volume, u"7"_s));
    const QByteArray now = ReadFile(m_place->Settings().SettingsFile());
    // Every line that was there is there, in its order; only the last "Volume" changed.
    QVERIFY2(
        now.startsWith(QByteArray(file).replace("Volume=13\r", "Volume=7\r").left(file.indexOf("Mine=kept"))),
        now.constData());
    QVERIFY2(now.contains("Mine=kept\r"), now.constData());
    QVERIFY2(now.endsWith("\r\r[General\\settings]\rVolume=98\r"), now.constData());
    QVERIFY2(!now.contains('\n'), now.constData());
    QCOMPARE(ReadSetting(Keys::Volume), u"7"_s);
    const platform::ini::Document stored(now);
    QCOMPARE(stored.value(u"other"_s, u"Volume"_s), u"99"_s);
    QCOMPARE(stored.value(u"General/settings"_s, u"Volume"_s), u"98"_s);
    QCOMPARE(stored.value(u"settings"_s, u"Mine"_s), u"kept"_s);
    QCOMPARE(stored.value(u"settings"_s, u"Swap"_s), ok.shown.value(u"Swap"_s));
}

void TestFaultsSettings::changedFileIsReadAgain_data()
{
    QTest::addColumn<bool>("newFile");  // replaced by a new file, or rewritten where it is
    QTest::addColumn<bool>("sameTime"); // with the time of the file read before
    QTest::newRow("rewritten where it is, same size") << false << false;
    QTest::newRow("replaced, same size and time") << true << true;
}

void TestFaultsSettings::changedFileIsReadAgain()
{
    // The store keeps what it read while the file stays as it was; another program's change of
    // the same size is read, whether it comes with a new time or as a new file.
    QFETCH(bool, newFile);
    QFETCH(bool, sameTime);
    const QString path = m_place->Settings().SettingsFile();
    QVERIFY(writeSettingsFile("[settings]\nVideoVal=3\n"));
    QCOMPARE(ReadSetting(Keys::VideoVal), u"3"_s);
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QByteArray changed = "[settings]\nVideoVal=4\n";
    if (newFile) {
        const QString side = path + u".new"_s;
        QVERIFY(WriteFile(side, changed));
        if (sameTime) {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(side).constData(), times, 0), 0);
        }
        QCOMPARE(::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(changed), changed.size());
        file.close();
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_sec += 1;
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QCOMPARE(ReadSetting(Keys::VideoVal), u"4"_s);
    QVERIFY(WriteSetting(Keys::Swap, u"1"_s));
    QCOMPARE(ReadFile(path), changed + "Swap=1\n");
}

void TestFaultsSettings::fifoSwappedInAndOut()
{
    // Another program swaps the settings file for a FIFO and back, over and over, while Tarvello
    // reads and writes it: no read or write waits for a writer that never comes, none turns
    // the FIFO into a file, and every write that took is in the file. A thread of the test's
    // own does the swaps; should a read wait on the FIFO after all, it opens the FIFO to end
    // the wait, and tells.
    const QString path = m_place->Settings().SettingsFile();
    const QString fifo = m_place->Path() + u"/swap"_s;
    QVERIFY(writeSettingsFile("[settings]\nVideoVal=3\n"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray file = QFile::encodeName(path), side = QFile::encodeName(fifo);
    if (::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE) != 0)
        QSKIP("the file system cannot exchange two names");
    QCOMPARE(::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE), 0);

    std::atomic<bool> done{false}, hold{false}, held{false};
    std::atomic<int> progress{0}, rescued{0};
    std::thread swapper([&] {
        int seen = -1;
        auto since = std::chrono::steady_clock::now();
        for (int swap = 0; !done; ++swap) {
            if (hold) {
                // Asked to hold: the file goes back to its place and stays there until the
                // test's write is done, so that a write is sure to meet the file however busy
                // the machine is.
                struct stat seen
                {
                };
                const bool fileThere = ::lstat(file.constData(), &seen) == 0 && S_ISREG(seen.st_mode);
                if (!fileThere)
                    ::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE);
                held = fileThere;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            } else if (swap < 200000 && rescued == 0) {
                // Swaps end at the first wait found, or after a bound; the watch goes on to the
                // end. Swaps at uneven times, from at once to two milliseconds apart, so that
                // reads and writes meet them at every step.
                held = false;
                ::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE);
                std::this_thread::sleep_for(std::chrono::microseconds(swap * 7919 % 2000));
            } else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (progress != seen) {
                seen = progress;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(5)) {
                // No call has come back for seconds: one waits in the FIFO, which a writer frees.
                for (const QByteArray &name : {file, side}) {
                    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        ++rescued;
                        ::close(fd);
                    }
                }
            }
        }
    });
    // Every tenth round the swaps hold, with the file at its place.
    int written = 0, heldRounds = 0, heldWritten = 0;
    for (int round = 0; round < 300 && rescued == 0; ++round) {
        const bool quiet = round % 10 == 9;
        if (quiet) {
            hold = true;
            while (!held && rescued == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        (void)ReadSetting(Keys::VideoVal);
        ++progress;
        const bool took = WriteSetting(Keys::VperiodVal, QString::number(70000 + round)).ok();
        written += took ? 1 : 0;
        if (quiet) {
            ++heldRounds;
            heldWritten += took ? 1 : 0;
            hold = false;
        }
        ++progress;
    }
    done = true;
    swapper.join();

    QCOMPARE(rescued.load(), 0);
    // Back as it began: the file at its place, the FIFO beside it.
    if (FileKind(path) == u"FIFO"_s)
        QCOMPARE(::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE), 0);
    QCOMPARE(FileKind(fifo), u"FIFO"_s);
    QCOMPARE(FileKind(path), u"file"_s);
    // Each write that met the file itself took, and so did no fewer of all the others.
    QCOMPARE(heldWritten, heldRounds);
    QVERIFY(written >= heldWritten && written > 0);
    QCOMPARE(HiddenEntries(QFileInfo(path).absolutePath()), QStringList());
    const platform::ini::Document stored(ReadFile(path));
    QCOMPARE(stored.value(u"settings"_s, u"VideoVal"_s), u"3"_s);
    QVERIFY(stored.value(u"settings"_s, u"VperiodVal"_s).has_value());
}

void TestFaultsSettings::unreadableFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString accessError = u"Run-Time Error 75 -Path/File access error"_s;
    QTest::newRow("no read permission") << u"mode"_s << u"Run-Time Error 70 -Permission denied"_s;
    QTest::newRow("a folder in its place") << u"folder"_s << accessError;
    // None of these is read or replaced: a FIFO would block the start for good, and a replace
    // would turn the device a link points at into a file.
    QTest::newRow("a FIFO in its place") << u"fifo"_s << accessError;
    QTest::newRow("a socket in its place") << u"socket"_s << accessError;
    QTest::newRow("a link to a FIFO") << u"link to fifo"_s << accessError;
    QTest::newRow("a link to a device") << u"link to device"_s << accessError;
    QTest::newRow("a link to itself") << u"link loop"_s << accessError;
}

void TestFaultsSettings::unreadableFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const QString path = m_place->Settings().SettingsFile();
    const QByteArray previous = "[settings]\n1sttime=0\nVideoVal=3\nVGB folder=/somewhere/else\n";
    if (fault == u"mode"_s) {
        if (RunningAsRoot())
            QSKIP("root reads every file whatever its mode");
        QVERIFY(writeSettingsFile(previous));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    } else if (fault == u"folder"_s) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(WriteFile(path + u"/inside"_s, previous));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QString why = MakeNonRegularFile(fault, path, m_place->Path());
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    const QString before = FileKind(path);

    // Nothing can be read, so every key reads as its default.
    for (const SettingKey &key : Keys::All)
        QCOMPARE(ReadSetting(key), DefaultOf(key));
    QCOMPARE(SettingsLocation(), path);

    // The first OK cannot store anything: it says why, writes no VGB-DOS.CFG and stays open.
    Values screen;
    QList<SeenMessage> seen;
    bool stillOpen = false;
    WithSettingsDialog([&](windows::frmOptions &dialog) {
        screen = ShownValues(dialog);
        QVERIFY(!dialog.cmdCancel->isEnabled()); // "1sttime" reads as its default "1"
        dialog.TxtExelocation->setText(m_emulator);
        seen = PressOK(dialog);
        stillOpen = dialog.isVisible();
    });
    QVERIFY2(screen == DefaultScreen(), qPrintable(Differences(screen, DefaultScreen())));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, message);
    QVERIFY(stillOpen);
    QVERIFY(!QFileInfo::exists(m_emulator + u"/VGB-DOS.CFG"_s));

    // What the user had is still there, untouched.
    QCOMPARE(FileKind(path), before);
    if (fault == u"mode"_s) {
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0u);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(ReadFile(path), previous);
        // With the file readable again, its values come back; the next OK writes a clean file.
        QCOMPARE(ReadSetting(Keys::VideoVal), u"3"_s);
    } else if (fault == u"folder"_s) {
        QCOMPARE(ReadFile(path + u"/inside"_s), previous);
        QVERIFY(QDir(path).removeRecursively());
    } else {
        QCOMPARE(::unlink(QFile::encodeName(path).constData()), 0);
    }

    const Accepted ok = acceptWithOK();
    QVERIFY(ok.labelsMatch);
    QCOMPARE(ok.seen.size(), 0);
    QVERIFY(ok.closed);
    const QString written = cleanFileFault(Override(ok.shown, {{u"VGB folder"_s, m_emulator}}));
    QVERIFY2(written.isEmpty(), qPrintable(written));
}

void TestFaultsSettings::mainWindowStartsOnFifo()
{
    // The start reads the store and stores "LastDir": with a FIFO in its place the window still
    // comes up, greeting as on a first run (the load itself tells no failure).
    const QString path = m_place->Settings().SettingsFile();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    windows::Form1 form;
    CheckListModels(form);
    QList<SeenMessage> seen;
    AnswerNextMessage(seen);
    OnNextModal([](QWidget *window) { window->close(); }); // the settings of a first run
    form.ShowModeless();
    QVERIFY(form.isVisible());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QString(Messages::Welcome));
    QCOMPARE(FileKind(path), u"FIFO"_s);
    form.close();
}

void TestFaultsSettings::fifoWhileRunning()
{
    // The store was read as a file; then a FIFO takes its place. The next read does not wait
    // for a writer that never comes, and no write turns the FIFO back into a file.
    const QString path = m_place->Settings().SettingsFile();
    QVERIFY(writeSettingsFile("[settings]\nVideoVal=3\n"));
    QCOMPARE(ReadSetting(Keys::VideoVal), u"3"_s);
    const QString fifo = m_place->Path() + u"/fifo"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(::rename(QFile::encodeName(fifo).constData(), QFile::encodeName(path).constData()), 0);

    QCOMPARE(ReadSetting(Keys::VideoVal), DefaultOf(Keys::VideoVal));
    const platform::Outcome written = WriteSetting(Keys::LastDir, m_place->Path());
    QCOMPARE(written.ok() ? QString() : written.error().message(),
             u"Run-Time Error 75 -Path/File access error"_s);
    const platform::Outcome removed = RemoveSetting(Keys::Shortname);
    QCOMPARE(removed.ok() ? QString() : removed.error().message(),
             u"Run-Time Error 75 -Path/File access error"_s);
    QCOMPARE(FileKind(path), u"FIFO"_s);
    QCOMPARE(HiddenEntries(QFileInfo(path).absolutePath()), QStringList());
}

void TestFaultsSettings::writeOverUnparsableFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readOnly");
    for (const bool readOnly : {false, true}) {
        const char *suffix = readOnly ? ", read-only" : "";
        QTest::addRow("truncated section header%s", suffix) << QByteArray("[sett") << readOnly;
        QTest::addRow("section header never closed%s", suffix)
            << QByteArray("[settings\nVolume=3\n") << readOnly;
        QTest::addRow("truncated line%s", suffix) << QByteArray("[settings]\nVideoVal=4\nIfr") << readOnly;
    }
}

void TestFaultsSettings::writeOverUnparsableFile()
{
    // The first write, before anything was read: a writable file is replaced and the write
    // succeeds; a read-only one is kept as it was and the write says why it failed.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readOnly);
    const QString path = m_place->Settings().SettingsFile();
    QVERIFY(writeSettingsFile(bytes));
    std::optional<ReadOnlyFile> bound;
    if (readOnly && RunningAsRoot()) {
        bound.emplace(path);
        if (!bound->Made())
            QSKIP(qPrintable(bound->Why()));
    } else if (readOnly) {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    }

    const platform::Outcome written = WriteSetting(Keys::Swap, u"2"_s);
    const platform::Outcome removed = RemoveSetting(Keys::Shortname);
    bound.reset();
    if (readOnly) {
        QCOMPARE(written.ok() ? QString() : written.error().message(),
                 u"Run-Time Error 70 -Permission denied"_s);
        QCOMPARE(removed.ok() ? QString() : removed.error().message(),
                 u"Run-Time Error 70 -Permission denied"_s);
        QCOMPARE(ReadFile(path), bytes);
    } else {
        QCOMPARE(written.ok() ? QString() : written.error().message(), QString());
        QCOMPARE(removed.ok() ? QString() : removed.error().message(), QString());
        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.value(u"settings/Swap"_s).toString(), u"2"_s);
    }
    QCOMPARE(HiddenEntries(QFileInfo(path).absolutePath()), QStringList());
}
#endif

TARVELLO_TEST_MAIN(TestFaultsSettings)
#include "tst_faults_settings.moc"
