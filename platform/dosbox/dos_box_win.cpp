// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_box.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

bool isDosProgram(const QString &programFile)
{
    const QFileInfo info(programFile);
    if (!info.isFile())
        return false;
    if (info.suffix().compare(u"com"_s, Qt::CaseInsensitive) == 0)
        return true;
    QFile file(programFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(64);
    if (!header.startsWith("MZ"))
        return false;
    if (header.size() < 64)
        return true;
    // A Windows program keeps a DOS stub in front; the offset at 3Ch leads to its "PE" header.
    const auto byteAt = [&header](int i) { return quint32(quint8(header.at(i))); };
    const quint32 newHeader = byteAt(0x3C) | byteAt(0x3D) << 8 | byteAt(0x3E) << 16 | byteAt(0x3F) << 24;
    if (!file.seek(qint64(newHeader)))
        return true;
    return file.read(4) != QByteArray("PE\0\0", 4);
}

} // namespace tarvello::platform::dos
