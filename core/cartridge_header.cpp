// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cartridge_header.h"

#include <array>
#include <utility>

#include "core/messages.h"

using namespace Qt::StringLiterals;

namespace tarvello {

namespace {

// Decodes the fixed-offset header of a Game Boy cartridge file and words it for the user.
// ReadCartridgeHeader fills a CartridgeHeader with the raw codes and what follows from them, and
// sets complete only when enough bytes were given; DescribeCartridge tests that flag before it
// formats the rest. Size codes are kept as read and turned into sizes, or into an "unknown" text
// with the code in hex, only when the lines are built.
constexpr qsizetype TitleStart = 0x134;
constexpr qsizetype TitleEnd = 0x144; // one past the last byte
constexpr qsizetype ColourFlag = 0x143;
constexpr qsizetype SuperGameBoyFlag = 0x146;
constexpr qsizetype TypeByte = 0x147;
constexpr qsizetype RomSizeByte = 0x148;
constexpr qsizetype RamSizeByte = 0x149;
constexpr qsizetype ChecksumByte = 0x14D;

// The cartridge types that were made, by their byte 0x147, as their makers named them.
constexpr std::array<std::pair<quint8, const char *>, 28> CartridgeTypes{{
    {0x00, "ROM ONLY"},
    {0x01, "MBC1"},
    {0x02, "MBC1+RAM"},
    {0x03, "MBC1+RAM+BATTERY"},
    {0x05, "MBC2"},
    {0x06, "MBC2+BATTERY"},
    {0x08, "ROM+RAM"},
    {0x09, "ROM+RAM+BATTERY"},
    {0x0B, "MMM01"},
    {0x0C, "MMM01+RAM"},
    {0x0D, "MMM01+RAM+BATTERY"},
    {0x0F, "MBC3+TIMER+BATTERY"},
    {0x10, "MBC3+TIMER+RAM+BATTERY"},
    {0x11, "MBC3"},
    {0x12, "MBC3+RAM"},
    {0x13, "MBC3+RAM+BATTERY"},
    {0x19, "MBC5"},
    {0x1A, "MBC5+RAM"},
    {0x1B, "MBC5+RAM+BATTERY"},
    {0x1C, "MBC5+RUMBLE"},
    {0x1D, "MBC5+RUMBLE+RAM"},
    {0x1E, "MBC5+RUMBLE+RAM+BATTERY"},
    {0x20, "MBC6"},
    {0x22, "MBC7+SENSOR+RUMBLE+RAM+BATTERY"},
    {0xFC, "POCKET CAMERA"},
    {0xFD, "BANDAI TAMA5"},
    {0xFE, "HuC3"},
    {0xFF, "HuC1+RAM+BATTERY"},
}};

QString Hex(quint8 value)
{
    // The prefix is joined after the upper-casing, so its x stays small: 10 becomes "a", then
    // "0a", then "0x0A".
    return u"0x"_s + QString::number(value, 16).rightJustified(2, u'0').toUpper();
}

QString Kilobytes(qint64 bytes)
{
    // Megabytes are used only when they come out whole: 2097152 bytes give "2 MB", but 1179648
    // give "1152 KB".
    return bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0 ? u"%1 MB"_s.arg(bytes / (1024 * 1024))
                                                              : u"%1 KB"_s.arg(bytes / 1024);
}

QString RomSize(quint8 code)
{
    // Each code doubles 32 KB: 0x05 gives 32 KB << 5, shown as "1 MB", and 0x08 gives "8 MB". The
    // bound also keeps larger codes out of the shift.
    if (code <= 0x08)
        return Kilobytes(qint64(32 * 1024) << code);
    // Three sizes between the powers of two, of a few cartridges.
    switch (code) {
    // Counted in 16 KB banks: 72, 80 and 96 of them make 1152, 1280 and 1536 KB.
    case 0x52:
        return Kilobytes(72 * 16 * 1024);
    case 0x53:
        return Kilobytes(80 * 16 * 1024);
    case 0x54:
        return Kilobytes(96 * 16 * 1024);
    default:
        return Messages::CartridgeUnknown + Hex(code) + u')';
    }
}

QString RamSize(const CartridgeHeader &header)
{
    // The sizes do not rise with the code (0x04 is 128 KB, 0x05 is 64 KB), so they cannot be
    // worked out by a shift as the ROM's are.
    switch (header.ramSizeCode) {
    case 0x00:
        // The MBC2 has its own RAM of 512 half-bytes, which the header does not count.
        return header.type == 0x05 || header.type == 0x06 ? Messages::CartridgeMbc2Ram
                                                          : Messages::CartridgeNoRam;
    case 0x01:
        return Kilobytes(2 * 1024);
    case 0x02:
        return Kilobytes(8 * 1024);
    case 0x03:
        return Kilobytes(32 * 1024);
    case 0x04:
        return Kilobytes(128 * 1024);
    case 0x05:
        return Kilobytes(64 * 1024);
    default:
        return Messages::CartridgeUnknown + Hex(header.ramSizeCode) + u')';
    }
}

} // namespace

CartridgeHeader ReadCartridgeHeader(QByteArrayView start)
{
    CartridgeHeader header;
    // Set before the length test, because the message for a short file quotes it.
    header.bytesRead = start.size();
    // Past this test every offset used below is in range, the highest being 0x14D.
    if (start.size() < CartridgeHeaderSize)
        return header;
    header.complete = true;
    const auto byte = [&](qsizetype at) { return static_cast<quint8>(start.at(at)); };

    const quint8 colour = byte(ColourFlag);
    header.colour = colour == 0xC0   ? ColourSupport::ColourOnly
                    : colour == 0x80 ? ColourSupport::Enhanced
                                     : ColourSupport::Original;
    // A Color cartridge's flag takes the title's last byte; NULs pad the title at its end.
    qsizetype end = header.colour == ColourSupport::Original ? TitleEnd : ColourFlag;
    // A title "ABC" padded with NULs ends at 0x137; one of NULs alone stops at TitleStart and
    // stays empty.
    while (end > TitleStart && byte(end - 1) == 0)
        --end;
    for (qsizetype at = TitleStart; at < end; ++at) {
        const quint8 c = byte(at);
        // One character for each byte, so a NUL inside the title shows as "?" instead of cutting
        // it short.
        header.title += c >= 0x20 && c < 0x7F ? QChar(char16_t(c)) : QChar(u'?');
    }

    header.superGameBoy = byte(SuperGameBoyFlag) == 0x03;
    header.type = byte(TypeByte);
    for (const auto &[type, name] : CartridgeTypes) {
        // A byte that the table lacks leaves typeName empty, which DescribeCartridge takes as the
        // sign of an unknown type.
        if (type == header.type)
            header.typeName = QString::fromLatin1(name);
    }
    // Follows from the wording in the table, so rewording an entry there can change this flag; an
    // unknown type gives false.
    header.keepsSaves = header.typeName.contains(u"BATTERY"_s);
    header.romSizeCode = byte(RomSizeByte);
    header.ramSizeCode = byte(RamSizeByte);

    // The boot ROM's own sum: x = x - byte - 1 over 0x134 to 0x14C, kept to a byte.
    quint8 sum = 0;
    // The arithmetic is done in int, and the cast wraps it back to a byte: 25 zero bytes give -25,
    // kept as 0xE7.
    for (qsizetype at = TitleStart; at < ChecksumByte; ++at)
        sum = static_cast<quint8>(sum - byte(at) - 1);
    // A mismatch does not fail the read; both sums are kept so that the description can show them
    // side by side.
    header.rightChecksum = sum;
    header.checksum = byte(ChecksumByte);
    return header;
}

QStringList DescribeCartridge(const CartridgeHeader &header)
{
    // A short file gets this one line only, since the other fields hold just their defaults.
    if (!header.complete)
        return {QString(Messages::CartridgeTooShort).arg(header.bytesRead).arg(CartridgeHeaderSize)};
    QStringList lines;
    lines << Messages::CartridgeTitle + (header.title.isEmpty() ? Messages::CartridgeNoTitle : header.title);
    switch (header.colour) {
    case ColourSupport::Original:
        lines << Messages::CartridgeOriginal;
        break;
    case ColourSupport::Enhanced:
        lines << Messages::CartridgeEnhanced;
        break;
    case ColourSupport::ColourOnly:
        lines << Messages::CartridgeColourOnly;
        break;
    }
    lines << (header.superGameBoy ? Messages::CartridgeSuperGameBoy : Messages::CartridgeNoSuperGameBoy);
    const QString type =
        header.typeName.isEmpty() ? Messages::CartridgeUnknown + Hex(header.type) + u')' : header.typeName;
    lines << Messages::CartridgeType + type +
                 (header.keepsSaves ? Messages::CartridgeKeepsSaves : Messages::CartridgeKeepsNoSaves);
    lines << Messages::CartridgeRom + RomSize(header.romSizeCode);
    lines << Messages::CartridgeRam + RamSize(header);
    if (header.checksumRight())
        lines << QString(Messages::CartridgeChecksumRight).arg(Hex(header.checksum));
    else
        lines
            << QString(Messages::CartridgeChecksumWrong).arg(Hex(header.checksum), Hex(header.rightChecksum));
    return lines;
}

} // namespace tarvello
