// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer: error numbers, command-line words, short paths, the current folder,
// process start and whole-file writes, each against the real system.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/ini_format.h"
#include "platform/native_names.h"
#include "platform/process.h"
#include "platform/volume_calls.h"
#include "tests/support/test_main.h"
#include "tests/support/test_support.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::platform;
using tarvello::test::OnWindows;
using tarvello::test::ReadFile;
using tarvello::test::SystemErrorText;
using tarvello::test::SystemShortPath;
using tarvello::test::WriteFile;

namespace {

#ifndef Q_OS_WIN

// Children of this process that have ended but were never reaped.
int zombieChildren()
{
    int count = 0;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QByteArray status = ReadFile(u"/proc/"_s + entry + u"/status"_s);
        const bool ours = status.contains("\nPPid:\t" + QByteArray::number(::getpid()) + "\n");
        if (ours && status.contains("\nState:\tZ"))
            ++count;
    }
    return count;
}

// A text with kept bytes written as "{e9}": the lone surrogate U+DCE9 that stands for byte E9h.
QString Kept(const QString &text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'{' && i + 3 < text.size() && text.at(i + 3) == u'}') {
            kept += QChar(char16_t(0xDC00 + text.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 3;
        } else {
            kept += text.at(i);
        }
    }
    return kept;
}
#endif

// The order the lists have always shown, made on the names' texts: each text folded, and texts
// that fold alike by the texts themselves.
QStringList SortedAsTexts(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        if (const int order = a.toCaseFolded().compare(b.toCaseFolded()); order != 0)
            return order < 0;
        return a < b;
    });
    return names;
}

QStringList Texts(const NameList &names)
{
    QStringList texts;
    for (qsizetype i = 0; i < names.size(); ++i)
        texts.append(names.textAt(i));
    return texts;
}

// The same names as both files and folders: each list sorted on the bytes, against the texts.
void CompareSortWithTexts(const QByteArrayList &names, const QString &pattern)
{
    FolderListing listing;
    for (const QByteArray &name : names) {
        listing.addFile(name);
        listing.addFolder(name);
    }
    const NamePattern files(pattern);
    QCOMPARE(Texts(listing.sortedFiles(files)), SortedAsTexts(listing.files(files)));
    QCOMPARE(Texts(listing.sortedFolders()), SortedAsTexts(listing.folders()));
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
#ifndef Q_OS_WIN
    // Names on disk by their exact bytes: Windows names are UTF-16 text.
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void currentFolderThatIsNotUtf8();
#endif
    void randomNamesKeepTheirBytes();
    void charactersBeyondTheBasicPlane();
    void patternOnBytes_data();
    void patternOnBytes();
    void namesSortOnTheirBytesAsTheirTexts_data();
    void namesSortOnTheirBytesAsTheirTexts();
    void randomNamesSortAsTheirTexts();
    void settingsValuesRoundTrip();
    void errorMessage();
    void errorNumbers_data();
    void errorNumbers();
    void commandLineWords_data();
    void commandLineWords();
    void commandLineArguments_data();
    void commandLineArguments();
    void shortPath_data();
    void shortPath();
    void changeDirectory_data();
    void changeDirectory();
    void startFailures_data();
    void startFailures();
    void startReturnsAtOnce();
#ifndef Q_OS_WIN
    // A child that has ended and is never waited for; Windows has none.
    void endedProgramIsReaped();
#endif
    void writeTextFile();
#ifndef Q_OS_WIN
    // A symbolic link and a file mode; Windows has neither as such.
    void writeTextFileKeepsLinkAndMode_data();
    void writeTextFileKeepsLinkAndMode();
#endif
    void writeTextFileFailures();
#ifdef Q_OS_WIN
    // A drive letter; POSIX paths have none.
    void writeTextFileOnAMissingDrive();
#endif
    void callsOnAVolumeThatFallsSilent();
    void slowVolumeCallStillAnswers_data();
    void slowVolumeCallStillAnswers();

private:
    QTemporaryDir m_dir;
};

void TestPlatform::errorMessage()
{
    QCOMPARE(runTimeError(53).message(), u"Run-Time Error 53 -File not found"_s);
    QCOMPARE(runTimeError(76).message(), u"Run-Time Error 76 -Path not found"_s);
    QCOMPARE((RunTimeError{75, u"Exec format error"_s}.message()), u"Run-Time Error 75 -Exec format error"_s);
}

void TestPlatform::errorNumbers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    const int folder = int(ErrorSubject::Folder);
    const int program = int(ErrorSubject::ProgramFile);
    const int file = int(ErrorSubject::File);
