#include "dos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// The DOS name of one entry of a host folder. DOSBox reads a folder in the order Windows lists
// it, with the names in the system's 8-bit code page, so every entry listed before this one
// counts. A folder that cannot be listed leaves the name as it is, just as DOSBox then uses it.
QByteArray nameInFolder(const QString &folder, const QByteArray &entry)
{
    const QString pattern = folder + u'*';
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.utf16()), &data);
    if (search == INVALID_HANDLE_VALUE)
        return entry;
    QStringEncoder encoder(QStringConverter::System);
    FolderNames names;
    QByteArray found = entry;
    do {
        const QByteArray hostName = encoder.encode(QString::fromWCharArray(data.cFileName));
        const QByteArray dosName = names.add(hostName);
        // Windows names are the same whatever the case they are written in.
        if (hostName.compare(entry, Qt::CaseInsensitive) == 0) {
            found = dosName;
            break;
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
}

} // namespace

QString pathOf(const QString &hostPath)
{
    if (hostPath.isEmpty() || !QFileInfo::exists(hostPath))
        return {};
    const QString absolute = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    // A path on no drive letter (a network share) keeps its host form, which checkPath refuses.
    if (absolute.size() < 2 || absolute.at(1) != u':')
        return QDir::toNativeSeparators(absolute);
    QStringEncoder encoder(QStringConverter::System);
    QString folder = absolute.left(2) + u'\\';
    QByteArray dosPath = encoder.encode(absolute.left(2).toUpper());
    for (const QString &entry : absolute.mid(2).split(u'/', Qt::SkipEmptyParts)) {
        dosPath += '\\' + nameInFolder(folder, encoder.encode(entry));
        folder += entry + u'\\';
    }
    if (dosPath.size() == 2)
        dosPath += '\\';
    return QStringDecoder(QStringConverter::System).decode(dosPath);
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
