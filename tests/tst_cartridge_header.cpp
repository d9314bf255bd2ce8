// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A cartridge's header as the file list's tool tip and the information window tell it, read from
// small headers made here byte by byte: the title, the Color and Super Game Boy flags, every
// cartridge type, the ROM and RAM sizes, the header checksum, and files too short to hold one.

#include <optional>

#include <QTest>

#include "core/cartridge_header.h"
#include "tests/support/test_main.h"

using namespace Qt::StringLiterals;
using namespace tarvello;

namespace {

// The header checksum by its definition: the sum of 0x134 to 0x14C, plus one for each of those
// 25 bytes, taken away from zero.
quint8 RightChecksum(const QByteArray &file)
{
    // The largest sum is 25 * (255 + 1) = 6400, so an int holds it with room to spare. The file
    // must reach past 0x14C, since at() is called without a length check here.
    int sum = 0;
    for (int at = 0x134; at <= 0x14C; ++at)
        sum += static_cast<quint8>(file.at(at)) + 1;
    // The cast keeps the low byte of the negative sum. For "TETRIS" in an otherwise empty header
    // the letters add up to 475, plus 25 makes 500, and -500 modulo 256 is 12, the 0x0C that the
    // first row of describes_data() expects.
    return static_cast<quint8>(-sum);
}

/// A header with the bytes that a test gives, the title from 0x134 on; everything else is zero,
/// and the checksum the right one when it is left out.
QByteArray MakeFile(const QByteArray &title, quint8 colour = 0, quint8 superGameBoy = 0, quint8 type = 0,
                    quint8 romSize = 0, quint8 ramSize = 0, std::optional<quint8> checksum = {})
{
    // 0x150 is 336 bytes, the shortest length that counts as a header, so the describes() rows for
    // short files cut this down or start from nothing.
    QByteArray file(0x150, '\0');
    // As many bytes are taken out as are put in, so the file keeps its length and the later
    // offsets stay right. A title may have up to 16 bytes: from 0x134 that ends at 0x143.
    file.replace(0x134, title.size(), title);
    // The byte at 0x143 is both the last title byte and the Color flag. A colour of 0 leaves what
    // the title put there, so the sixteenth letter of a full-length title survives; any other
    // value overwrites it.
    file[0x143] = static_cast<char>(colour == 0 ? file.at(0x143) : colour);
    file[0x146] = static_cast<char>(superGameBoy);
    file[0x147] = static_cast<char>(type);
    file[0x148] = static_cast<char>(romSize);
    file[0x149] = static_cast<char>(ramSize);
    // This has to come after the other bytes are set, because RightChecksum() sums them. The
    // checksum's own place, 0x14D, lies just behind the summed range. Being optional, a given
    // checksum of 0 is stored as 0 and does not count as left out.
    file[0x14D] = static_cast<char>(checksum.value_or(RightChecksum(file)));
    return file;
}

} // namespace

// Qt Test runs each test slot once for every row that the slot of the same name with _data adds.
// The class is declared in a .cpp file, so the .moc file has to be included at its end for
// Q_OBJECT to link.
class TestCartridgeHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describes_data();
    void describes();
    void everyType_data();
    void everyType();
    void sizes_data();
    void sizes();
    void checksumOfKnownHeaders_data();
    void checksumOfKnownHeaders();
};

