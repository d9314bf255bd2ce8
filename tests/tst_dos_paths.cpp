// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS paths of host files: the DOS names of a large folder as the system lists it, with
// the names DOSBox gives twice, and which DOS paths DOS can open.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include "platform/dosbox/dos_names.h"
#include "platform/dosbox/dos_paths.h"
#include "platform/native_names.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using tarvello::test::TestPlace;
using tarvello::test::WriteFile;

namespace {

// The host names of a folder's entries in the order the system lists them, which is the order
// DOSBox reads them in: by readdir on POSIX; on Windows by FindFirstFile, in the 8-bit code page.
std::vector<QByteArray> listedNames(const QString &folder)
{
    std::vector<QByteArray> listed;
#ifdef Q_OS_WIN
    const QString pattern = QDir::toNativeSeparators(folder) + u"\\*"_s;
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.utf16()), &data);
    if (search == INVALID_HANDLE_VALUE)
        return listed;
    do
        listed.push_back(platform::dos::dosBytes(QString::fromWCharArray(data.cFileName)));
    while (FindNextFileW(search, &data));
    FindClose(search);
#else
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr)
        return listed;
    while (const dirent *entry = ::readdir(listing))
        listed.emplace_back(entry->d_name);
    ::closedir(listing);
#endif
    return listed;
}

} // namespace

class TestDosPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dosNamesInALargeFolder();
    void dosPaths_data();
    void dosPaths();

private:
    std::optional<TestPlace> m_place;
};

void TestDosPaths::init()
{
    m_place.emplace();
    QVERIFY(m_place->IsValid());
}

void TestDosPaths::cleanup()
{
    m_place.reset();
}

void TestDosPaths::dosNamesInALargeFolder()
{
    // Enough entries that the folder is read in several parts while their names are given: an
    // entry lost, repeated or moved where one part meets the next changes the names after it.
    // Names DOSBox gives twice turn up in most listing orders (not in every one).
    const QString folder = m_place->Path() + u"/Large"_s;
    QVERIFY(QDir().mkpath(folder));
    for (int family = 0; family < 40; ++family) {
        for (int i = 1; i <= 300; ++i)
            QVERIFY(WriteFile(folder + u"/Game%1a %2.gb"_s.arg(family).arg(i), QByteArray()));
        QVERIFY(WriteFile(folder + u"/Game%1z 1.gb"_s.arg(family), QByteArray()));
    }
    const std::vector<QByteArray> listed = listedNames(folder);
    QVERIFY(listed.size() >= 40 * 301);
    platform::dos::FolderNames names;
    std::vector<QByteArray> expected;
    QMap<QByteArray, int> given;
    for (const QByteArray &hostName : listed)
        ++given[expected.emplace_back(names.add(hostName))];

    const platform::dos::Drives drives(folder);
    int shared = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        const bool twice = given.value(expected[i]) > 1 && shared < 10;
        if ((i % 211 != 0 && i + 1 != listed.size() && !twice) || listed[i] == "." || listed[i] == "..")
            continue;
        shared += twice;
        const platform::Result<QString> dosPath =
            platform::dos::pathOn(drives, folder + u'/' + platform::textOfName(listed[i]));
        QVERIFY(dosPath);
        QCOMPARE(dosPath.value(), u"C:\\"_s + QString::fromLatin1(expected[i]));
        const platform::Outcome checked = platform::dos::checkNaming(drives, dosPath.value(), u"0.74-3"_s);
        if (given.value(expected[i]) == 1) {
            QVERIFY2(checked.ok(), qPrintable(dosPath.value()));
        } else {
            QVERIFY2(!checked.ok(), qPrintable(dosPath.value()));
            QVERIFY2(checked.error().description.contains(u" to %1 entries"_s.arg(given.value(expected[i]))),
                     qPrintable(checked.error().description));
        }
    }
}

void TestDosPaths::dosPaths_data()
{
    QTest::addColumn<QString>("dosPath");
    QTest::addColumn<QString>("problem"); // empty: DOS can open it

    const QString folders72 = u"C:\\"_s + u"ABCDEFGH\\"_s.repeated(8);
    QTest::newRow("the root") << u"C:\\"_s << QString();
    QTest::newRow("short names") << u"C:\\HOME\\U\\ROMS\\MARIOL~1.GB"_s << QString();
    QTest::newRow("every other character DOS allows") << u"C:\\$#@()!%{\\}`~_-&'+.^"_s << QString();
    QTest::newRow("79 characters after C:\\") << folders72 + u"ABCD.GB"_s << QString();
    QTest::newRow("80 characters after C:\\") << folders72 + u"ABCDE.GB"_s << u"at most 79 characters"_s;
    QTest::newRow("not a DOS character")
        << u"C:\\ROMS\\SEMI;C~1.GB"_s << u"\"SEMI;C~1.GB\" is not a DOS name"_s;
    QTest::newRow("beyond ASCII") << u"C:\\ROMS\\POKéM~1.GB"_s << u"is not a DOS name"_s;
    QTest::newRow("two dots") << u"C:\\X.B.C"_s << u"\"X.B.C\" is not a DOS name"_s;
    QTest::newRow("base of 9") << u"C:\\ABCDEFGHI"_s << u"is not a DOS name"_s;
    QTest::newRow("extension of 4") << u"C:\\A.GBCX"_s << u"is not a DOS name"_s;
    QTest::newRow("wildcard") << u"C:\\A*.GB"_s << u"is not a DOS name"_s;
    QTest::newRow("a folder DOSBox could not list")
        << u"C:\\HOME\\secret\\A.GB"_s << u"\"secret\" is not a DOS name"_s;
    QTest::newRow("a device") << u"C:\\ROMS\\CON.GB"_s << u"\"CON.GB\" names a DOS device"_s;
    QTest::newRow("another device") << u"C:\\NUL"_s << u"names a DOS device"_s;
    QTest::newRow("a host path") << u"/home/u/a.gb"_s << u"it is not on drive C:"_s;
}

void TestDosPaths::dosPaths()
{
    QFETCH(QString, dosPath);
    QFETCH(QString, problem);
    const platform::Outcome outcome = platform::dos::checkPath(dosPath);
    if (problem.isEmpty()) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message()));
        return;
    }
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, 75);
    QVERIFY2(outcome.error().description.startsWith(u"DOSBox cannot represent "_s + dosPath + u": "_s),
             qPrintable(outcome.error().description));
    QVERIFY2(outcome.error().description.contains(problem), qPrintable(outcome.error().description));
}

TARVELLO_TEST_GUILESS_MAIN(TestDosPaths)
#include "tst_dos_paths.moc"
