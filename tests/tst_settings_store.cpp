// The settings store: its keys and defaults, missing against empty values, and values that
// reach a real file at once and survive a new store.

#include "core/settings_store.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::readFile;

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
    void writeReachesTheFileAtOnce();
    void valuesSurviveANewStore_data();
    void valuesSurviveANewStore();
    void removeRestoresTheDefault();
#ifdef Q_OS_WIN
    void realStoreIsTheSystemsOwnKey();
#else
    // A folder in place of the settings file; the registry has no such fault.
    void failedWriteIsReported();
#endif

private:
    std::unique_ptr<tarvello::test::ScopedSettingsLocation> m_location;
};

void TestSettingsStore::init()
{
    m_location = std::make_unique<tarvello::test::ScopedSettingsLocation>();
}

void TestSettingsStore::cleanup()
{
    m_location.reset();
}

void TestSettingsStore::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The program's folder in the system's own form: "\" on Windows.
    const QString programFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    const QList<std::pair<const char *, QString>> rows{
        {"VGB folder", programFolder}, {"LastDir", programFolder}, {"Start in", programFolder},
        {"Always folder", u""_s},      {"1sttime", u"1"_s},        {"Shortname", u""_s},
        {"VideoVal", u"0"_s},          {"Sound", u"1"_s},          {"SoundVal", u"1"_s},
        {"Volume", u"10"_s},           {"Joystick", u"1"_s},       {"Swap", u"0"_s},
        {"Aauto", u"0"_s},             {"Bauto", u"0"_s},          {"Ifreq", u"60"_s},
        {"Autosave", u"0"_s},          {"Delay", u"1"_s},          {"CRC", u"1"_s},
        {"Cheat", u"0"_s},             {"Vperiod", u"0"_s},        {"VperiodVal", u"69905"_s},
        {"Uperiod", u"0"_s},           {"UperiodVal", u"-1"_s},    {"Silent", u"1"_s},
        {"Background", u""_s},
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
    QCOMPARE(Keys::All.size(), size_t(25));
    QStringList names;
    for (const SettingKey &key : Keys::All)
        names << QString(key.name);
    names.removeDuplicates();
    QCOMPARE(names.size(), 25);
}

void TestSettingsStore::missingAgainstEmpty()
{
    QCOMPARE(ReadSetting(Keys::VgbFolder), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    QVERIFY(WriteSetting(Keys::VgbFolder, QString()));
    QCOMPARE(ReadSetting(Keys::VgbFolder), QString());
    QVERIFY(WriteSetting(Keys::Sound, QString()));
    QCOMPARE(ReadSetting(Keys::Sound), QString());
}

void TestSettingsStore::writeReachesTheFileAtOnce()
{
    QVERIFY(WriteSetting(Keys::Cheat, u"1"_s));
    // The store is where the user is told it is, with the section and the key as spelled: a
    // file, or the registry key with a key "settings" in it.
    QCOMPARE(SettingsLocation(), m_location->location());
    if (!m_location->settingsFile().isEmpty()) {
        const QByteArray text = readFile(m_location->settingsFile());
        QVERIFY2(text.contains("[settings]"), text.constData());
        QVERIFY2(text.contains("Cheat=1"), text.constData());
    }
    QCOMPARE(m_location->openStore()->value(u"settings/Cheat"_s).toString(), u"1"_s);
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
}

void TestSettingsStore::valuesSurviveANewStore()
{
    QFETCH(QString, value);
    QVERIFY(WriteSetting(Keys::StartIn, value));
    // A second store on the same file or key, as a new run of the program would make.
    const std::unique_ptr<QSettings> fresh = m_location->openStore();
    fresh->beginGroup(u"settings"_s);
    QVERIFY(fresh->contains(u"Start in"_s));
    QCOMPARE(fresh->value(u"Start in"_s).toString(), value);
    QCOMPARE(ReadSetting(Keys::StartIn), value);
}

void TestSettingsStore::removeRestoresTheDefault()
{
    QVERIFY(WriteSetting(Keys::Shortname, u"/roms/a.gb"_s));
    QCOMPARE(ReadSetting(Keys::Shortname), u"/roms/a.gb"_s);
    QVERIFY(RemoveSetting(Keys::Shortname));
    QCOMPARE(ReadSetting(Keys::Shortname), QString());
    QVERIFY(!m_location->openStore()->contains(u"settings/Shortname"_s));
    if (!m_location->settingsFile().isEmpty())
        QVERIFY(!readFile(m_location->settingsFile()).contains("Shortname"));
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
    const bool existed = tarvello::test::registryKeyExists(key);
    m_location.reset();
    const QString real = SettingsLocation();
    m_location = std::make_unique<tarvello::test::ScopedSettingsLocation>();
    if (!existed)
        tarvello::test::removeRegistryKey(key);
    QCOMPARE(real, u"\\HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tarvello"_s);
    QCOMPARE(SettingsLocation(), m_location->location());
}
#else
void TestSettingsStore::failedWriteIsReported()
{
    // A folder where the settings file should be cannot be written, even by root.
    QVERIFY(QDir().mkpath(m_location->settingsFile()));
    const Outcome outcome = WriteSetting(Keys::Cheat, u"1"_s);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, 75);
    QCOMPARE(outcome.error().message(), u"Run-Time Error 75 -Path/File access error"_s);
}
#endif

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