// Each row pairs a file with the full text expected for it: seven lines in a fixed order for a
// complete header, or one line saying that the file is too short.
void TestCartridgeHeader::describes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("original Game Boy, ROM only") << MakeFile("TETRIS")
                                                 << QStringList{u"Title: TETRIS"_s,
                                                                u"Runs on: every Game Boy"_s,
                                                                u"Super Game Boy: not supported"_s,
                                                                u"Cartridge: ROM ONLY, keeps no saves"_s,
                                                                u"ROM: 32 KB"_s,
                                                                u"RAM: none"_s,
                                                                u"Header checksum: right (0x0C)"_s};
    // The 14 letters end at 0x141, so the flag at 0x143 does not touch them. ROM size 0x05 is 32
    // KB doubled five times, 1024 KB, which is told as 1 MB.
    QTest::newRow("enhanced for the Color, Super Game Boy, battery")
        << MakeFile("POKEMON YELLOW", 0x80, 0x03, 0x1B, 0x05, 0x03)
        << QStringList{u"Title: POKEMON YELLOW"_s,
                       u"Runs on: every Game Boy, in colour on a Game Boy Color"_s,
                       u"Super Game Boy: supported"_s,
                       u"Cartridge: MBC5+RAM+BATTERY, keeps saves (battery)"_s,
                       u"ROM: 1 MB"_s,
                       u"RAM: 32 KB"_s,
                       u"Header checksum: right (0x2C)"_s};
    // The _ba literal keeps its embedded zeros: 8 characters and 7 zeros fill 0x134 to 0x142, and
    // 0xC0 takes the sixteenth place. The expected title shows neither the zeros nor the flag.
    QTest::newRow("Color only: its flag is not part of the title")
        << MakeFile("ZELDA DX\0\0\0\0\0\0\0"_ba, 0xC0, 0, 0x10, 0x06, 0x04)
        << QStringList{u"Title: ZELDA DX"_s,
                       u"Runs on: a Game Boy Color only (an original Game Boy cannot run it)"_s,
                       u"Super Game Boy: not supported"_s,
                       u"Cartridge: MBC3+TIMER+RAM+BATTERY, keeps saves (battery)"_s,
                       u"ROM: 2 MB"_s,
                       u"RAM: 128 KB"_s,
                       u"Header checksum: right (0xE1)"_s};
    // 0x03 alone is a Super Game Boy; any other value in its byte is not.
    QTest::newRow("Super Game Boy byte other than 3") << MakeFile("X", 0, 0x01)
                                                      << QStringList{u"Title: X"_s,
                                                                     u"Runs on: every Game Boy"_s,
                                                                     u"Super Game Boy: not supported"_s,
                                                                     u"Cartridge: ROM ONLY, keeps no saves"_s,
                                                                     u"ROM: 32 KB"_s,
                                                                     u"RAM: none"_s,
                                                                     u"Header checksum: right (0x8E)"_s};
    // All 16 bytes are the title when 0x143 is no Color flag; bytes that are not printable
    // ASCII show as "?", markup as it stands.
    QTest::newRow("full-length title, odd bytes")
        << MakeFile("<b>A\x01\xE9"
                    "CDEFGHIJKL"_ba,
                    0, 0, 0x04, 0x09, 0x07)
        << QStringList{u"Title: <b>A??CDEFGHIJKL"_s,       u"Runs on: every Game Boy"_s,
                       u"Super Game Boy: not supported"_s, u"Cartridge: unknown (0x04), keeps no saves"_s,
                       u"ROM: unknown (0x09)"_s,           u"RAM: unknown (0x07)"_s,
                       u"Header checksum: right (0x01)"_s};
    // All 336 bytes are zero except the checksum, so every field has to be told from its zero
    // value, and an empty title becomes "(none)".
    QTest::newRow("no title") << MakeFile(QByteArray())
                              << QStringList{u"Title: (none)"_s,
                                             u"Runs on: every Game Boy"_s,
                                             u"Super Game Boy: not supported"_s,
                                             u"Cartridge: ROM ONLY, keeps no saves"_s,
                                             u"ROM: 32 KB"_s,
                                             u"RAM: none"_s,
                                             u"Header checksum: right (0xE7)"_s};
    // The header is that of the first row, with only the checksum byte one too high. The line must
    // tell both the stored value and the one worked out from the header.
    QTest::newRow("bad checksum")
        << MakeFile("TETRIS", 0, 0, 0, 0, 0, 0x0D)
        << QStringList{
               u"Title: TETRIS"_s,
               u"Runs on: every Game Boy"_s,
               u"Super Game Boy: not supported"_s,
               u"Cartridge: ROM ONLY, keeps no saves"_s,
               u"ROM: 32 KB"_s,
               u"RAM: none"_s,
               u"Header checksum: wrong (0x0D, should be 0x0C): a Game Boy would refuse this cartridge"_s};
    // The cut takes off only the byte at 0x14F. Every field that is read, the checksum at 0x14D
    // included, is still there, so this row pins the length limit itself.
    QTest::newRow("one byte short")
        << MakeFile("TETRIS").left(0x14F)
        << QStringList{u"Too short to be a cartridge: 335 bytes, where a header needs 336."_s};
    QTest::newRow("empty file") << QByteArray()
                                << QStringList{
                                       u"Too short to be a cartridge: 0 bytes, where a header needs 336."_s};
}