#ifdef Q_OS_WIN
    // Windows' own codes, mapped as on POSIX.
    QTest::newRow("missing program file")
        << int(ERROR_FILE_NOT_FOUND) << program << 53 << u"File not found"_s;
    QTest::newRow("missing file") << int(ERROR_FILE_NOT_FOUND) << file << 76 << u"Path not found"_s;
    QTest::newRow("missing folder") << int(ERROR_PATH_NOT_FOUND) << folder << 76 << u"Path not found"_s;
    QTest::newRow("missing network path") << int(ERROR_BAD_NETPATH) << folder << 76 << u"Path not found"_s;
    QTest::newRow("not a folder") << int(ERROR_DIRECTORY) << folder << 76 << u"Path not found"_s;
    QTest::newRow("device failure") << int(ERROR_GEN_FAILURE) << file << 57 << u"Device I/O error"_s;
    QTest::newRow("data error") << int(ERROR_CRC) << file << 57 << u"Device I/O error"_s;
    QTest::newRow("disk full") << int(ERROR_DISK_FULL) << file << 61 << u"Disk full"_s;
    QTest::newRow("handle disk full") << int(ERROR_HANDLE_DISK_FULL) << file << 61 << u"Disk full"_s;
    QTest::newRow("too many files") << int(ERROR_TOO_MANY_OPEN_FILES) << file << 67 << u"Too many files"_s;
    QTest::newRow("drive not ready") << int(ERROR_NOT_READY) << folder << 68 << u"Device unavailable"_s;
    QTest::newRow("access") << int(ERROR_ACCESS_DENIED) << file << 70 << u"Permission denied"_s;
    QTest::newRow("write-protected disk") << int(ERROR_WRITE_PROTECT) << file << 70 << u"Permission denied"_s;
    QTest::newRow("in use") << int(ERROR_SHARING_VIOLATION) << file << 75 << u"Path/File access error"_s;
    QTest::newRow("cannot be run") << int(ERROR_BAD_EXE_FORMAT) << program << 75
                                   << SystemErrorText(ERROR_BAD_EXE_FORMAT, u"the program"_s);
#else
    QTest::newRow("missing program file") << ENOENT << program << 53 << u"File not found"_s;
    QTest::newRow("missing folder") << ENOENT << folder << 76 << u"Path not found"_s;
    QTest::newRow("missing folder of a file") << ENOENT << file << 76 << u"Path not found"_s;
    QTest::newRow("not a folder") << ENOTDIR << folder << 76 << u"Path not found"_s;
    QTest::newRow("I/O error") << EIO << file << 57 << u"Device I/O error"_s;
    QTest::newRow("disk full") << ENOSPC << file << 61 << u"Disk full"_s;
    QTest::newRow("quota") << EDQUOT << file << 61 << u"Disk full"_s;
    QTest::newRow("too many files") << EMFILE << file << 67 << u"Too many files"_s;
    QTest::newRow("no medium") << ENOMEDIUM << folder << 68 << u"Device unavailable"_s;
    QTest::newRow("stale handle") << ESTALE << folder << 68 << u"Device unavailable"_s;
    QTest::newRow("access") << EACCES << file << 70 << u"Permission denied"_s;
    QTest::newRow("read-only volume") << EROFS << file << 70 << u"Permission denied"_s;
    QTest::newRow("is a folder") << EISDIR << file << 75 << u"Path/File access error"_s;
    QTest::newRow("busy program file") << ETXTBSY << program << 75 << u"Path/File access error"_s;
    QTest::newRow("cannot be run") << ENOEXEC << program << 75 << SystemErrorText(ENOEXEC);
#endif
}

void TestPlatform::errorNumbers()
{
    QFETCH(int, code);
    QFETCH(int, subject);
    QFETCH(int, number);
    QFETCH(QString, description);
    const RunTimeError error = runTimeErrorFromSystem(code, ErrorSubject(subject));
    QCOMPARE(error.number, number);
    QCOMPARE(error.description, description);
}

void TestPlatform::commandLineWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << u"   "_s << QStringList();
    QTest::newRow("runs of blanks and tabs")
        << u" -cheat \t 0A1-B2C "_s << QStringList{u"-cheat"_s, u"0A1-B2C"_s};
    QTest::newRow("shell characters stay text")
        << u"-cheat ;rm -rf ~ -cheat $(x) -cheat a|b>c"_s
        << QStringList{u"-cheat"_s, u";rm"_s,  u"-rf"_s,    u"~"_s,
                       u"-cheat"_s, u"$(x)"_s, u"-cheat"_s, u"a|b>c"_s};
    QTest::newRow("quotes group") << u"a \"b c\" d"_s << QStringList{u"a"_s, u"b c"_s, u"d"_s};
    QTest::newRow("empty quotes") << u"a \"\" b"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("escaped quote") << u"a\\\"b"_s << QStringList{u"a\"b"_s};
    QTest::newRow("backslashes stay") << u"c:\\games\\vgb"_s << QStringList{u"c:\\games\\vgb"_s};
    QTest::newRow("even backslashes before quote") << u"\"a\\\\\" b"_s << QStringList{u"a\\"_s, u"b"_s};
    QTest::newRow("unclosed quote") << u"\"a b"_s << QStringList{u"a b"_s};
}

