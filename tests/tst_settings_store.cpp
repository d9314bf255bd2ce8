// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: its keys and defaults, missing against empty values, and values that
// reach a real file at once and survive a new store.

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings_store.h"
#include "platform/user_settings.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::ReadFile;
using tarvello::test::TestPlace;

namespace {
/// How the program's folder is laid out.
enum class Layout { BuildTree, Copy, Prefix, ReadOnly };
} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaults_data();
    void defaults();
    void keysAreUnique();
    void missingAgainstEmpty();
    void severalKeysInOneLook();
    void writeReachesTheFileAtOnce();
    void valuesSurviveANewStore_data();
    void valuesSurviveANewStore();
#ifndef Q_OS_WIN
    // The INI file that Qt's own format wrote; Windows keeps the values in the registry.
    void whatQtWroteReadsTheSame_data();
    void whatQtWroteReadsTheSame();
#endif
    void removeRestoresTheDefault();
#ifdef Q_OS_WIN
    void realStoreIsTheSystemsOwnKey();
#else
    // A folder in place of the settings file; the registry has no such fault.
    void failedWriteIsReported();
    void redirectedStoreKeepsItsChecks();
    // Where an installed program keeps its defaults; Windows keeps the program's folder.
    void defaultsByPlace_data();
    void defaultsByPlace();
    void userDataFolderFollowsTheEnvironment();
    void userDataFolderMadeAtFirstUse();
    void descriptionLookup_data();
    void descriptionLookup();
#endif

private:
    /// Points HOME and XDG_DATA_HOME into the test's own folder (an empty text unsets it).
    void SetUserFolders(const QString &home, const QString &data);
    QByteArray m_oldHome, m_oldData;
    bool m_hadData = false;
    std::optional<TestPlace> m_place;
};

void TestSettingsStore::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    m_oldHome = qgetenv("HOME");
    m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
}

void TestSettingsStore::cleanup()
{
    qputenv("HOME", m_oldHome);
    if (m_hadData)
        qputenv("XDG_DATA_HOME", m_oldData);
    else
        qunsetenv("XDG_DATA_HOME");
    m_place.reset();
}

void TestSettingsStore::SetUserFolders(const QString &home, const QString &data)
{
    qputenv("HOME", QFile::encodeName(home));
    if (data.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
}

void TestSettingsStore::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The program's folder in the system's own form: "\" on Windows.
    const QString programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    const QList<std::pair<const char *, QString>> rows{
        {"VGB folder", programFolder},
        {"LastDir", programFolder},
        {"Start in", programFolder},
        {"Always folder", u""_s},
        {"1sttime", u"1"_s},
        {"Shortname", u""_s},
        {"VideoVal", u"0"_s},
        {"Sound", u"1"_s},
        {"SoundVal", u"1"_s},
        {"Volume", u"10"_s},
        {"Joystick", u"1"_s},
        {"Swap", u"0"_s},
        {"Aauto", u"0"_s},
        {"Bauto", u"0"_s},
        {"Ifreq", u"60"_s},
        {"Autosave", u"0"_s},
        {"Delay", u"1"_s},
        {"CRC", u"1"_s},
        {"Cheat", u"0"_s},
        {"Vperiod", u"0"_s},
        {"VperiodVal", u"69905"_s},
        {"Uperiod", u"0"_s},
        {"UperiodVal", u"-1"_s},
        {"Silent", u"1"_s},
        {"Background", u""_s},
        {"LastFile", u""_s},
    };
    for (const auto &[key, expected] : rows)
        QTest::newRow(key) << QString::fromLatin1(key) << expected;
}

void TestSettingsStore::defaults()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const auto found = std::find_if(Keys::All.begin(), Keys::All.end(),
                                    [&](const SettingKey &k) { return QString(k.name) == key; });
    QVERIFY2(found != Keys::All.end(), qPrintable(key));
    QCOMPARE(ReadSetting(*found), expected);
}

void TestSettingsStore::keysAreUnique()
{
    QCOMPARE(Keys::All.size(), size_t(26));
    QStringList names;
    for (const SettingKey &key : Keys::All)
        names << QString(key.name);
    names.removeDuplicates();
    QCOMPARE(names.size(), 26);
}

