// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <QRandomGenerator>

#include "platform/dos.h"
#include "platform/native_names.h"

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

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// Why a file is not written, beside the number that the handlers know.
constexpr const char *kLinkNotYours = "Permission denied (a symbolic link that is not yours)";
constexpr const char *kTargetNotYours = "Permission denied (a symbolic link to a file that is not yours)";
constexpr const char *kNotAFile = "Path/File access error (not a regular file)";
constexpr int kMostLinks = 40; // as many as the system itself follows

/// The file that a write to the path writes: the path itself, or for a symbolic link the
/// regular file it leads to. A link is followed only where every link on the way and the file
/// at its end belong to the user running Tarvello (the rule the kernel keeps for links in
/// shared folders), so nobody who can only write the folder makes the user overwrite a file of
/// theirs. Anything else than a regular file (a device, FIFO or socket) is never replaced.
Outcome fileToWrite(const QByteArray &path, QByteArray &target)
{
    const uid_t user = ::geteuid();
    QByteArray at = path;
    int links = 0;
    struct stat st
    {
    };
    for (;; ++links) {
        if (::lstat(at.constData(), &st) != 0) {
            if (links > 0) // a link that leads nowhere makes no file at its end
                return RunTimeError{ErrorNumber::PathFileAccessError, QString::fromLatin1(kNotAFile)};
            if (errno != ENOENT)
                return fileError(errno);
            target = at; // a new file
            return {};
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (st.st_uid != user)
            return RunTimeError{ErrorNumber::PermissionDenied, QString::fromLatin1(kLinkNotYours)};
        if (links == kMostLinks)
            return RunTimeError{ErrorNumber::PathFileAccessError, QString::fromLatin1(kNotAFile)};
        QByteArray next(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(at.constData(), next.data(), static_cast<size_t>(next.size()));
        if (length < 0)
            return fileError(errno);
        if (length >= next.size()) // changed while it was read
            return RunTimeError{ErrorNumber::PathFileAccessError, QString::fromLatin1(kNotAFile)};
        next.truncate(length);
        at = next.startsWith('/') ? next : folderOf(at) + '/' + next;
    }
    if (S_ISDIR(st.st_mode))
        return fileError(EISDIR);
    if (!S_ISREG(st.st_mode))
        return RunTimeError{ErrorNumber::PathFileAccessError, QString::fromLatin1(kNotAFile)};
    if (links > 0 && st.st_uid != user)
        return RunTimeError{ErrorNumber::PermissionDenied, QString::fromLatin1(kTargetNotYours)};
    target = at;
    return {};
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

/// Rewrites the regular file where it is (emptied, then written), as long as it still is the
/// file that was looked at. A failure half-way leaves the file short, and is told.
Outcome writeInPlace(const QByteArray &target, const struct stat &expected, const QByteArray &data)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fileError(errno);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != expected.st_dev ||
        st.st_ino != expected.st_ino) {
        ::close(fd);
        return RunTimeError{ErrorNumber::PathFileAccessError, QString::fromLatin1(kNotAFile)};
    }
    if (::ftruncate(fd, 0) != 0 || !writeAll(fd, data) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return fileError(code);
    }
    if (::close(fd) != 0)
        return fileError(errno);
    return {};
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
            const QByteArray candidate = folder + '/' + '.' + baseName + '.' +
                                         QByteArray::number(QRandomGenerator::global()->generate(), 36);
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

QString currentFolder()
{
    // getcwd with a buffer that grows: a current folder may be deeper than PATH_MAX.
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    while (::getcwd(buffer.data(), static_cast<size_t>(buffer.size())) == nullptr) {
        if (errno != ERANGE)
            return QString();
        buffer.resize(buffer.size() * 2);
    }
    return textOfName(QByteArrayView(buffer.constData()));
}

QString absolutePath(const QString &path)
{
    // QDir's absolutePath goes through the system's encoding, which would lose the bytes of a
    // name that is not UTF-8.
    return path.startsWith(u'/') ? path : currentFolder() + u'/' + path;
}

bool pathExists(const QString &path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(systemName(path).constData(), &st) == 0;
}

bool isPathSeparator(QChar c)
{
    return c == u'/';
}

Outcome changeDirectory(const QString &folder)
{
    if (::chdir(systemName(folder).constData()) != 0)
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
    if (!pathExists(path))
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
    // Paths in the lines keep the exact bytes of their names, as the file name itself does.
    QByteArray data;
    for (const QString &line : lines) {
        data += systemName(line);
        data += "\r\n";
    }

    QByteArray target;
    if (Outcome found = fileToWrite(systemName(path), target); !found)
        return found;
    const QByteArray folder = folderOf(target);

    struct stat folderStat
    {
    };
    if (::stat(folder.constData(), &folderStat) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
    if (!S_ISDIR(folderStat.st_mode))
        return runTimeErrorFromSystem(ENOTDIR, ErrorSubject::Folder);

    struct stat targetStat
    {
    };
    const bool targetExists = ::lstat(target.constData(), &targetStat) == 0;
    if (targetExists) {
        // A write-protected file is the user's decision; replacing it by a rename would override it.
        if (::access(target.constData(), W_OK) != 0)
            return fileError(errno);
    }

    SideFile side;
    const qsizetype slash = target.lastIndexOf('/');
    if (const int code = side.create(folder, slash < 0 ? target : target.mid(slash + 1))) {
        // A folder where no new file can be made still lets its writable file be rewritten.
        if (targetExists && (code == EACCES || code == EPERM))
            return writeInPlace(target, targetStat, data);
        return fileError(code);
    }
    if (!writeAll(side.fd(), data) || ::fsync(side.fd()) != 0)
        return fileError(errno);
    if (targetExists)
        ::fchmod(side.fd(), targetStat.st_mode & 07777);
    if (const int code = side.closeFile())
        return fileError(code);
    // The rename replaces the folder's entry, never what a link put there since would lead to.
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