void TestPlatform::commandLineWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(splitCommandLineWords(text), words);
}

void TestPlatform::commandLineArguments_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("one path with blanks")
        << QStringList{u"/roms/Mario Land.gb"_s} << u"/e/vgb.exe /roms/Mario Land.gb"_s
        << QStringList{u"/roms/Mario Land.gb"_s};
    QTest::newRow("empty path gives no argument")
        << QStringList{QString()} << u"/e/vgb.exe "_s << QStringList();
    QTest::newRow("options then path")
        << QStringList{u"-cheat 1 -cheat 2"_s, u"/r/a b.gb"_s} << u"/e/vgb.exe -cheat 1 -cheat 2 /r/a b.gb"_s
        << QStringList{u"-cheat"_s, u"1"_s, u"-cheat"_s, u"2"_s, u"/r/a b.gb"_s};
    QTest::newRow("no options: two blanks")
        << QStringList{QString(), u"/r/x.gb"_s} << u"/e/vgb.exe  /r/x.gb"_s << QStringList{u"/r/x.gb"_s};
}

#ifndef Q_OS_WIN
void TestPlatform::namesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");     // what the program holds
    QTest::addColumn<QString>("readable"); // what a list shows
    QTest::newRow("ASCII") << QByteArray("Tetris.gb") << u"Tetris.gb"_s << u"Tetris.gb"_s;
    QTest::newRow("UTF-8") << QByteArray("Pok\xc3\xa9mon.gb") << u"Pokémon.gb"_s << u"Pokémon.gb"_s;
    QTest::newRow("a real replacement character")
        << QByteArray("Pok\xef\xbf\xbdmon.gb") << u"Pok\ufffdmon.gb"_s << u"Pok\ufffdmon.gb"_s;
    QTest::newRow("Latin-1") << QByteArray("Pok\xe9mon.gb") << Kept(u"Pok{e9}mon.gb"_s) << u"Pokémon.gb"_s;
    QTest::newRow("C1 control byte") << QByteArray("a\x85") << Kept(u"a{85}"_s) << u"a\ufffd"_s;
    QTest::newRow("four bytes beside a kept byte")
        << QByteArray("\xf0\x9f\x8e\xae\xff") << Kept(u"\U0001F3AE{ff}"_s) << u"\U0001F3AE\u00ff"_s;
    QTest::newRow("cut sequence") << QByteArray("\xe2\x82") << Kept(u"{e2}{82}"_s) << u"\u00e2\ufffd"_s;
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << Kept(u"{c0}{af}"_s) << u"\u00c0\u00af"_s;
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xb3\xa9") << Kept(u"{ed}{b3}{a9}"_s) << u"\u00ed\u00b3\u00a9"_s;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << Kept(u"{f4}{90}{80}{80}"_s)
                                     << u"\u00f4\ufffd\ufffd\ufffd"_s;
    // U+FEFF is a character of the name wherever it stands, the start included.
    QTest::newRow("U+FEFF at the start") << QByteArray("\xef\xbb\xbf"
                                                       "Alpha.gb")
                                         << u"\ufeffAlpha.gb"_s << u"\ufeffAlpha.gb"_s;
    QTest::newRow("U+FEFF alone") << QByteArray("\xef\xbb\xbf") << u"\ufeff"_s << u"\ufeff"_s;
    QTest::newRow("U+FEFF twice in the middle") << QByteArray("Al\xef\xbb\xbf\xef\xbb\xbfpha.gb")
                                                << u"Al\ufeff\ufeffpha.gb"_s << u"Al\ufeff\ufeffpha.gb"_s;
    QTest::newRow("U+FEFF after a kept byte") << QByteArray("\xe9\xef\xbb\xbf"
                                                            "Alpha.gb")
                                              << Kept(u"{e9}\ufeffAlpha.gb"_s) << u"\u00e9\ufeffAlpha.gb"_s;
    // Characters beyond U+FFFF whose low half lies where kept bytes do (U+DC80..U+DCFF).
    QTest::newRow("U+10080") << QByteArray("\xf0\x90\x82\x80.gb") << u"\U00010080.gb"_s << u"\U00010080.gb"_s;
    QTest::newRow("an emoji beside a kept byte")
        << QByteArray("\xf0\x9f\x92\x80\x80\xf0\x9f\x93\xbf") << Kept(u"\U0001F480{80}\U0001F4FF"_s)
        << u"\U0001F480\ufffd\U0001F4FF"_s;
}