// Compares the description with the row's lines, then does so again with 0x8000 bytes of 0xFF
// behind the header. The second pass leaves out the short files, since the added bytes would make
// them long enough to be read as headers.
void TestCartridgeHeader::describes()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QCOMPARE(DescribeCartridge(ReadCartridgeHeader(file)), lines);
    // A whole cartridge reads as its header: what follows 0x150 is never looked at.
    if (file.size() == 0x150)
        QCOMPARE(DescribeCartridge(ReadCartridgeHeader(file + QByteArray(0x8000, '\xff'))), lines);
}

void TestCartridgeHeader::everyType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("keepsSaves");
    // The type is an int because addRow() formats it with %X. An empty name stands for a type
    // without one; DescribeCartridge() turns that into "unknown (0x04)", as a row of
    // describes_data() shows.
    const QList<std::tuple<int, const char *, bool>> rows{
        {0x00, "ROM ONLY", false},
        {0x01, "MBC1", false},
        {0x02, "MBC1+RAM", false},
        {0x03, "MBC1+RAM+BATTERY", true},
        {0x05, "MBC2", false},
        {0x06, "MBC2+BATTERY", true},
        {0x08, "ROM+RAM", false},
        {0x09, "ROM+RAM+BATTERY", true},
        {0x0B, "MMM01", false},
        {0x0C, "MMM01+RAM", false},
        {0x0D, "MMM01+RAM+BATTERY", true},
        {0x0F, "MBC3+TIMER+BATTERY", true},
        {0x10, "MBC3+TIMER+RAM+BATTERY", true},
        {0x11, "MBC3", false},
        {0x12, "MBC3+RAM", false},
        {0x13, "MBC3+RAM+BATTERY", true},
        {0x19, "MBC5", false},
        {0x1A, "MBC5+RAM", false},
        {0x1B, "MBC5+RAM+BATTERY", true},
        {0x1C, "MBC5+RUMBLE", false},
        {0x1D, "MBC5+RUMBLE+RAM", false},
        {0x1E, "MBC5+RUMBLE+RAM+BATTERY", true},
        {0x20, "MBC6", false},
        {0x22, "MBC7+SENSOR+RUMBLE+RAM+BATTERY", true},
        {0xFC, "POCKET CAMERA", false},
        {0xFD, "BANDAI TAMA5", false},
        {0xFE, "HuC3", false},
        {0xFF, "HuC1+RAM+BATTERY", true},
        // Bytes that no cartridge has.
        {0x04, "", false},
        {0x07, "", false},
        {0x21, "", false},
        {0x80, "", false},
    };
    // The type and the name together make the row's label, such as "0x1B MBC5+RAM+BATTERY". The
    // number keeps the labels apart for the rows whose name is empty.
    for (const auto &[type, name, keepsSaves] : rows)
        QTest::addRow("0x%02X %s", type, name) << type << QString::fromLatin1(name) << keepsSaves;
}

void TestCartridgeHeader::everyType()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, keepsSaves);
    // Apart from the type and the one-letter title every field is zero, so a difference between
    // rows can come only from the type byte.
    const CartridgeHeader header = ReadCartridgeHeader(MakeFile("T", 0, 0, quint8(type)));
    QVERIFY(header.complete);
    QCOMPARE(header.type, quint8(type));
    QCOMPARE(header.typeName, name);
    QCOMPARE(header.keepsSaves, keepsSaves);
    // The type lies inside the summed range and MakeFile() works the checksum out anew for each
    // row, so it has to be right for unknown types too.
    QVERIFY(header.checksumRight());
}

