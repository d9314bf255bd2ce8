// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's own reader and writer: every line end reads, a change rewrites only the
// line of its key and keeps every other byte of a hand-edited file, keys of other sections or
// spelled oddly never meet ours, and an escape that does not fit reads as it stands; then a
// fixed corpus of generated files read, changed and read again.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include "platform/ini_format.h"
#include "platform/native_names.h"
#include "tests/support/test_main.h"

using namespace Qt::StringLiterals;
using tarvello::platform::textOfName;
using tarvello::platform::ini::Document;

namespace {

using Key = std::pair<QString, QString>;

/// The texts of the lines, split at CR, LF and CR LF, a leading byte order mark left out.
QList<QByteArray> LinesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

/// Whether every line of `part` appears in `whole`, in the same order.
bool InOrder(const QList<QByteArray> &part, const QList<QByteArray> &whole)
{
    qsizetype at = 0;
    for (const QByteArray &line : part) {
        while (at < whole.size() && whole[at] != line)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

/// A line of random bytes, none of them a line end.
QByteArray randomPiece(QRandomGenerator &random)
{
    QByteArray bytes;
    const int length = random.bounded(1, 20);
    for (int i = 0; i < length; ++i) {
        char c = char(random.bounded(256));
        if (c == '\r' || c == '\n')
            c = '=';
        bytes += c;
    }
    return bytes;
}

QMap<Key, QString> ValuesOf(const Document &document)
{
    QMap<Key, QString> values;
    for (const Key &key : document.keys())
        values.insert(key, document.value(key.first, key.second).value_or(u"(missing)"_s));
    return values;
}

} // namespace

class TestIniFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineEnds_data();
    void lineEnds();
    void handEditedFileKeepsEveryByte();
    void duplicateKeys();
    void keysNeverCollide_data();
    void keysNeverCollide();
    void escapesThatDoNotFit_data();
    void escapesThatDoNotFit();
    void generatedFiles();
};

void TestIniFormat::lineEnds_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("LF") << QByteArray("\n") << QByteArray();
    QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray();
    QTest::newRow("CR alone") << QByteArray("\r") << QByteArray();
    QTest::newRow("CR alone, byte order mark") << QByteArray("\r") << QByteArray("\xef\xbb\xbf");
    QTest::newRow("CR LF, byte order mark") << QByteArray("\r\n") << QByteArray("\xef\xbb\xbf");
}

void TestIniFormat::lineEnds()
{
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, start);
    QByteArray file = start + "[settings]" + end + "VideoVal=3" + end + "Volume=12" + end;
    Document document(file);
    QCOMPARE(document.content(), file);
    QCOMPARE(document.value(u"settings"_s, u"VideoVal"_s), u"3"_s);
    QCOMPARE(document.value(u"settings"_s, u"Volume"_s), u"12"_s);

    // A change rewrites its line only; a new key ends as the file's lines do.
    document.setValue(u"settings"_s, u"Volume"_s, u"7"_s);
    document.setValue(u"settings"_s, u"Cheat"_s, u"1"_s);
    const QByteArray expected =
        start + "[settings]" + end + "VideoVal=3" + end + "Volume=7" + end + "Cheat=1" + end;
    QCOMPARE(document.content(), expected);
    const Document again(document.content());
    QCOMPARE(again.value(u"settings"_s, u"Volume"_s), u"7"_s);
    QCOMPARE(again.value(u"settings"_s, u"Cheat"_s), u"1"_s);
    QCOMPARE(again.value(u"settings"_s, u"VideoVal"_s), u"3"_s);

    // The last line without an end gets one before a new line follows it.
    file.chop(end.size());
    Document unended(file);
    unended.setValue(u"settings"_s, u"Swap"_s, u"2"_s);
    QCOMPARE(unended.content(), file + end + "Swap=2" + end);
}