void TestSettingsStore::missingAgainstEmpty()
{
    QCOMPARE(ReadSetting(Keys::VgbFolder), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    QVERIFY(WriteSetting(Keys::VgbFolder, QString()));
    QCOMPARE(ReadSetting(Keys::VgbFolder), QString());
    QVERIFY(WriteSetting(Keys::Sound, QString()));
    QCOMPARE(ReadSetting(Keys::Sound), QString());
}

void TestSettingsStore::severalKeysInOneLook()
{
    // Keys read together give each what a read of it alone gives, in the order asked: a stored
    // value as it stands, an empty one as empty, a missing key as its default.
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    QVERIFY(WriteSetting(Keys::Background, QString()));
    QVERIFY(WriteSetting(Keys::Shortname, u"/roms/a, b.gb"_s));
    const QString programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    QCOMPARE(ReadSettings({Keys::Shortname, Keys::VgbFolder, Keys::Background, Keys::Cheat, Keys::Volume}),
             (QStringList{u"/roms/a, b.gb"_s, programFolder, QString(), u"1"_s, u"10"_s}));
    QCOMPARE(ReadSettings({Keys::Volume, Keys::Cheat, Keys::Cheat}), (QStringList{u"10"_s, u"1"_s, u"1"_s}));

    // The store itself tells a missing key from an empty value, and a change made since is seen.
    const platform::UserSettings store(u"Tarvello"_s);
    using Values = QList<std::optional<QString>>;
    QCOMPARE(store.readMany(u"settings"_s, {u"Background"_s, u"Volume"_s, u"Cheat"_s}),
             (Values{QString(), std::nullopt, u"1"_s}));
    QVERIFY(WriteSetting(Keys::Volume, u"3"_s));
    QVERIFY(RemoveSetting(Keys::Cheat));
    QCOMPARE(store.readMany(u"settings"_s, {u"Background"_s, u"Volume"_s, u"Cheat"_s}),
             (Values{QString(), u"3"_s, std::nullopt}));
    QCOMPARE(store.readMany(u"other section"_s, {u"Volume"_s}), Values{std::nullopt});
    QCOMPARE(store.readMany(u"settings"_s, {}), Values());
}

void TestSettingsStore::writeReachesTheFileAtOnce()
{
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    // The store is where the user is told it is, with the section and the key as spelled: a
    // file, or the registry key with a key "settings" in it.
    QCOMPARE(SettingsLocation(), m_place->Settings().Location());
    if (!m_place->Settings().SettingsFile().isEmpty()) {
        const QByteArray text = ReadFile(m_place->Settings().SettingsFile());
        QVERIFY2(text.contains("[settings]"), text.constData());
        QVERIFY2(text.contains("Cheat=1"), text.constData());
    }
    QCOMPARE(m_place->Settings().OpenStore()->value(u"settings/Cheat"_s).toString(), u"1"_s);
}

void TestSettingsStore::valuesSurviveANewStore_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("folder with blanks") << u"/home/u/My Games/vgb"_s;
    QTest::newRow("commas") << u"/home/u/Games, old/"_s;
    QTest::newRow("quotes and equals") << u"a \"b\" = c; d"_s;
    QTest::newRow("other scripts") << u"/home/ü/ゲーム/ß"_s;
    QTest::newRow("leading and trailing blanks") << u"  padded  "_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("backslashes") << u"C:\\games\\new\\x41\\"_s;
    QTest::newRow("a leading @") << u"@home"_s;
    QTest::newRow("Qt's own type marks") << u"@String(x)"_s;
    QTest::newRow("control characters before digits") << u"a\u0001"
                                                         "1f\t9\u001f"_s;
    QTest::newRow("a lone quote") << u"\""_s;
    QTest::newRow("quoted as a whole") << u"\"x, y\""_s;
    QTest::newRow("a semicolon first") << u";x"_s;
    QTest::newRow("line breaks") << u"a\nb\r\nc"_s;
}