void TestPlatform::namesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, readable);
    QCOMPARE(textOfName(bytes), text);
    QCOMPARE(systemName(text), bytes);
    QCOMPARE(readableName(text), readable);

    // The same name on disk lists, opens and deletes by those bytes; a lossy reading beside it
    // stays a file of its own.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray file = folder + '/' + bytes;
    QVERIFY(WriteFile(textOfName(file), "x"));
    struct stat st
    {
    };
    QVERIFY(::stat(file.constData(), &st) == 0);
    const QString lossy = QString::fromUtf8(bytes);
    const bool twin = lossy != text && !lossy.isEmpty();
    if (twin)
        QVERIFY(WriteFile(textOfName(folder) + u'/' + lossy, "y"));
    const Result<FolderListing> listed = readFolder(textOfName(folder));
    QVERIFY(listed.ok());
    QStringList files = listed.value().files(NamePattern(u"*"_s));
    QVERIFY(files.contains(text));
    QCOMPARE(files.size(), twin ? 2 : 1);
    QVERIFY(pathExists(textOfName(file)));
    QVERIFY(deleteFile(textOfName(file)).ok());
    QVERIFY(::stat(file.constData(), &st) != 0);
    const Result<FolderListing> relisted = readFolder(textOfName(folder));
    QVERIFY(relisted.ok());
    QCOMPARE(relisted.value().files(NamePattern(u"*"_s)).size(), twin ? 1 : 0);
    QVERIFY(tarvello::test::RemoveTree(dir.path()));
}
#endif

void TestPlatform::randomNamesKeepTheirBytes()
{
    // Any bytes at all come back as they went in, and a text with no kept byte is plain UTF-8;
    // so do they with the bytes of U+FEFF at the start, in the middle and after a foreign byte.
    const QByteArray bom("\xef\xbb\xbf");
    for (quint32 seed = 1; seed <= 2000; ++seed) {
        const QByteArray random = tarvello::test::RandomBytes(seed, static_cast<int>(seed % 40));
        const qsizetype middle = random.size() / 2;
        for (const QByteArray &bytes :
             {random, bom + random, random.first(middle) + bom + random.sliced(middle),
              random.first(middle) + '\xff' + bom + random.sliced(middle)}) {
            const QString text = textOfName(bytes);
            QVERIFY2(systemName(text) == bytes, bytes.toHex().constData());
            if (!holdsForeignBytes(text))
                QCOMPARE(text.toUtf8(), bytes);
            QVERIFY2(text.count(QChar(0xFEFF)) >= bytes.count(bom), bytes.toHex().constData());
        }
    }
}

void TestPlatform::charactersBeyondTheBasicPlane()
{
    // Each is its own character in the text and as a user reads it, never a kept byte: every
    // code point whose low half is U+DC80..U+DCFF, as a kept byte is.
    for (char32_t c = 0x10080; c <= 0x10FFFF; c += (c & 0x3FF) == 0xFF ? 0x381 : 1) {
        const QString character = QString::fromUcs4(&c, 1);
        const QByteArray bytes = "a" + character.toUtf8() + ".gb";
        const QString text = textOfName(bytes);
        QVERIFY2(text == u'a' + character + u".gb"_s, bytes.toHex().constData());
        QVERIFY2(!holdsForeignBytes(text), bytes.toHex().constData());
        QVERIFY2(readableName(text) == text, bytes.toHex().constData());
        QVERIFY2(systemName(text) == bytes, bytes.toHex().constData());
    }
}

void TestPlatform::patternOnBytes_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("suffix in another case") << u"*.gb"_s << QByteArray("Tetris.GB") << true;
    QTest::newRow("no suffix") << u"*.gb"_s << QByteArray("Tetris.gbc") << false;
    QTest::newRow("suffix after Latin-1 bytes") << u"*.gb"_s << QByteArray("Pok\xe9mon.gB") << true;
    QTest::newRow("Latin-1 in the suffix") << u"*.gb"_s << QByteArray("x.g\xe9") << false;
    // The Kelvin sign folds to "k", so "*.sk" matches a name that ends in it.
    QTest::newRow("a letter that folds to ASCII") << u"*.sk"_s << QByteArray("a.s\xe2\x84\xaa") << true;
    QTest::newRow("wildcards") << u"t?tr*.gb"_s << QByteArray("T\xe9\xe9tris.gb") << false;
    QTest::newRow("wildcards over a kept byte") << u"p?k*.gb"_s << QByteArray("P\xe9kemon.gb") << true;
}

void TestPlatform::patternOnBytes()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, matches);
    QCOMPARE(NamePattern(pattern).matchesName(name), matches);
    QCOMPARE(NamePattern(pattern).matches(textOfName(name)), matches);
}