void TestIniFormat::handEditedFileKeepsEveryByte()
{
    // What comes before and after the section that changes, which must stay byte for byte.
    const QByteArray head = "; Tarvello's settings, kept by hand\n"
                            "# another comment\n"
                            "\n"
                            "[other tool]\n"
                            "Volume=99\n"
                            "\n"
                            "[settings]\n";
    const QByteArray tail = "\n"
                            "[last]\n"
                            "x=\\x1F600\n";
    const QByteArray file = head +
                            "Volume = 12   \n"
                            "; the folder of the emulator\n"
                            "VGB%20folder=/home/u/VGB\n"
                            "Unknown key=kept, as it is\n"
                            "1sttime=0\n" +
                            tail;
    Document document(file);
    QCOMPARE(document.content(), file);
    QCOMPARE(document.value(u"settings"_s, u"Volume"_s), u"12"_s);
    QCOMPARE(document.value(u"settings"_s, u"VGB folder"_s), u"/home/u/VGB"_s);
    QCOMPARE(document.value(u"other tool"_s, u"Volume"_s), u"99"_s);

    document.setValue(u"settings"_s, u"Volume"_s, u"7"_s);
    document.setValue(u"settings"_s, u"VGB folder"_s, u"/home/u/VGB, old"_s);
    document.setValue(u"settings"_s, u"Start in"_s, u"/home/u"_s);
    QVERIFY(document.remove(u"settings"_s, u"1sttime"_s));
    QVERIFY(!document.remove(u"settings"_s, u"1sttime"_s));
    const QByteArray expected = head +
                                "Volume = 7\n"
                                "; the folder of the emulator\n"
                                "VGB%20folder=\"/home/u/VGB, old\"\n"
                                "Unknown key=kept, as it is\n"
                                "Start%20in=/home/u\n" +
                                tail;
    QCOMPARE(document.content(), expected);

    // A new section goes at the end, after a blank line, as Qt writes one.
    document.setValue(u"new"_s, u"a"_s, u"b"_s);
    QCOMPARE(document.content(), expected + "\n[new]\na=b\n");
}

void TestIniFormat::duplicateKeys()
{
    // The last line of a key is the one read and the one changed; the others stay as they are.
    const QByteArray file = "[settings]\nVolume=1\nSwap=0\nVolume=2\n[settings]\nVolume=3\n";
    Document document(file);
    QCOMPARE(document.value(u"settings"_s, u"Volume"_s), u"3"_s);
    document.setValue(u"settings"_s, u"Volume"_s, u"4"_s);
    QCOMPARE(document.content(),
             QByteArray("[settings]\nVolume=1\nSwap=0\nVolume=2\n[settings]\nVolume=4\n"));
    // A new key goes under the section's last header.
    document.setValue(u"settings"_s, u"Cheat"_s, u"1"_s);
    QCOMPARE(document.content(),
             QByteArray("[settings]\nVolume=1\nSwap=0\nVolume=2\n[settings]\nVolume=4\nCheat=1\n"));
    // Removing a key removes every line of it, so that it reads as missing.
    QVERIFY(document.remove(u"settings"_s, u"Volume"_s));
    QCOMPARE(document.content(), QByteArray("[settings]\nSwap=0\n[settings]\nCheat=1\n"));
    QCOMPARE(document.value(u"settings"_s, u"Volume"_s), std::nullopt);
}

void TestIniFormat::keysNeverCollide_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section"); // where the other key lives
    QTest::addColumn<QString>("key");
    QTest::newRow("a key beginning with a backslash outside a section")
        << QByteArray("\\Volume=9\n[settings]\nVolume=3\n") << QString() << u"/Volume"_s;
    QTest::newRow("a section and key outside any section")
        << QByteArray("settings\\Volume=9\n[settings]\nVolume=3\n") << QString() << u"settings/Volume"_s;
    QTest::newRow("a section named General\\settings")
        << QByteArray("[General\\settings]\nVolume=9\n[settings]\nVolume=3\n") << u"General/settings"_s
        << u"Volume"_s;
    QTest::newRow("a section under settings")
        << QByteArray("[settings]\nVolume=3\n[settings\\Volume]\nx=9\n") << u"settings/Volume"_s << u"x"_s;
    QTest::newRow("General spelled in another case")
        << QByteArray("[GENERAL]\nVolume=9\n[settings]\nVolume=3\n") << QString() << u"Volume"_s;
}