void TestSettingsStore::valuesSurviveANewStore()
{
    QFETCH(QString, value);
    QVERIFY(WriteSetting(Keys::StartIn, value));
    // A second store on the same file or key, as a new run of the program would make.
    const std::unique_ptr<QSettings> fresh = m_place->Settings().OpenStore();
    fresh->beginGroup(u"settings"_s);
    QVERIFY(fresh->contains(u"Start in"_s));
    QCOMPARE(fresh->value(u"Start in"_s).toString(), value);
    QCOMPARE(ReadSetting(Keys::StartIn), value);
}

#ifndef Q_OS_WIN
void TestSettingsStore::whatQtWroteReadsTheSame_data()
{
    valuesSurviveANewStore_data();
}

void TestSettingsStore::whatQtWroteReadsTheSame()
{
    // A file as earlier versions wrote it, through Qt's own INI format; written elsewhere first,
    // so that no parse of it is shared within this process.
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString qtFile = dir.path() + u"/qt.ini"_s;
    {
        QSettings qt(qtFile, QSettings::IniFormat);
        qt.beginGroup(u"settings"_s);
        qt.setValue(u"Start in"_s, value);
        qt.setValue(u"Background"_s, value);
        qt.setValue(u"1sttime"_s, u"0"_s);
        qt.endGroup();
        qt.sync();
    }
    QVERIFY(QDir().mkpath(QFileInfo(m_place->Settings().SettingsFile()).absolutePath()));
    QVERIFY(tarvello::test::WriteFile(m_place->Settings().SettingsFile(), ReadFile(qtFile)));
    QCOMPARE(ReadSetting(Keys::StartIn), value);
    QCOMPARE(ReadSetting(Keys::Background), value);

    // Another value changes: the file is written anew, and Qt still reads what it wrote.
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    const QString copy = dir.path() + u"/again.ini"_s;
    QVERIFY(QFile::copy(m_place->Settings().SettingsFile(), copy));
    QSettings again(copy, QSettings::IniFormat);
    QCOMPARE(again.value(u"settings/Start in"_s).toString(), value);
    QCOMPARE(again.value(u"settings/Background"_s).toString(), value);
    QCOMPARE(again.value(u"settings/Cheat"_s).toString(), u"1"_s);
    QCOMPARE(ReadSetting(Keys::StartIn), value);
}
#endif

void TestSettingsStore::removeRestoresTheDefault()
{
    QVERIFY(WriteSetting(Keys::Shortname, u"/roms/a.gb"_s));
    QCOMPARE(ReadSetting(Keys::Shortname), u"/roms/a.gb"_s);
    QVERIFY(RemoveSetting(Keys::Shortname));
    QCOMPARE(ReadSetting(Keys::Shortname), QString());
    QVERIFY(!m_place->Settings().OpenStore()->contains(u"settings/Shortname"_s));
    if (!m_place->Settings().SettingsFile().isEmpty())
        QVERIFY(!ReadFile(m_place->Settings().SettingsFile()).contains("Shortname"));
    // Removing a key that is not there is no failure.
    QVERIFY(RemoveSetting(Keys::Shortname));
}

#ifdef Q_OS_WIN
void TestSettingsStore::realStoreIsTheSystemsOwnKey()
{
    // Without a test's own key the values live where the system's own per-user store keeps an
    // application's sections, where an earlier installation left them. Only asked, not written;
    // the empty key that asking makes is removed again.
    const QString key = u"Software\\VB and VBA Program Settings\\Tarvello"_s;
    const bool existed = tarvello::test::RegistryKeyExists(key);
    m_place.reset();
    const QString real = SettingsLocation();
    m_place.emplace();
    if (!existed)
        tarvello::test::RemoveRegistryKey(key);
    QCOMPARE(real, u"\\HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tarvello"_s);
    QCOMPARE(SettingsLocation(), m_place->Settings().Location());
}
#else
void TestSettingsStore::failedWriteIsReported()
{
    // A folder where the settings file should be cannot be written, even by root.
    QVERIFY(QDir().mkpath(m_place->Settings().SettingsFile()));
    const platform::Outcome outcome = WriteSetting(Keys::Cheat, u"1"_s);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, 75);
    QCOMPARE(outcome.error().message(), u"Run-Time Error 75 -Path/File access error"_s);
}