void TestPlatform::namesSortOnTheirBytesAsTheirTexts_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArrayList>("sorted");

    // "_" lies between "Z" and "a": folded first, it comes before every letter.
    QTest::newRow("ASCII, ties in case")
        << QByteArrayList{"b.gb", "a.gb", "B.gb", "A.gb", "_x.gb", "10.gb", "9.gb"} << u"*.gb"_s
        << QByteArrayList{"10.gb", "9.gb", "_x.gb", "A.gb", "a.gb", "B.gb", "b.gb"};
    QTest::newRow("the suffix in any case") << QByteArrayList{"c.GB", "b.gB", "a.Gb", "d.gb", "e.gbc", "f.g"}
                                            << u"*.gb"_s << QByteArrayList{"a.Gb", "b.gB", "c.GB", "d.gb"};
    QTest::newRow("a prefix before the longer name")
        << QByteArrayList{"ab.gb", "a.gb", "AB.gb", "A.gb", "a.gbx"} << u"*"_s
        << QByteArrayList{"A.gb", "a.gb", "a.gbx", "AB.gb", "ab.gb"};
    QTest::newRow("alike past the first 16 bytes")
        << QByteArrayList{"Super Mario Land 2.gb", "SUPER MARIO LAND.gb", "super mario land 2.GB",
                          "Super Mario Land.gb", "Super Mario Land 10.gb"}
        << u"*.gb"_s
        << QByteArrayList{"Super Mario Land 10.gb", "Super Mario Land 2.gb", "super mario land 2.GB",
                          "SUPER MARIO LAND.gb", "Super Mario Land.gb"};
    // The Kelvin sign and the long s fold to ASCII letters, and sort among them.
    QTest::newRow("letters that fold to ASCII")
        << QByteArrayList{"l.gb", "\xe2\x84\xaa.gb", "k.gb", "K.gb", "s.gb", "\xc5\xbf.gb", "t.gb"}
        << u"*.gb"_s
        << QByteArrayList{"K.gb", "k.gb", "\xe2\x84\xaa.gb", "l.gb", "s.gb", "\xc5\xbf.gb", "t.gb"};
    QTest::newRow("accented letters in both cases")
        << QByteArrayList{"\xc3\xa9mile.gb", "\xc3\x89mile.gb", "emile.gb", "Zebra.gb", "\xc3\x89MILE.gb"}
        << u"*.gb"_s
        << QByteArrayList{"emile.gb", "Zebra.gb", "\xc3\x89MILE.gb", "\xc3\x89mile.gb", "\xc3\xa9mile.gb"};
    // A byte that is not UTF-8 is kept as U+DC80..U+DCFF: after a character beyond the basic
    // plane (its high half is lower), before the private use area. Qt's folding makes it U+FFFD
    // in a name where it changes a letter, so "pok\xe9mon" has always come before "Pok\xe9mon".
    QTest::newRow("bytes that are not UTF-8")
        << QByteArrayList{"Pok\xe9mon.gb",   "pok\xe9mon.gb",       "Pokemon.gb", "\xff.gb",
                          "\xee\x80\x80.gb", "\xf0\x9f\x98\x80.gb", "\x80.gb",    "z.gb"}
        << u"*.gb"_s
        << QByteArrayList{"Pokemon.gb",          "pok\xe9mon.gb", "Pok\xe9mon.gb", "z.gb",
                          "\xf0\x9f\x98\x80.gb", "\x80.gb",       "\xff.gb",       "\xee\x80\x80.gb"};
    QTest::newRow("full-width letters")
        << QByteArrayList{"\xef\xbd\x81.gb", "\xef\xbc\xa1.gb", "b.gb", "A.gb"} << u"*.gb"_s
        << QByteArrayList{"A.gb", "b.gb", "\xef\xbc\xa1.gb", "\xef\xbd\x81.gb"};
    QTest::newRow("an ASCII name and the same with a kept byte")
        << QByteArrayList{"ab\xe9", "AB", "ab", "Ab\xe9"} << u"*"_s
        << QByteArrayList{"AB", "ab", "ab\xe9", "Ab\xe9"};
    QTest::newRow("nothing") << QByteArrayList{} << u"*.gb"_s << QByteArrayList{};
}

void TestPlatform::namesSortOnTheirBytesAsTheirTexts()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QString, pattern);
    QFETCH(QByteArrayList, sorted);

    FolderListing listing;
    for (const QByteArray &name : std::as_const(names))
        listing.addFile(name);
    const NameList files = listing.sortedFiles(NamePattern(pattern));
    QByteArrayList bytes;
    for (qsizetype i = 0; i < files.size(); ++i)
        bytes.append(files.nameAt(i).toByteArray());
    QCOMPARE(bytes, sorted);
    CompareSortWithTexts(names, pattern);
}

