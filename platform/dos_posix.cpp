#include "dos.h"

#include "file_system.h"
#include "native_names.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (!pathExists(hostPath))
        return {};
    const QByteArray absolute = systemName(QDir::cleanPath(absolutePath(hostPath)));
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
    return textOfName(dosPath);
}

bool isDosProgram(const QString &programFile)
{
    const QByteArray path = systemName(programFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool dos = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const qsizetype dot = path.lastIndexOf('.');
        const qsizetype slash = path.lastIndexOf('/');
        if (dot > slash && dot > 0 && path.mid(dot + 1).toLower() == "com") {
            dos = true;
        } else {
            unsigned char header[64];
            const ssize_t got = ::pread(fd, header, sizeof header, 0);
            if (got >= 2 && header[0] == 'M' && header[1] == 'Z') {
                dos = true;
                // A Windows program keeps a DOS stub in front; the offset at 3Ch leads to its
                // "PE" header.
                if (got == sizeof header) {
                    const quint32 newHeader = quint32(header[0x3C]) | quint32(header[0x3D]) << 8
                                              | quint32(header[0x3E]) << 16 | quint32(header[0x3F]) << 24;
                    char signature[4];
                    if (::pread(fd, signature, sizeof signature, off_t(newHeader)) == 4
                        && QByteArrayView(signature, 4) == QByteArrayView("PE\0\0", 4))
                        dos = false;
                }
            }
        }
    }
    ::close(fd);
    return dos;
}

} // namespace tarvello::platform::dos
