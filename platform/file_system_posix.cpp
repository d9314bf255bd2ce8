#include "file_system.h"

#include "dos.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

Outcome fileError(int code)
{
    return runTimeErrorFromSystem(code, ErrorSubject::File);
}

// A symbolic link is written through to its target, as an editor would, so the link survives.
QByteArray resolvedTarget(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) == nullptr)
        return path;
    return QByteArray(resolved);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

/// A temporary file beside the target that is removed again unless it was renamed over it.
class SideFile
{
public:
    ~SideFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }

    int create(const QByteArray &folder, const QByteArray &baseName)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = folder + '/' + '.' + baseName + '.'
                                         + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            // 0666 lets the umask decide, as for any new file the user makes.
            m_fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_path = candidate;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }

    int closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    void release() { m_path.clear(); }

private:
    int m_fd = -1;
    QByteArray m_path;
};

} // namespace

QChar pathSeparator()
{
    return u'/';
}

bool isPathSeparator(QChar c)
{
    return c == u'/';
}

Outcome changeDirectory(const QString &folder)
{
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
    return {};
}

ProgramKind programKind(const QString &programFile)
{
    return dos::isDosProgram(programFile) ? ProgramKind::Dos : ProgramKind::Native;
}

QString shortPath(const QString &path, ProgramKind kind)
{
    if (kind == ProgramKind::Dos)
        return dos::pathOf(path);
    // Linux has no 8.3 names: an existing path is already one a native program can open.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path;
}

Outcome checkShortPath(const QString &shortPath, ProgramKind kind)
{
    if (kind == ProgramKind::Native || shortPath.isEmpty())
        return {};
    return dos::checkPath(shortPath);
}

Outcome writeTextFile(const QString &path, const QStringList &lines)
{
    QStringEncoder encoder(QStringConverter::System);
    QByteArray data;
    for (const QString &line : lines) {
        data += encoder.encode(line);
        data += "\r\n";
    }

    const QByteArray target = resolvedTarget(QFile::encodeName(path));
    const QByteArray folder = folderOf(target);

    struct stat folderStat {};
    if (::stat(folder.constData(), &folderStat) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
    if (!S_ISDIR(folderStat.st_mode))
        return runTimeErrorFromSystem(ENOTDIR, ErrorSubject::Folder);

    struct stat targetStat {};
    const bool targetExists = ::stat(target.constData(), &targetStat) == 0;
    if (targetExists) {
        if (S_ISDIR(targetStat.st_mode))
            return fileError(EISDIR);
        // A write-protected file is the user's decision; replacing it by a rename would override it.
        if (::access(target.constData(), W_OK) != 0)
            return fileError(errno);
    }

    SideFile side;
    const qsizetype slash = target.lastIndexOf('/');
    if (const int code = side.create(folder, slash < 0 ? target : target.mid(slash + 1)))
        return fileError(code);
    if (!writeAll(side.fd(), data) || ::fsync(side.fd()) != 0)
        return fileError(errno);
    if (targetExists)
        ::fchmod(side.fd(), targetStat.st_mode & 07777);
    if (const int code = side.closeFile())
        return fileError(code);
    if (::rename(side.path().constData(), target.constData()) != 0)
        return fileError(errno);
    side.release();

    // Make the rename itself durable; a failure here loses nothing that was asked for.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

} // namespace tarvello::platform