void TestPlatform::randomNamesSortAsTheirTexts()
{
    // Names from a few bytes that make ties in case, half of them ASCII alone, the others with
    // UTF-8 letters and bytes that are not UTF-8; a third begin alike in more than 16 bytes, so
    // that the sort must look past the beginning of a name that it keeps aside.
    const QByteArray ascii("aAbB_.gGkK");
    const QByteArray any = ascii + "\xc3\xa9\x89\xe9\xe2\x84\xaa\xf0\x9f\x98\x80";
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator generator(seed);
        QByteArrayList names;
        for (int n = 0; n < 40; ++n) {
            QByteArray name;
            if (generator.bounded(3) == 0)
                name = generator.bounded(2) == 0 ? "Super Mario Land" : "SUPER MARIO LAND";
            const QByteArray &letters = generator.bounded(2) == 0 ? ascii : any;
            for (int length = generator.bounded(1, 7); length > 0; --length)
                name += letters.at(generator.bounded(static_cast<int>(letters.size())));
            if (generator.bounded(2) == 0)
                name += generator.bounded(2) == 0 ? ".gb" : ".GB";
            names.append(name);
        }
        CompareSortWithTexts(names, u"*.gb"_s);
        if (QTest::currentTestFailed()) {
            qWarning("the names: %s", names.join('/').toHex(' ').constData());
            return;
        }
    }
}

#ifndef Q_OS_WIN
void TestPlatform::currentFolderThatIsNotUtf8()
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/Spiele f\xfcr";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QString before = currentFolder();
    QVERIFY(platform::changeDirectory(textOfName(folder)).ok());
    const QString now = currentFolder();
    const bool back = platform::changeDirectory(before).ok();
    QCOMPARE(systemName(now), folder);
    QCOMPARE(systemName(absoluteFolder(now + u"/sub/.."_s)), folder);
    QVERIFY(back);
    QVERIFY(::rmdir(folder.constData()) == 0);
}
#endif

void TestPlatform::settingsValuesRoundTrip()
{
    // Any text, names with bytes that are not UTF-8 included, reads back from the bytes written
    // for it, and any bytes at all read as some text without harm.
    for (quint32 seed = 1; seed <= 3000; ++seed) {
        const QByteArray bytes = tarvello::test::RandomBytes(seed, static_cast<int>(seed % 24));
        for (const QString &text :
             {textOfName(bytes), u"@"_s + textOfName(bytes), u" "_s + textOfName(bytes)}) {
            const QByteArray written = ini::writeValue(text);
            QVERIFY2(!written.contains('\n') && !written.contains('\r'), written.toHex().constData());
            QVERIFY2(ini::readValue(written) == text, bytes.toHex().constData());
        }
        (void)ini::readValue(bytes);
    }
}

void TestPlatform::commandLineArguments()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    const CommandLine command{u"/e/vgb.exe"_s, fields};
    QCOMPARE(command.text(), text);
    QCOMPARE(command.arguments(), arguments);
}

void TestPlatform::shortPath_data()
{
    QTest::addColumn<bool>("eightThree"); // the short form is made of 8.3 names, else the path itself

    // Windows gives its own 8.3 names; POSIX has no short form, and gives the path as it is.
    QTest::newRow("a long name with blanks") << OnWindows;
}

void TestPlatform::shortPath()
{
    QFETCH(bool, eightThree);
    const QString file = QDir::toNativeSeparators(m_dir.path() + u"/Long Name With Blanks.gb"_s);
    QVERIFY(WriteFile(file, "GB"));
    const QString shortFile = platform::shortPath(file);
    QCOMPARE(shortFile, SystemShortPath(file));
    if (eightThree) {
        // Every part after the drive a name of up to 8 characters and an extension of up to 3,
        // without blanks.
        const QStringList parts = shortFile.mid(3).split(u'\\');
        for (const QString &part : parts) {
            const QStringList nameAndExtension = part.split(u'.');
            QVERIFY2(nameAndExtension.size() <= 2 && nameAndExtension.first().size() <= 8 &&
                         nameAndExtension.last().size() <= (nameAndExtension.size() == 2 ? 3 : 8) &&
                         !part.contains(u' '),
                     qPrintable(shortFile));
        }
        QVERIFY2(shortFile.endsWith(u".GB"_s, Qt::CaseInsensitive), qPrintable(shortFile));
    } else {
        QCOMPARE(shortFile, file);
    }
    // Either way it names the same file.
    QVERIFY(WriteFile(file, "the long-named file"));
    QCOMPARE(ReadFile(shortFile), QByteArray("the long-named file"));
    const QString folder = QDir::toNativeSeparators(m_dir.path());
    QCOMPARE(platform::shortPath(folder), SystemShortPath(folder));
    QCOMPARE(platform::shortPath(m_dir.path() + u"/gone.gb"_s), QString());
    QCOMPARE(platform::shortPath(QString()), QString());

    // A path far past 255 characters comes back whole, never cut; its names are short already,
    // the temporary folder's too, so that its short form is as long whatever the user's name.
    QString deep = SystemShortPath(folder);
    while (deep.size() < 400)
        deep += QDir::separator() + u"folder08"_s;
    QVERIFY(QDir().mkpath(deep));
    const QString deepFile = deep + QDir::separator() + u"game.gb"_s;
    QVERIFY(WriteFile(deepFile, "GB"));
    const QString shortDeep = platform::shortPath(deepFile);
    QVERIFY2(shortDeep.size() > 400, qPrintable(shortDeep));
    QCOMPARE(shortDeep, SystemShortPath(deepFile));
}

