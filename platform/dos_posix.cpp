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
        const QByteArray hostName(next->d_name);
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

QString hostRootOf(QChar)
{
    return u"/"_s;
}

} // namespace tarvello::platform::dos