void TestSettingsStore::redirectedStoreKeepsItsChecks()
{
    // A store put elsewhere is the file there, with the same look at its type before it is
    // opened: a FIFO in its place is neither read (which would block for good) nor written.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString file = place.path() + u"/Tarvello/Tarvello.ini"_s;
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    platform::redirectUserSettings(place.path());
    const auto back = qScopeGuard([] { platform::redirectUserSettings(QString()); });

    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s).ok());
    QVERIFY(ReadFile(file).contains("Cheat=1"));
    QVERIFY(!QFileInfo::exists(m_place->Settings().SettingsFile()));
    QCOMPARE(platform::UserSettings(u"Tarvello"_s).location(), file);

    QVERIFY(QFile::remove(file));
    if (const QString why = tarvello::test::MakeNonRegularFile(u"fifo"_s, file, place.path()); !why.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(ReadSetting(Keys::Cheat), DefaultOf(Keys::Cheat));
    QCOMPARE(ReadSettings({Keys::Cheat, Keys::Sound}),
             (QStringList{DefaultOf(Keys::Cheat), DefaultOf(Keys::Sound)}));
    const platform::Outcome outcome = WriteSetting(Keys::Cheat, u"1"_s);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().message(), u"Run-Time Error 75 -Path/File access error"_s);
    QCOMPARE(tarvello::test::FileKind(file), u"FIFO"_s);
    QCOMPARE(platform::UserSettings(u"Tarvello"_s).location(), file);
}

// Where an installed program keeps its defaults; Windows keeps the program's folder.
void TestSettingsStore::defaultsByPlace_data()
{
    QTest::addColumn<Layout>("place");
    QTest::addColumn<bool>("installed");
    QTest::newRow("a build tree") << Layout::BuildTree << false;
    QTest::newRow("an unpacked copy with its description") << Layout::Copy << false;
    QTest::newRow("installed: bin/ beside share/tarvello") << Layout::Prefix << true;
    QTest::newRow("a folder the user cannot write") << Layout::ReadOnly << true;
}

