// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include <QRandomGenerator>

#include "platform/descriptor_posix.h"
#include "platform/dosbox/dos_box.h"
#include "platform/dosbox/dos_paths.h"
#include "platform/file_system_system.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

using posix::Descriptor;
using posix::writeAll;

Outcome fileError(int code)
{
    return runTimeErrorFromSystem(code, ErrorSubject::File);
}

// Why a file is not written, beside the number that the handlers know.
constexpr const char *kLinkNotYours = "Permission denied (a symbolic link that is not yours)";
constexpr const char *kTargetNotYours = "Permission denied (a symbolic link to a file that is not yours)";
constexpr const char *kFileNotYours = "Permission denied (a file that is not yours)";
constexpr const char *kFolderNotYours = "Permission denied (a folder that is not yours)";
constexpr const char *kHardLinked = "Permission denied (a file with more than one hard link)";
constexpr const char *kNotAFile = "Path/File access error (not a regular file)";
constexpr int kMostLinks = 40; // as many as the system itself follows

#ifdef O_PATH
constexpr int kLookOnly = O_PATH; // a folder held to find names in, never read
#else
constexpr int kLookOnly = O_RDONLY;
#endif

RunTimeError refused(int number, const char *why)
{
    return RunTimeError{number, QString::fromLatin1(why)};
}

/// Where a write goes: the folder that holds the file, held open so that what was checked is
/// what is written, and the file's name in it.
struct WritePlace
{
    Descriptor folder;
    QByteArray name;
    bool exists = false;
    bool throughLink = false; // the name was reached through a symbolic link
    struct stat file
    {
    };
};

QList<QByteArray> componentsOf(const QByteArray &path)
{
    QList<QByteArray> parts = path.split('/');
    parts.removeAll(QByteArray());
    return parts;
}