// ROM codes 0x00 to 0x08 double from 32 KB on: 0x07 gives 32 * 128 = 4096 KB, told as 4 MB. The
// rows also give each size a type, because the type can change what the RAM line says.
void TestCartridgeHeader::sizes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("romSize");
    QTest::addColumn<int>("ramSize");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("ram");
    QTest::newRow("32 KB, none") << 0x00 << 0x00 << 0x00 << u"ROM: 32 KB"_s << u"RAM: none"_s;
    QTest::newRow("64 KB, 2 KB") << 0x02 << 0x01 << 0x01 << u"ROM: 64 KB"_s << u"RAM: 2 KB"_s;
    QTest::newRow("128 KB, 8 KB") << 0x02 << 0x02 << 0x02 << u"ROM: 128 KB"_s << u"RAM: 8 KB"_s;
    QTest::newRow("256 KB, 32 KB") << 0x03 << 0x03 << 0x03 << u"ROM: 256 KB"_s << u"RAM: 32 KB"_s;
    QTest::newRow("512 KB, 128 KB") << 0x03 << 0x04 << 0x04 << u"ROM: 512 KB"_s << u"RAM: 128 KB"_s;
    // The RAM codes do not rise with the size: 0x05 means 64 KB, while 0x04 in the row above means
    // 128 KB. A rule that doubled at each step would fail here.
    QTest::newRow("4 MB, 64 KB") << 0x1B << 0x07 << 0x05 << u"ROM: 4 MB"_s << u"RAM: 64 KB"_s;
    QTest::newRow("8 MB") << 0x19 << 0x08 << 0x00 << u"ROM: 8 MB"_s << u"RAM: none"_s;
    // Codes 0x52 to 0x54 stand outside the doubling. With banks of 16 KB, 72 of them are 1152 KB,
    // which is no whole number of megabytes and so stays in KB.
    QTest::newRow("72 banks") << 0x01 << 0x52 << 0x00 << u"ROM: 1152 KB"_s << u"RAM: none"_s;
    QTest::newRow("80 banks") << 0x01 << 0x53 << 0x00 << u"ROM: 1280 KB"_s << u"RAM: none"_s;
    QTest::newRow("96 banks") << 0x01 << 0x54 << 0x00 << u"ROM: 1536 KB"_s << u"RAM: none"_s;
    // The MBC2 holds RAM of its own that its header does not count.
    QTest::newRow("MBC2") << 0x06 << 0x01 << 0x00 << u"ROM: 64 KB"_s << u"RAM: 512 x 4 bits, in the MBC2"_s;
    QTest::newRow("unknown sizes") << 0x00 << 0xFF << 0x06 << u"ROM: unknown (0xFF)"_s
                                   << u"RAM: unknown (0x06)"_s;
}

void TestCartridgeHeader::sizes()
{
    QFETCH(int, type);
    QFETCH(int, romSize);
    QFETCH(int, ramSize);
    QFETCH(QString, rom);
    QFETCH(QString, ram);
    const QStringList lines = DescribeCartridge(
        ReadCartridgeHeader(MakeFile("S", 0, 0, quint8(type), quint8(romSize), quint8(ramSize))));
    // QCOMPARE leaves the test when it fails, so the indexes 4 and 5 below are not reached with a
    // shorter list, such as the single line for a file that is too short.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(4), rom);
    QCOMPARE(lines.at(5), ram);
}

// Checksums worked out by hand over the 25 bytes from 0x134 to 0x14C.
void TestCartridgeHeader::checksumOfKnownHeaders_data()
{
    // The expected bytes are written out and do not come from RightChecksum(), so a mistake in
    // that helper could not hide an equal one in the reader.
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("checksum");
    // Zeros only: 0 - 25 is 0xE7; each title byte takes its value off that.
    QTest::newRow("zeros") << QByteArray() << 0xE7;
    QTest::newRow("A") << "A"_ba << 0xA6;                  // 0xE7 - 0x41
    QTest::newRow("AB") << "AB"_ba << 0x64;                // 0xA6 - 0x42
    QTest::newRow("wraps round") << "\xFF\xFF"_ba << 0xE9; // 0xE7 - 0x1FE, kept to a byte
}

void TestCartridgeHeader::checksumOfKnownHeaders()
{
    QFETCH(QByteArray, title);
    QFETCH(int, checksum);
    QByteArray file(0x150, '\0');
    file.replace(0x134, title.size(), title);
    file[0x14D] = static_cast<char>(checksum);
    QVERIFY(ReadCartridgeHeader(file).checksumRight());
    // One off is the smallest error there can be. The changed byte is not part of the sum, so
    // rightChecksum must still give the row's value while checksumRight() turns false.
    file[0x14D] = static_cast<char>(checksum + 1);
    const CartridgeHeader wrong = ReadCartridgeHeader(file);
    QVERIFY(!wrong.checksumRight());
    QCOMPARE(wrong.rightChecksum, quint8(checksum));
}

TARVELLO_TEST_GUILESS_MAIN(TestCartridgeHeader)
#include "tst_cartridge_header.moc"