void TestPlatform::changeDirectory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("existing folder") << u"emu"_s << 0;
    QTest::newRow("missing folder") << u"missing"_s << 76;
    QTest::newRow("a file") << u"file.txt"_s << 76;
    QTest::newRow("empty text") << QString() << 76;
}

void TestPlatform::changeDirectory()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QDir(m_dir.path()).mkpath(u"emu"_s);
    QVERIFY(WriteFile(m_dir.path() + u"/file.txt"_s, "x"));
    const QString before = QDir::currentPath();
    const QString target = name.isEmpty() ? QString() : m_dir.path() + u'/' + name;

    const Outcome outcome = platform::changeDirectory(target);
    QCOMPARE(outcome.number(), number);
    QCOMPARE(QDir::currentPath(), number == 0 ? QDir(target).canonicalPath() : before);
    QVERIFY(platform::changeDirectory(before));
}

void TestPlatform::startFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode"); // -1: nothing there, -2: a folder, 0: a file as written, else its mode
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing program") << QByteArray() << -1 << 53 << u"File not found"_s;
    QTest::newRow("a folder") << QByteArray() << -2 << 75 << u"Path/File access error"_s;
#ifdef Q_OS_WIN
    QTest::newRow("not a program this system runs")
        << QByteArray("plain text, no program\r\n") << 0 << 75
        << SystemErrorText(ERROR_BAD_EXE_FORMAT, u"the program"_s);
#else
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\n") << 0644 << 70 << u"Permission denied"_s;
    QTest::newRow("not a program this system runs")
        << QByteArray("plain text, no program\n") << 0755 << 75 << SystemErrorText(ENOEXEC);
#endif
}

void TestPlatform::startFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(int, number);
    QFETCH(QString, description);

    const QString program = m_dir.path() + u"/"_s + QString::fromLatin1(QTest::currentDataTag()) + u".exe"_s;
    if (mode == -2)
        QVERIFY(QDir().mkpath(program));
    if (mode >= 0)
        QVERIFY(WriteFile(program, content));
    if (mode > 0)
        QVERIFY(tarvello::test::SetFileMode(program, mode));
    const Outcome outcome = startProgram({program, {u"/x.gb"_s}});
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, number);
    QCOMPARE(outcome.error().description, description);
}

void TestPlatform::startReturnsAtOnce()
{
    // The program only goes on once this process has returned from the start and made "go":
    // a start that waited for it would have seen it end before, and it records only after "go".
    const tarvello::test::StandInProgram waits(m_dir.path(), u"waits.exe"_s);
    QVERIFY(WriteFile(waits.Path() + u".wait"_s, "wait"));
    QVERIFY(startProgram({QDir::toNativeSeparators(waits.Path()), {QString()}}));
    QVERIFY(!waits.HasStarted());
    QVERIFY(WriteFile(waits.Path() + u".go"_s, "go"));
    QTRY_VERIFY_WITH_TIMEOUT(waits.HasStarted(), 20000);
}

#ifndef Q_OS_WIN
void TestPlatform::endedProgramIsReaped()
{
    // Reaped as soon as it has ended, not left behind as a finished child.
    const tarvello::test::StandInProgram ends(m_dir.path(), u"ends.exe"_s);
    QVERIFY(startProgram({ends.Path(), {QString()}}));
    QTRY_VERIFY_WITH_TIMEOUT(ends.HasStarted(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), 0, 20000);
}
#endif

void TestPlatform::writeTextFile()
{
    const QString path = m_dir.path() + u"/out.txt"_s;
    QVERIFY(WriteFile(path, "an old and much longer content\r\n"));
    QVERIFY(platform::writeTextFile(path, {u"-video 0"_s, QString(), u"last"_s}));
    QCOMPARE(ReadFile(path), QByteArray("-video 0\r\n\r\nlast\r\n"));
    // Nothing of the write is left beside the file.
    QCOMPARE(tarvello::test::HiddenEntries(m_dir.path()), QStringList());
    QCOMPARE(QDir(m_dir.path()).entryList({u"*out.txt*"_s}, QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"out.txt"_s});
    QVERIFY(platform::writeTextFile(path, {}));
    QCOMPARE(ReadFile(path), QByteArray());
}

#ifndef Q_OS_WIN
void TestPlatform::writeTextFileKeepsLinkAndMode_data()
{
    QTest::addColumn<bool>("othersLink");
    QTest::newRow("the user's own link: written through") << false;
    QTest::newRow("another user's link: not followed") << true;
}

