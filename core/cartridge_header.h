// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tarvello {

/// How many bytes of a cartridge file its header takes up: everything up to 0x150.
inline constexpr qsizetype CartridgeHeaderSize = 0x150;

/// Which Game Boys a cartridge runs on, by its byte 0x143.
enum class ColourSupport {
    Original,   // any other value: made for the original Game Boy
    Enhanced,   // 0x80: runs on both, with colours on a Game Boy Color
    ColourOnly, // 0xC0: needs a Game Boy Color
};

/// What the header of a cartridge file says about it.
struct CartridgeHeader
{
    /// False when the file is too short to hold a header; the rest is then empty.
    bool complete = false;
    qsizetype bytesRead = 0;

    QString title; // 0x134 to 0x143, printable ASCII, without the trailing NULs
    ColourSupport colour = ColourSupport::Original;
    bool superGameBoy = false; // 0x146 = 0x03
    quint8 type = 0;           // 0x147
    QString typeName;          // "MBC1+RAM+BATTERY"; empty for a type that no cartridge has
    bool keepsSaves = false;   // a battery keeps its RAM
    quint8 romSizeCode = 0;    // 0x148
    quint8 ramSizeCode = 0;    // 0x149
    quint8 checksum = 0;       // 0x14D, as stored
    quint8 rightChecksum = 0;  // as worked out over 0x134 to 0x14C

    bool checksumRight() const { return checksum == rightChecksum; }
};

/// Reads the header from the first bytes of a cartridge file (CartridgeHeaderSize of them, or
/// all there are of a shorter file).
CartridgeHeader ReadCartridgeHeader(QByteArrayView start);

/// The header's facts as lines for the user to read, the same in a tool tip and in the
/// cartridge information window.
QStringList DescribeCartridge(const CartridgeHeader &header);

} // namespace tarvello
