#include "dos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// The DOS name of one entry of a host folder: DOSBox names the entries in the order the folder
// lists them, so every entry listed before this one counts. A folder that cannot be listed
// leaves the name as it is, just as DOSBox then uses it.
QByteArray nameInFolder(const QByteArray &folder, const QByteArray &entry)
{
    DIR *listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return entry;
    FolderNames names;
    QByteArray found = entry;
    while (const dirent *next = ::readdir(listing)) {
        const QByteArrayView hostName(next->d_name);
        const QByteArray dosName = names.add(hostName);
        if (hostName == entry) {
            found = dosName;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

} // namespace

QString pathOf(const QString &hostPath)
{
    if (hostPath.isEmpty() || !QFileInfo::exists(hostPath))
        return {};
    const QByteArray absolute = QFile::encodeName(QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath()));
    QByteArray folder = "/";
    QByteArray dosPath = "C:";
    for (const QByteArray &entry : absolute.split('/')) {
        if (entry.isEmpty())
            continue;
        dosPath += '\\' + nameInFolder(folder, entry);
        folder += (folder.endsWith('/') ? QByteArray() : QByteArray("/")) + entry;
    }
    if (dosPath == "C:")
        dosPath += '\\';
    return QFile::decodeName(dosPath);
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

} // namespace tarvello::platform::dos
