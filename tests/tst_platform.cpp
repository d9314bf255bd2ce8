// The platform layer: error numbers, command-line words, short paths, the current folder,
// process start and whole-file writes, each against the real system.

#include "platform/file_system.h"
#include "platform/process.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::platform;
using tarvello::test::readFile;
using tarvello::test::writeFile;

namespace {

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
        const QByteArray status = readFile(u"/proc/"_s + entry + u"/status"_s);
        const bool ours = status.contains("\nPPid:\t" + QByteArray::number(::getpid()) + "\n");
        if (ours && status.contains("\nState:\tZ"))
            ++count;
    }
    return count;
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorMessage();
    void errorNumbers_data();
    void errorNumbers();
    void commandLineWords_data();
    void commandLineWords();
    void commandLineArguments_data();
    void commandLineArguments();
    void shortPath();
    void changeDirectory_data();
    void changeDirectory();
    void startFailures_data();
    void startFailures();
    void startReturnsAtOnceAndLeavesNoZombie();
    void writeTextFile();
    void writeTextFileKeepsLinkAndMode_data();
    void writeTextFileKeepsLinkAndMode();
    void writeTextFileFailures();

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
    QTest::newRow("cannot be run") << ENOEXEC << program << 75 << QString::fromLocal8Bit(std::strerror(ENOEXEC));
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
    QTest::newRow("runs of blanks and tabs") << u" -cheat \t 0A1-B2C "_s << QStringList{u"-cheat"_s, u"0A1-B2C"_s};
    QTest::newRow("shell characters stay text")
        << u"-cheat ;rm -rf ~ -cheat $(x) -cheat a|b>c"_s
        << QStringList{u"-cheat"_s, u";rm"_s, u"-rf"_s, u"~"_s, u"-cheat"_s, u"$(x)"_s, u"-cheat"_s, u"a|b>c"_s};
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
    QTest::newRow("empty path gives no argument") << QStringList{QString()} << u"/e/vgb.exe "_s << QStringList();
    QTest::newRow("options then path")
        << QStringList{u"-cheat 1 -cheat 2"_s, u"/r/a b.gb"_s} << u"/e/vgb.exe -cheat 1 -cheat 2 /r/a b.gb"_s
        << QStringList{u"-cheat"_s, u"1"_s, u"-cheat"_s, u"2"_s, u"/r/a b.gb"_s};
    QTest::newRow("no options: two blanks") << QStringList{QString(), u"/r/x.gb"_s} << u"/e/vgb.exe  /r/x.gb"_s
                                            << QStringList{u"/r/x.gb"_s};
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

void TestPlatform::shortPath()
{
    const QString file = m_dir.path() + u"/Long Name With Blanks.gb"_s;
    QVERIFY(writeFile(file, "GB"));
    QCOMPARE(platform::shortPath(file), file);
    QCOMPARE(platform::shortPath(m_dir.path()), m_dir.path());
    QCOMPARE(platform::shortPath(m_dir.path() + u"/gone.gb"_s), QString());
    QCOMPARE(platform::shortPath(QString()), QString());

    // A path far past 255 characters comes back whole, never cut.
    QString deep = m_dir.path();
    while (deep.size() < 400)
        deep += u"/a-folder-name-of-some-length"_s;
    QVERIFY(QDir().mkpath(deep));
    const QString deepFile = deep + u"/cartridge.gb"_s;
    QVERIFY(writeFile(deepFile, "GB"));
    QVERIFY(deepFile.size() > 400);
    QCOMPARE(platform::shortPath(deepFile), deepFile);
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
    QVERIFY(writeFile(m_dir.path() + u"/file.txt"_s, "x"));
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
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing program") << QByteArray() << -1 << 53 << u"File not found"_s;
    QTest::newRow("a folder") << QByteArray() << -2 << 75 << u"Path/File access error"_s;
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\n") << 0644 << 70 << u"Permission denied"_s;
    QTest::newRow("not a program this system runs")
        << QByteArray("plain text, no program\n") << 0755 << 75 << QString::fromLocal8Bit(std::strerror(ENOEXEC));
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
    if (mode >= 0) {
        QVERIFY(writeFile(program, content));
        QCOMPARE(::chmod(QFile::encodeName(program).constData(), mode_t(mode)), 0);
    }
    const Outcome outcome = startProgram({program, {u"/x.gb"_s}});
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().number, number);
    QCOMPARE(outcome.error().description, description);
}

void TestPlatform::startReturnsAtOnceAndLeavesNoZombie()
{
    // The program only goes on once this process has returned from the start and made "go":
    // a start that waited for it would find no "go" at all.
    const QString go = m_dir.path() + u"/go"_s;
    const QString seen = m_dir.path() + u"/seen"_s;
    const QString program = m_dir.path() + u"/waits.sh"_s;
    const QByteArray script = "#!/bin/sh\n"
                              "i=0; while [ ! -e '" + QFile::encodeName(go) + "' ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done\n"
                              "[ -e '" + QFile::encodeName(go) + "' ] && echo go > '" + QFile::encodeName(seen) + "'\n";
    QVERIFY(writeFile(program, script));
    QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0755), 0);

    QVERIFY(startProgram({program, {QString()}}));
    QVERIFY(writeFile(go, "go"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 20000);
    // Reaped as soon as it has ended, not left behind as a finished child.
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), 0, 20000);
}

void TestPlatform::writeTextFile()
{
    const QString path = m_dir.path() + u"/out.txt"_s;
    QVERIFY(writeFile(path, "an old and much longer content\r\n"));
    QVERIFY(platform::writeTextFile(path, {u"-video 0"_s, QString(), u"last"_s}));
    QCOMPARE(readFile(path), QByteArray("-video 0\r\n\r\nlast\r\n"));
    QCOMPARE(tarvello::test::hiddenEntries(m_dir.path()), QStringList());
    QVERIFY(platform::writeTextFile(path, {}));
    QCOMPARE(readFile(path), QByteArray());
}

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
    if (othersLink && !tarvello::test::runningAsRoot())
        QSKIP("only root makes a link of another user");
    const QString real = m_dir.path() + u"/real.cfg"_s;
    const QString link = m_dir.path() + u"/link.cfg"_s;
    QFile::remove(link);
    QVERIFY(writeFile(real, "old\r\n"));
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    QVERIFY(QFile::link(real, link));
    if (othersLink)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    const Outcome written = platform::writeTextFile(link, {u"new"_s});
    QCOMPARE(written.number(), othersLink ? 70 : 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(real), othersLink ? QByteArray("old\r\n") : QByteArray("new\r\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0640);
}

void TestPlatform::writeTextFileFailures()
{
    const Outcome missing = platform::writeTextFile(m_dir.path() + u"/no/such/out.txt"_s, {u"x"_s});
    QCOMPARE(missing.number(), 76);
    QVERIFY(!QFile::exists(m_dir.path() + u"/no"_s));

    const QString folderInTheWay = m_dir.path() + u"/in-the-way"_s;
    QVERIFY(QDir().mkpath(folderInTheWay));
    QCOMPARE(platform::writeTextFile(folderInTheWay, {u"x"_s}).number(), 75);

    const QString fileAsFolder = m_dir.path() + u"/plain"_s;
    QVERIFY(writeFile(fileAsFolder, "x"));
    QCOMPARE(platform::writeTextFile(fileAsFolder + u"/out.txt"_s, {u"x"_s}).number(), 76);
    QCOMPARE(readFile(fileAsFolder), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