void TestPlatform::writeTextFileKeepsLinkAndMode()
{
    // A link is followed only where it and its file are the user's own; either way the link
    // stays a link and the file keeps its mode.
    QFETCH(bool, othersLink);
    if (othersLink && !tarvello::test::RunningAsRoot())
        QSKIP("only root makes a link of another user");
    const QString real = m_dir.path() + u"/real.cfg"_s;
    const QString link = m_dir.path() + u"/link.cfg"_s;
    QFile::remove(link);
    QVERIFY(WriteFile(real, "old\r\n"));
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    QVERIFY(QFile::link(real, link));
    if (othersLink)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    const Outcome written = platform::writeTextFile(link, {u"new"_s});
    QCOMPARE(written.number(), othersLink ? 70 : 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(real), othersLink ? QByteArray("old\r\n") : QByteArray("new\r\n"));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0640);
}
#endif

void TestPlatform::writeTextFileFailures()
{
    const Outcome missing = platform::writeTextFile(m_dir.path() + u"/no/such/out.txt"_s, {u"x"_s});
    QCOMPARE(missing.number(), 76);
    QVERIFY(!QFile::exists(m_dir.path() + u"/no"_s));

    const QString folderInTheWay = m_dir.path() + u"/in-the-way"_s;
    QVERIFY(QDir().mkpath(folderInTheWay));
    QCOMPARE(platform::writeTextFile(folderInTheWay, {u"x"_s}).number(), 75);

    const QString fileAsFolder = m_dir.path() + u"/plain"_s;
    QVERIFY(WriteFile(fileAsFolder, "x"));
    QCOMPARE(platform::writeTextFile(fileAsFolder + u"/out.txt"_s, {u"x"_s}).number(), 76);
    QCOMPARE(ReadFile(fileAsFolder), QByteArray("x"));
}

#ifdef Q_OS_WIN
void TestPlatform::writeTextFileOnAMissingDrive()
{
    // A drive letter that the machine does not have.
    QString letters;
    for (const QFileInfo &drive : QDir::drives())
        letters += drive.absoluteFilePath().left(1).toUpper();
    QChar unused = u'Q';
    for (char16_t letter = u'Z'; letter >= u'D' && letters.contains(unused); --letter)
        unused = QChar(letter);
    QVERIFY2(!letters.contains(unused), qPrintable(letters));
    QCOMPARE(platform::writeTextFile(QString(unused) + u":\\vgb\\VGB-DOS.CFG"_s, {u"x"_s}).number(), 76);
}
#endif

void TestPlatform::callsOnAVolumeThatFallsSilent()
{
    // A call that waits for good, as one on a volume whose server went away, is given up on;
    // until it has ended, its volume is asked nothing new, and afterwards it is asked again.
    const QString folder = m_dir.path();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    const bool answered = runOnVolume(folder, [released, ended] {
        released.wait_for(std::chrono::seconds(60));
        ended->store(true);
    });
    QVERIFY(!answered);
    QVERIFY(!ended->load());
    QCOMPARE(askVolume<int>(folder, [] { return 1; }), std::nullopt);
    const Result<FolderListing> refused = readFolder(folder);
    QVERIFY(!refused);
    QCOMPARE(refused.error().number, 68);

    release->set_value();
    QTRY_VERIFY_WITH_TIMEOUT(ended->load(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(askVolume<int>(folder, [] { return 2; }), std::optional<int>(2), 20000);
    QVERIFY(readFolder(folder).ok());
}

void TestPlatform::slowVolumeCallStillAnswers_data()
{
    QTest::addColumn<int>("firstAnswerMs"); // before the first answer, as a disk spinning up
    QTest::addColumn<int>("answerMs");      // between the answers after it
    QTest::addColumn<int>("answers");
    const int limit = int(VolumeSilenceLimit.count());
    // Well past the limit in all, each answer far apart.
    QTest::newRow("an answer every 1.5 s") << 1500 << 1500 << limit / 1500 + 2;
    QTest::newRow("5 s for the first answer") << 5000 << 200 << (limit - 5000) / 200 + 5;
}

void TestPlatform::slowVolumeCallStillAnswers()
{
    // Answers that come slowly, each well within the limit, keep the call going however long
    // it takes in all.
    QFETCH(int, firstAnswerMs);
    QFETCH(int, answerMs);
    QFETCH(int, answers);
    QElapsedTimer clock;
    clock.start();
    const std::optional<int> got = askVolume<int>(m_dir.path(), [firstAnswerMs, answerMs, answers] {
        for (int i = 0; i < answers; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? firstAnswerMs : answerMs));
            volumeAnswered();
        }
        return answers;
    });
    QCOMPARE(got, std::optional<int>(answers));
    QVERIFY(clock.elapsed() > VolumeSilenceLimit.count()); // the fault is real: longer than the limit
}

TARVELLO_TEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