void TestIniFormat::keysNeverCollide()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    Document document(file);
    QCOMPARE(document.value(u"settings"_s, u"Volume"_s), u"3"_s);
    QCOMPARE(document.value(section, key), u"9"_s);
    for (int round = 0; round < 2; ++round) {
        document.setValue(u"settings"_s, u"Volume"_s, u"4"_s);
        document = Document(document.content());
        QCOMPARE(document.value(u"settings"_s, u"Volume"_s), u"4"_s);
        QCOMPARE(document.value(section, key), u"9"_s);
    }
    QCOMPARE(document.content(), QByteArray(file).replace("Volume=3", "Volume=4"));
}

void TestIniFormat::escapesThatDoNotFit_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("\\x41") << QByteArray("\\x41") << u"A"_s;
    QTest::newRow("\\101") << QByteArray("\\101") << u"A"_s;
    QTest::newRow("\\xffff, the largest that fits") << QByteArray("a\\xffff") << u"a\uffff"_s;
    QTest::newRow("\\x10000, one too large") << QByteArray("a\\x10000b") << u"a\\x10000b"_s;
    QTest::newRow("\\x1F600, an emoji's number") << QByteArray("\\x1F600") << u"\\x1F600"_s;
    QTest::newRow("forty hex digits")
        << QByteArray("\\x" + QByteArray(40, 'f')) << u"\\x"_s + QString(40, u'f');
    QTest::newRow("\\177777, the largest octal that fits") << QByteArray("\\177777") << u"\uffff"_s;
    QTest::newRow("\\777777, too large") << QByteArray("c:\\777777") << u"c:\\777777"_s;
    QTest::newRow("thirty octal digits")
        << QByteArray("\\" + QByteArray(30, '7')) << u"\\"_s + QString(30, u'7');
}

void TestIniFormat::escapesThatDoNotFit()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    const QByteArray file = "[settings]\nBackground=" + value + "\nVolume=3\n";
    Document document(file);
    QCOMPARE(document.value(u"settings"_s, u"Background"_s), text);
    // Another key's change keeps the bytes; the text written back reads the same.
    document.setValue(u"settings"_s, u"Volume"_s, u"4"_s);
    QVERIFY(document.content().contains("\nBackground=" + value + '\n'));
    document.setValue(u"settings"_s, u"Start in"_s, text);
    QCOMPARE(Document(document.content()).value(u"settings"_s, u"Start in"_s), text);
}

