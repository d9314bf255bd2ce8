#include "dos.h"

#include "file_system.h"
#include "native_names.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// How many entries of a folder DOSBox gives one DOS name, as pathOf found it reading the whole
// folder, so that the launch's check need not read it again while the folder is unchanged.
struct FolderVerdict
{
    QByteArray folder;
    QByteArray dosName;
    QByteArray host; // the entry pathOf named
    qsizetype count = 0;
    struct stat seen{};
};

bool sameFolder(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QMutex verdictGuard;
std::deque<FolderVerdict> verdicts; // the latest last

void keepVerdict(FolderVerdict verdict)
{
    const QMutexLocker locked(&verdictGuard);
    verdicts.push_back(std::move(verdict));
    if (verdicts.size() > 32)
        verdicts.pop_front();
}

std::optional<FolderVerdict> knownVerdict(const QByteArray &folder, const QByteArray &dosName)
{
    struct stat now{};
    if (::stat(folder.constData(), &now) != 0)
        return std::nullopt;
    const QMutexLocker locked(&verdictGuard);
    for (auto verdict = verdicts.crbegin(); verdict != verdicts.crend(); ++verdict) {
        if (verdict->folder == folder && verdict->dosName == dosName && sameFolder(verdict->seen, now))
            return *verdict;
    }
    return std::nullopt;
}

// The DOS name of one entry of a host folder: DOSBox names the entries in the order the folder
// lists them, so every entry listed before this one counts. A folder that cannot be listed
// leaves the name as it is, just as DOSBox then uses it. The folder is read to its end, to know
// whether DOSBox gives the same name to another entry too.
QByteArray nameInFolder(const QByteArray &folder, const QByteArray &entry)
{
    FolderVerdict verdict{folder, entry, entry};
    const bool seen = ::stat(folder.constData(), &verdict.seen) == 0;
    DIR *listing = seen ? ::opendir(folder.constData()) : nullptr;
    if (listing == nullptr)
        return entry;
    FolderNames names;
    std::vector<QByteArray> before; // the names given before the entry's
    bool found = false;
    while (const dirent *next = ::readdir(listing)) {
        const QByteArrayView hostName(next->d_name);
        QByteArray dosName = names.add(hostName);
        if (found) {
            verdict.count += dosName == verdict.dosName;
        } else if (hostName == entry) {
            found = true;
            verdict.dosName = dosName;
            verdict.count = 1 + std::count(before.begin(), before.end(), dosName);
        } else {
            before.push_back(std::move(dosName));
        }
    }
    ::closedir(listing);
    if (!found)
        return entry;
    keepVerdict(verdict);
    return verdict.dosName;
}

// The entries of a host folder that DOSBox names so, the first one's host name, and, when asked
// for, every entry with its DOS name in the order the folder lists them. A folder that cannot be
// listed has none.
struct Named
{
    qsizetype count = 0;
    qsizetype index = -1; // of the first one among all
    QByteArray host;
    std::vector<ListedName> all;
};

Named entriesNamed(const QByteArray &folder, const QByteArray &dosName, bool keepAll)
{
    Named named;
    DIR *listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return named;
    FolderNames names;
    qsizetype index = 0;
    for (const dirent *next = ::readdir(listing); next != nullptr; next = ::readdir(listing), ++index) {
        const QByteArrayView hostName(next->d_name);
        const QByteArray given = names.add(hostName);
        if (keepAll)
            named.all.push_back({hostName.toByteArray(), given});
        if (given == dosName && named.count++ == 0) {
            named.index = index;
            named.host = hostName.toByteArray();
        }
    }
    ::closedir(listing);
    return named;
}

} // namespace

QByteArray dosBytes(QStringView text)
{
    return systemName(text);
}

QString dosText(QByteArrayView bytes)
{
    return textOfName(bytes);
}

Outcome checkNaming(const QString &dosPath, const QString &dosBoxVersion)
{
    if (!dosPath.startsWith(u"C:\\"_s))
        return {};
    QByteArray folder = "/";
    for (const QByteArray &dosName : systemName(dosPath.mid(3)).split('\\')) {
        if (dosName.isEmpty())
            continue;
        const bool numberedAsKnown = numbersAsDosBox074(dosBoxVersion);
        Named named;
        if (const std::optional<FolderVerdict> known = numberedAsKnown ? knownVerdict(folder, dosName) : std::nullopt)
            named = {known->count, -1, known->host, {}};
        else
            named = entriesNamed(folder, dosName, !numberedAsKnown);
        // A folder DOSBox cannot list keeps its host names, which checkPath looks at.
        if (named.count == 0)
            return {};
        const QString where = textOfName(folder);
        const QString name = textOfName(dosName);
        if (named.count > 1)
            return sharedNameError(name, named.count, where);
        if (!numberedAsKnown && dependsOnNumbering(named.all, named.index))
            return numberingError(name, where, dosBoxVersion);
        folder += (folder.endsWith('/') ? QByteArray() : QByteArray("/")) + named.host;
    }
    return {};
}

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

QString hostRootOf(QChar)
{
    return u"/"_s;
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