/// Walks the path one name at a time from an open folder, as the system would, and stops at the
/// last name. A symbolic link anywhere on the way is followed only where it belongs to the user
/// running Tarvello or to root (the system's own links), so that nobody who can write a folder
/// on the way makes the user write a file of theirs.
Outcome findWritePlace(const QByteArray &path, WritePlace &place)
{
    const uid_t user = ::geteuid();
    Descriptor folder(::open(path.startsWith('/') ? "/" : ".", kLookOnly | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
    QList<QByteArray> left = componentsOf(path);
    if (left.isEmpty())
        return fileError(EISDIR);
    int links = 0;
    bool lastThroughLink = false;
    while (!left.isEmpty()) {
        const QByteArray name = left.takeFirst();
        const bool last = left.isEmpty();
        if (name == ".")
            continue;
        struct stat st
        {
        };
        if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int code = errno;
            if (!last)
                return runTimeErrorFromSystem(code, ErrorSubject::Folder);
            if (code != ENOENT)
                return fileError(code);
            if (lastThroughLink) // a link that leads nowhere makes no file at its end
                return refused(ErrorNumber::PathFileAccessError, kNotAFile);
            place.folder = std::move(folder);
            place.name = name;
            place.exists = false;
            return {};
        }
        if (S_ISLNK(st.st_mode)) {
            if (st.st_uid != user && st.st_uid != 0)
                return refused(ErrorNumber::PermissionDenied, kLinkNotYours);
            if (++links > kMostLinks)
                return refused(ErrorNumber::PathFileAccessError, kNotAFile);
            QByteArray target(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t length = ::readlinkat(folder.get(), name.constData(), target.data(),
                                                static_cast<size_t>(target.size()));
            if (length < 0)
                return fileError(errno);
            if (length >= target.size() || length == 0) // changed while it was read
                return refused(ErrorNumber::PathFileAccessError, kNotAFile);
            target.truncate(length);
            if (target.startsWith('/')) {
                folder.reset(::open("/", kLookOnly | O_DIRECTORY | O_CLOEXEC));
                if (!folder.valid())
                    return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
            }
            left = componentsOf(target) + left;
            if (last)
                lastThroughLink = true;
            if (left.isEmpty()) // a link to "/" itself
                return fileError(EISDIR);
            continue;
        }
        if (last) {
            place.folder = std::move(folder);
            place.name = name;
            place.exists = true;
            place.throughLink = lastThroughLink;
            place.file = st;
            return {};
        }
        if (!S_ISDIR(st.st_mode))
            return runTimeErrorFromSystem(ENOTDIR, ErrorSubject::Folder);
        Descriptor next(
            ::openat(folder.get(), name.constData(), kLookOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
        folder = std::move(next);
    }
    return fileError(EISDIR); // the path ends in "." or ".."
}

/// Whether the file found may be written by the user running Tarvello: a regular file of their
/// own with no other hard link (root writes only root's own), or a new file in a folder of theirs.
Outcome checkOwnFile(const WritePlace &place)
{
    const uid_t user = ::geteuid();
    if (!place.exists) {
        struct stat folder
        {
        };
        if (::fstat(place.folder.get(), &folder) != 0)
            return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
        if (folder.st_uid != user)
            return refused(ErrorNumber::PermissionDenied, kFolderNotYours);
        return {};
    }
    const struct stat &st = place.file;
    if (S_ISDIR(st.st_mode))
        return fileError(EISDIR);
    if (!S_ISREG(st.st_mode))
        return refused(ErrorNumber::PathFileAccessError, kNotAFile);
    if (st.st_uid != user)
        return refused(ErrorNumber::PermissionDenied, place.throughLink ? kTargetNotYours : kFileNotYours);
    // Another name for the same file may sit anywhere, where the file means something else.
    if (st.st_nlink > 1)
        return refused(ErrorNumber::PermissionDenied, kHardLinked);
    return {};
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Rewrites the regular file where it is (emptied, then written), as long as what was opened is
/// the file that was checked. A failure half-way leaves the file short, and is told.
Outcome writeInPlace(const WritePlace &place, const QByteArray &data)
{
    const Descriptor file(::openat(place.folder.get(), place.name.constData(),
                                   O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) // a link that took the file's place since is not followed
        return errno == ELOOP ? refused(ErrorNumber::PathFileAccessError, kNotAFile) : fileError(errno);
    struct stat st
    {
    };
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(st, place.file))
        return refused(ErrorNumber::PathFileAccessError, kNotAFile);
    if (st.st_uid != ::geteuid() || st.st_nlink > 1)
        return refused(ErrorNumber::PermissionDenied, st.st_nlink > 1 ? kHardLinked : kFileNotYours);
    if (::ftruncate(file.get(), 0) != 0 || !writeAll(file.get(), data) || ::fsync(file.get()) != 0)
        return fileError(errno);
    return {};
}

/// A temporary file beside the target that is removed again unless it was renamed over it.
class SideFile
{
public:
    explicit SideFile(int folder) : m_folder(folder) {}
    ~SideFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    SideFile(const SideFile &) = delete;
    SideFile &operator=(const SideFile &) = delete;

    int create(const QByteArray &baseName)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate =
                '.' + baseName + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            // 0666 lets the umask decide, as for any new file the user makes.
            m_fd = ::openat(m_folder, candidate.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_name = candidate;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }

    int closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    void release() { m_name.clear(); }

private:
    int m_folder;
    int m_fd = -1;
    QByteArray m_name;
};

/// Puts the new file in the folder's entry, never where a link leads, and only while the entry
/// is what was checked: exchanged with the old file, which is looked at once it is out and put
/// back when it is not the one checked (a new file goes only where nothing is). Where the file
/// system cannot exchange, the look comes just before a rename.
Outcome swapIn(int folder, SideFile &side, const WritePlace &place)
{
    const char *from = side.name().constData(), *to = place.name.constData();
    struct stat now
    {
    };
    if (place.exists && ::renameat2(folder, from, folder, to, RENAME_EXCHANGE) == 0) {
        if (::fstatat(folder, from, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, place.file))
            return {}; // the old file, now under the side name, goes with it
        ::renameat2(folder, from, folder, to, RENAME_EXCHANGE);
        // The new file goes again, or, should yet another swap have come in between, a file of
        // the user's own with no other name that came back; anything else is left, not lost.
        struct stat fresh
        {
        };
        const bool own = ::fstatat(folder, from, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                         ::fstat(side.fd(), &fresh) == 0 &&
                         (sameFile(now, fresh) ||
                          (S_ISREG(now.st_mode) && now.st_uid == ::geteuid() && now.st_nlink == 1));
        if (!own)
            side.release();
        return refused(ErrorNumber::PathFileAccessError, kNotAFile);
    }
    if (!place.exists && ::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
        side.release();
        return {};
    }
    if (errno == EEXIST)
        return refused(ErrorNumber::PathFileAccessError, kNotAFile);
    if (errno != EINVAL && errno != ENOSYS)
        return fileError(errno);
    const bool there = ::fstatat(folder, to, &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (there != place.exists || (there && !sameFile(now, place.file)))
        return refused(ErrorNumber::PathFileAccessError, kNotAFile);
    if (::renameat(folder, from, folder, to) != 0)
        return fileError(errno);
    side.release();
    return {};
}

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

bool system::pathExistsNow(const QString &path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(systemName(path).constData(), &st) == 0;
}

PathKind system::pathKindNow(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(systemName(path).constData(), &st) != 0)
        return PathKind::Missing;
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    return S_ISREG(st.st_mode) ? PathKind::File : PathKind::Other;
}

bool isPathSeparator(QChar c)
{
    return c == u'/';
}

Outcome system::changeDirectoryNow(const QString &folder)
{
    if (::chdir(systemName(folder).constData()) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::Folder);
    return {};
}

ProgramKind system::programKindNow(const QString &programFile)
{
    return dos::isDosProgram(programFile) ? ProgramKind::Dos : ProgramKind::Native;
}

QString system::shortPathNow(const QString &path)
{
    // Linux has no 8.3 names: an existing path is already one a native program can open.
    if (!pathExistsNow(path))
        return {};
    return path;
}

Outcome checkShortPath(const QString &shortPath, ProgramKind kind)
{
    if (kind == ProgramKind::Native || shortPath.isEmpty())
        return {};
    return dos::checkPath(shortPath);
}

Outcome system::writeTextFileNow(const QString &path, const QStringList &lines)
{
    // Paths in the lines keep the exact bytes of their names, as the file name itself does.
    QByteArray data;
    for (const QString &line : lines) {
        data += systemName(line);
        data += "\r\n";
    }

    WritePlace place;
    if (Outcome found = findWritePlace(systemName(path), place); !found)
        return found;
    if (Outcome own = checkOwnFile(place); !own)
        return own;
    const int folder = place.folder.get();
    // A write-protected file is the user's decision; replacing it by a rename would override it.
    if (place.exists && ::faccessat(folder, place.name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
        return fileError(errno);

    SideFile side(folder);
    if (const int code = side.create(place.name)) {
        // A folder where no new file can be made still lets its writable file be rewritten.
        if (place.exists && (code == EACCES || code == EPERM)) {
            if (volumeCallGivenUp())
                return runTimeError(ErrorNumber::DeviceUnavailable);
            return writeInPlace(place, data);
        }
        return fileError(code);
    }
    if (!writeAll(side.fd(), data) || ::fsync(side.fd()) != 0)
        return fileError(errno);
    if (place.exists)
        ::fchmod(side.fd(), place.file.st_mode & 07777);
    // A wait given up has been told as a volume that does not answer: the old file stays.
    if (volumeCallGivenUp())
        return runTimeError(ErrorNumber::DeviceUnavailable);
    if (Outcome swapped = swapIn(folder, side, place); !swapped)
        return swapped;
    side.closeFile(); // flushed before the swap, so nothing that was asked for is lost here

    // Make the rename itself durable; a failure here loses nothing that was asked for.
    const Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.valid())
        ::fsync(readable.get());
    return {};
}

} // namespace tarvello::platform