void TestIniFormat::generatedFiles()
{
    // Files put together from the pieces that hand edits, other tools and Qt leave, with every
    // kind of line end, then changed at random: the text always reads back, a change touches the
    // lines of its key only, and reading what was written gives the same values and bytes.
    const QList<QByteArray> pieces{"[settings]",
                                   "[General]",
                                   "[other]",
                                   "[General\\sub]",
                                   "[settings\\x]",
                                   "[%C3%A9t%C3%A9]",
                                   "[unclosed",
                                   "; comment",
                                   "# comment",
                                   "",
                                   "   ",
                                   "\t",
                                   "Volume=3",
                                   "Volume = 4 ",
                                   "VGB%20folder=/home/u/VGB",
                                   "\\lead=1",
                                   "a\\b=2",
                                   "k=\"quoted, whole\"",
                                   "k=\"lone",
                                   "e=\\x1F600",
                                   "o=\\777777",
                                   "t=a\\tb",
                                   "@=at",
                                   "x=@@y",
                                   "n=@Invalid()",
                                   "=no key",
                                   "no equals",
                                   "[",
                                   "]",
                                   "k=caf\xe9",
                                   "k=\xff\xfe",
                                   "%U00E9=u",
                                   "Start%20in=/tmp",
                                   "dup=1",
                                   "dup=2",
                                   "\xef\xbb\xbf[settings]"};
    const QList<QByteArray> ends{"\n", "\r\n", "\r"};
    const QStringList sections{u"settings"_s, u""_s, u"other"_s, u"General/sub"_s, u"new one"_s, u"été"_s};
    const QStringList keys{u"Volume"_s, u"VGB folder"_s, u"dup"_s, u"k"_s,   u"/lead"_s,
                           u"a/b"_s,    u"new key"_s,    u"é"_s,   u"x=y"_s, u" padded "_s};
    QRandomGenerator random(20261225);
    const auto text = [&] {
        // Names keep their exact bytes, so a text made from any bytes writes back to them.
        QByteArray bytes;
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) {
            const QByteArray special = " ,;=\"\\@#[]%\t\x01\x7f\x80\xe9\xff";
            bytes += random.bounded(3) == 0 ? special[random.bounded(int(special.size()))]
                                            : char('a' + random.bounded(26));
        }
        return textOfName(bytes);
    };

    QElapsedTimer timer;
    timer.start();
    int files = 0;
    for (; files < 6000; ++files) {
        QByteArray file;
        const int count = random.bounded(1, 14);
        for (int i = 0; i < count; ++i) {
            // A byte order mark only ever stands at the start of a file.
            QByteArray piece = i == 0 || random.bounded(6) ? pieces[random.bounded(int(pieces.size()))]
                                                           : randomPiece(random);
            if (i > 0 && piece.startsWith("\xef\xbb\xbf"))
                piece.remove(0, 3);
            file += piece;
            if (i + 1 < count || random.bounded(2))
                file += ends[random.bounded(int(ends.size()))];
        }
        Document document(file);
        QVERIFY2(document.content() == file, file.toHex().constData());
        QMap<Key, QString> expected = ValuesOf(document);
        for (int change = 0; change < 6; ++change) {
            const QByteArray before = document.content();
            const Key key{sections[random.bounded(int(sections.size()))],
                          keys[random.bounded(int(keys.size()))]};
            const bool existed = document.value(key.first, key.second).has_value();
            if (random.bounded(4) == 0) {
                QCOMPARE(document.remove(key.first, key.second), existed);
                expected.remove(key);
                QVERIFY2(InOrder(LinesOf(document.content()), LinesOf(before)),
                         (before.toHex() + " -> " + document.content().toHex()).constData());
            } else {
                const QString value = text();
                document.setValue(key.first, key.second, value);
                expected.insert(key, value);
                const QList<QByteArray> was = LinesOf(before), now = LinesOf(document.content());
                if (existed) {
                    // The same lines, one of them changed.
                    QCOMPARE(now.size(), was.size());
                    int changed = 0;
                    for (qsizetype i = 0; i < now.size(); ++i)
                        changed += now[i] != was[i];
                    QVERIFY2(changed <= 1, before.toHex().constData());
                } else {
                    QVERIFY2(InOrder(was, now), before.toHex().constData());
                    QVERIFY(now.size() > was.size() && now.size() <= was.size() + 3);
                }
            }
            QVERIFY2(ValuesOf(document) == expected, before.toHex().constData());
            const Document reread(document.content());
            QVERIFY2(reread.content() == document.content(), before.toHex().constData());
            QVERIFY2(ValuesOf(reread) == expected, document.content().toHex().constData());
        }
    }
    qInfo("%d generated files read, changed and read again in %lld ms", files, timer.elapsed());
}

TARVELLO_TEST_GUILESS_MAIN(TestIniFormat)
#include "tst_ini_format.moc"
