// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// The entries of a host folder in the order Windows lists them, each with the name DOSBox gives
// it. DOSBox reads a folder in that order, with the names in the system's 8-bit code page, so
// every entry listed before another counts for its name. A folder that cannot be listed has none.
// With a name to look for, the listing ends at the first entry of that host name.
std::vector<ListedName> namesInFolder(const QString &folder, const QByteArray &until = {})
{
    std::vector<ListedName> listed;
    const QString pattern = folder + u'*';
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.utf16()), &data);
    if (search == INVALID_HANDLE_VALUE)
        return listed;
    FolderNames names;
    do {
        QByteArray hostName = dosBytes(QString::fromWCharArray(data.cFileName));
        QByteArray dosName = names.add(hostName);
        listed.push_back({std::move(hostName), std::move(dosName)});
        // Windows names are the same whatever the case they are written in.
        if (!until.isEmpty() && listed.back().host.compare(until, Qt::CaseInsensitive) == 0)
            break;
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return listed;
}

} // namespace

QByteArray dosBytes(QStringView text)
{
    return QStringEncoder(QStringConverter::System).encode(text);
}

QString dosText(QByteArrayView bytes)
{
    // A name that begins with the bytes of U+FEFF keeps them, as every other name keeps its bytes.
    return QStringDecoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom).decode(bytes);
}

QString pathOf(const QString &hostPath)
{
    if (hostPath.isEmpty() || !QFileInfo::exists(hostPath))
        return {};
    const QString absolute = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    // A path on no drive letter (a network share) keeps its host form, which checkPath refuses.
    if (absolute.size() < 2 || absolute.at(1) != u':')
        return QDir::toNativeSeparators(absolute);
    QString folder = absolute.left(2) + u'\\';
    QByteArray dosPath = dosBytes(absolute.left(2).toUpper());
    for (const QString &entry : absolute.mid(2).split(u'/', Qt::SkipEmptyParts)) {
        // A folder that cannot be listed leaves the name as it is, just as DOSBox then uses it.
        const QByteArray host = dosBytes(entry);
        const std::vector<ListedName> listed = namesInFolder(folder, host);
        const bool found = !listed.empty() && listed.back().host.compare(host, Qt::CaseInsensitive) == 0;
        dosPath += '\\' + (found ? listed.back().dos : host);
        folder += entry + u'\\';
    }
    if (dosPath.size() == 2)
        dosPath += '\\';
    return dosText(dosPath);
}

Outcome checkNaming(const QString &dosPath, const QString &dosBoxVersion)
{
    const bool onDrive = dosPath.size() >= 3 && dosPath.at(1) == u':' && dosPath.at(2) == u'\\';
    if (!onDrive)
        return {};
    const bool numberedAsKnown = numbersAsDosBox074(dosBoxVersion);
    QString folder = dosPath.left(3);
    for (const QByteArray &dosName : dosBytes(QStringView(dosPath).mid(3)).split('\\')) {
        if (dosName.isEmpty())
            continue;
        const std::vector<ListedName> listed = namesInFolder(folder);
        qsizetype count = 0;
        qsizetype index = -1;
        for (qsizetype i = 0; i < qsizetype(listed.size()); ++i) {
            if (listed[size_t(i)].dos == dosName && count++ == 0)
                index = i;
        }
        // A folder DOSBox cannot list keeps its host names, which checkPath looks at.
        if (count == 0)
            return {};
        const QString where = folder.size() > 3 ? folder.chopped(1) : folder;
        const QString name = dosText(dosName);
        if (count > 1)
            return sharedNameError(name, count, where);
        if (!numberedAsKnown && dependsOnNumbering(listed, index))
            return numberingError(name, where, dosBoxVersion);
        folder += dosText(listed[size_t(index)].host) + u'\\';
    }
    return {};
}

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

QString hostRootOf(QChar drive)
{
    return drive + u":\\"_s;
}

} // namespace tarvello::platform::dos
