// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The version resource and the icon that tarvello.exe carries, read back as Windows reads them
// (Explorer's file properties). Built for Windows only; run under Wine by the cross-build.
#include <vector>

#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include "tests/support/test_main.h"

#include <windows.h>

using namespace Qt::StringLiterals;

// Checks the resources built into a finished program by reading them from its file, without
// running it. The setup finds the file and copies its version block into one buffer, which the
// number and string tests then only query, so it has to succeed first. Those queries return
// pointers into the buffer: nothing is freed, and the buffer must not be resized while one is in
// use. The icon test needs only the path and maps the file itself.
class TestVersionResource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void numbers();
    void strings_data();
    void strings();
    void icon();

private:
    QString m_program;
    std::vector<char> m_info;
};

void TestVersionResource::initTestCase()
{
    m_program = QFileInfo(QStringLiteral(TARVELLO_PROGRAM)).absoluteFilePath();
    // Points into the buffer of m_program, so it holds only while that string is left unchanged.
    const auto *name = reinterpret_cast<const wchar_t *>(m_program.utf16());
    // The size comes first because the caller supplies the buffer; 0 means the call failed.
    const DWORD size = GetFileVersionInfoSizeW(name, nullptr);
    QVERIFY2(size > 0, qPrintable(m_program + u" has no version resource"_s));
    m_info.resize(size);
    QVERIFY(GetFileVersionInfoW(name, 0, size, m_info.data()));
}

void TestVersionResource::numbers()
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QVERIFY(length >= sizeof(VS_FIXEDFILEINFO));
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    // 1.14.0.0: the project's version, and a fourth number 0.
    const QStringList project = QStringLiteral(TARVELLO_PROJECT_VERSION).split(u'.');
    // Exactly three parts, so that the ".0" added below makes four.
    QCOMPARE(project.size(), 3);
    const auto number = [](DWORD high, DWORD low) {
        return u"%1.%2.%3.%4"_s.arg(HIWORD(high)).arg(LOWORD(high)).arg(HIWORD(low)).arg(LOWORD(low));
    };
    const QString expected = project.join(u'.') + u".0"_s;
    QCOMPARE(number(fixed->dwFileVersionMS, fixed->dwFileVersionLS), expected);
    QCOMPARE(number(fixed->dwProductVersionMS, fixed->dwProductVersionLS), expected);
    // Pins the version itself, so a new project version needs this line changed, and the "1.14"
    // rows of strings_data() with it.
    QCOMPARE(expected, u"1.14.0.0"_s);
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
}

void TestVersionResource::strings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("description") << u"FileDescription"_s << u"Tarvello is a frontend for VGB-DOS v.88"_s;
    QTest::newRow("file version") << u"FileVersion"_s << u"1.14"_s;
    QTest::newRow("product version") << u"ProductVersion"_s << u"1.14"_s;
    QTest::newRow("product name") << u"ProductName"_s << u"Tarvello"_s;
    QTest::newRow("file name") << u"OriginalFilename"_s << u"tarvello.exe"_s;
}

void TestVersionResource::strings()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    // The strings of the first language the resource lists.
    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_info.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void **>(&translations), &length));
    QVERIFY(length >= sizeof(Translation));
    // Each half is padded to four hex digits: language 0x0409 with code page 0x04B0 gives
    // "040904b0" in the key.
    const QString key = u"\\StringFileInfo\\%1%2\\"_s.arg(uint(translations->language), 4, 16, QChar(u'0'))
                            .arg(uint(translations->codePage), 4, 16, QChar(u'0')) +
                        name;
    wchar_t *text = nullptr;
    QVERIFY2(VerQueryValueW(m_info.data(), reinterpret_cast<const wchar_t *>(key.utf16()),
                            reinterpret_cast<void **>(&text), &length),
             qPrintable(key));
    QCOMPARE(QString::fromWCharArray(text), value);
}

void TestVersionResource::icon()
{
    // Mapped as data, so none of the program's code runs.
    const HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t *>(m_program.utf16()), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module != nullptr);
    // A failed check returns from the test early, and the module is still freed. The group pointer
    // below is valid only until then.
    const auto freeModule = qScopeGuard([module] { FreeLibrary(module); });
    // The program's icon is its first icon group, with every size the icon is drawn in.
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY(found != nullptr);
    const auto *group = static_cast<const uchar *>(LockResource(LoadResource(module, found)));
    QVERIFY(group != nullptr);
    const DWORD size = SizeofResource(module, found);
    // The six header bytes must be there before the type and the count are read.
    QVERIFY(size >= 6);
    // A group: reserved 0, type 1 (icon), the count, then 14 bytes an image, width first (0 is 256).
    QCOMPARE(group[2] | group[3] << 8, 1);
    // Little-endian, low byte first.
    const int count = group[4] | group[5] << 8;
    // Keeps the loop below inside the resource: six images need 6 + 14 * 6 = 90 bytes.
    QCOMPARE(size, DWORD(6 + 14 * count));
    QList<int> widths;
    for (int i = 0; i < count; ++i)
        widths << (group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
    // The order counts as well as the sizes.
    QCOMPARE(widths, QList<int>({16, 32, 48, 64, 128, 256}));
}

TARVELLO_TEST_GUILESS_MAIN(TestVersionResource)
#include "tst_version_resource.moc"