void TestSettingsStore::defaultsByPlace()
{
    QFETCH(Layout, place);
    QFETCH(bool, installed);
    const QString root = m_place->Path();
    const QString home = root + u"/home/user"_s, data = root + u"/home/user/data"_s;
    SetUserFolders(home, data);

    QString program = root + u"/build/app"_s;
    std::unique_ptr<tarvello::test::SmallVolume> volume;
    if (place == Layout::Copy) {
        program = root + u"/Tarvello 1.14"_s;
        QVERIFY(QDir().mkpath(program));
        QVERIFY(tarvello::test::WriteFile(program + u"/Tarvello.txt"_s, "description"));
    } else if (place == Layout::Prefix) {
        program = root + u"/usr/bin"_s;
        QVERIFY(QDir().mkpath(root + u"/usr/share/tarvello"_s));
    } else if (place == Layout::ReadOnly) {
        program = root + u"/opt/tarvello"_s;
        QVERIFY(QDir().mkpath(program));
        if (tarvello::test::RunningAsRoot()) {
            // Root writes every folder whatever its mode; a read-only volume stops it too.
            volume = std::make_unique<tarvello::test::SmallVolume>(program, 64);
            if (!volume->Mounted() || !volume->RemountReadOnly())
                QSKIP(qPrintable(u"no read-only volume: "_s + volume->Why()));
        } else {
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    QVERIFY(QDir().mkpath(program));

    QCOMPARE(ProgramIsInstalled(program), installed);
    QCOMPARE(DefaultOf(Keys::VgbFolder, program), installed ? data + u"/tarvello"_s : program);
    QCOMPARE(DefaultOf(Keys::StartIn, program), installed ? home : program);
    QCOMPARE(DefaultOf(Keys::LastDir, program), installed ? home : program);
    // The other keys keep their texts wherever the program is.
    QCOMPARE(DefaultOf(Keys::FirstTime, program), u"1"_s);
    QCOMPARE(DefaultOf(Keys::AlwaysFolder, program), QString());
    // Nothing is made by reading a default.
    QVERIFY(!QFileInfo::exists(data));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSettingsStore::userDataFolderFollowsTheEnvironment()
{
    const QString root = m_place->Path();
    SetUserFolders(root + u"/home"_s, root + u"/xdg data"_s);
    QCOMPARE(UserDataFolder(), root + u"/xdg data/tarvello"_s);
    QCOMPARE(HomeFolder(), root + u"/home"_s);
    SetUserFolders(root + u"/home"_s, QString());
    QCOMPARE(UserDataFolder(), root + u"/home/.local/share/tarvello"_s);
}

void TestSettingsStore::userDataFolderMadeAtFirstUse()
{
    const QString root = m_place->Path();
    const QString installed = root + u"/usr/bin"_s, copy = root + u"/copy"_s;
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(QDir().mkpath(root + u"/usr/share/tarvello"_s));
    QVERIFY(QDir().mkpath(copy));
    const QString data = root + u"/home/.local/share"_s; // none of it there yet
    SetUserFolders(root + u"/home"_s, data);
    const QString own = data + u"/tarvello"_s;

    // Another folder, or a copy of the user's own, makes nothing: a missing folder stays missing.
    QVERIFY(MakeUserDataFolderIfNamed(root + u"/elsewhere"_s, installed).ok());
    QVERIFY(MakeUserDataFolderIfNamed(own, copy).ok());
    QVERIFY(!QFileInfo::exists(data));
    QVERIFY(!QFileInfo::exists(root + u"/elsewhere"_s));

    // The installed program's own default is made, with the folders above it.
    QVERIFY(MakeUserDataFolderIfNamed(own + u'/', installed).ok());
    QVERIFY(QFileInfo(own).isDir());
    QVERIFY(MakeUserDataFolderIfNamed(own, installed).ok()); // already there

    // One that cannot be made says why.
    QVERIFY(tarvello::test::WriteFile(root + u"/a file"_s, "x"));
    SetUserFolders(root + u"/home"_s, root + u"/a file/share"_s);
    const platform::Outcome failed = MakeUserDataFolderIfNamed(UserDataFolder(), installed);
    QVERIFY(!failed.ok());
    QCOMPARE(failed.error().message(), u"Run-Time Error 76 -Path not found"_s);
}

void TestSettingsStore::descriptionLookup_data()
{
    QTest::addColumn<bool>("beside");   // Tarvello.txt beside the program
    QTest::addColumn<bool>("shared");   // share/tarvello there
    QTest::addColumn<bool>("inShared"); // Tarvello.txt in it
    QTest::addColumn<QString>("found"); // which path is given
    QTest::newRow("beside the program") << true << false << false << u"bin/Tarvello.txt"_s;
    QTest::newRow("beside wins over the installed one") << true << true << true << u"bin/Tarvello.txt"_s;
    QTest::newRow("in the installed data folder")
        << false << true << true << u"share/tarvello/Tarvello.txt"_s;
    QTest::newRow("nowhere, in a copy") << false << false << false << u"bin/Tarvello.txt"_s;
    QTest::newRow("nowhere, installed") << false << true << false << u"share/tarvello/Tarvello.txt"_s;
}

void TestSettingsStore::descriptionLookup()
{
    QFETCH(bool, beside);
    QFETCH(bool, shared);
    QFETCH(bool, inShared);
    QFETCH(QString, found);
    const QString root = m_place->Path();
    QVERIFY(QDir().mkpath(root + u"/bin"_s));
    if (beside)
        QVERIFY(tarvello::test::WriteFile(root + u"/bin/Tarvello.txt"_s, "beside"));
    if (shared)
        QVERIFY(QDir().mkpath(root + u"/share/tarvello"_s));
    if (inShared)
        QVERIFY(tarvello::test::WriteFile(root + u"/share/tarvello/Tarvello.txt"_s, "installed"));
    QCOMPARE(ProgramDescriptionPath(root + u"/bin"_s), root + u'/' + found);
}
#endif

TARVELLO_TEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
