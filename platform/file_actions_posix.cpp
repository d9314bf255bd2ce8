// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <optional>

#include <QDateTime>

#include "platform/file_actions_system.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/process.h"
#include "platform/volume_calls_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

RunTimeError noTrash()
{
    return runTimeError(ErrorNumber::PathFileAccessError);
}

/// A trash folder with its "files" and "info", and for a trash at the top of another volume
/// than the home's, that volume's mount point, which the paths it keeps are relative to.
struct Trash
{
    QByteArray folder;
    QByteArray relativeTo;
};

bool isFolderOfOwn(const QByteArray &path, bool sticky = false)
{
    struct stat st
    {
    };
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (!sticky || (st.st_mode & S_ISVTX)) && (sticky || st.st_uid == ::getuid());
}

// The folder with its two subfolders, made where missing, only the user's own.
bool makeTrash(const QByteArray &folder)
{
    for (const QByteArray &part : {folder, folder + "/files", folder + "/info"}) {
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (!isFolderOfOwn(part))
            return false;
    }
    return true;
}

bool makeFolders(const QByteArray &path)
{
    for (qsizetype at = path.indexOf('/', 1); at > 0; at = path.indexOf('/', at + 1)) {
        if (::mkdir(path.left(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// The desktop's trash for a file on the device: the home trash under the user's data folder
// when the file is on its volume, else a trash at the top of the file's own volume (a shared
// ".Trash" with a folder of the user's, or the user's ".Trash-UID"). Files never cross volumes.
std::optional<Trash> trashFor(const QByteArray &file, dev_t device)
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.startsWith('/'))
        dataHome = qgetenv("HOME") + "/.local/share";
    if (!dataHome.startsWith('/'))
        return std::nullopt;
    struct stat st
    {
    };
    if (::stat(dataHome.constData(), &st) != 0 &&
        (!makeFolders(dataHome) || ::stat(dataHome.constData(), &st) != 0))
        return std::nullopt;
    if (st.st_dev == device) {
        if (!makeTrash(dataHome + "/Trash"))
            return std::nullopt;
        return Trash{dataHome + "/Trash", {}};
    }
    const QByteArray top = systemName(system::volumeOf(textOfName(file)));
    if (top.isEmpty())
        return std::nullopt;
    const QByteArray uid = QByteArray::number(quint64(::getuid()));
    const QByteArray base = top.endsWith('/') ? top : top + '/';
    if (isFolderOfOwn(base + ".Trash", true) && makeTrash(base + ".Trash/" + uid))
        return Trash{base + ".Trash/" + uid, top};
    if (makeTrash(base + ".Trash-" + uid))
        return Trash{base + ".Trash-" + uid, top};
    return std::nullopt;
}

// "Tetris.gb" as the second of its name: "Tetris.2.gb".
QByteArray numbered(const QByteArray &name, int number)
{
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray count = '.' + QByteArray::number(number);
    return dot > 0 ? name.left(dot) + count + name.mid(dot) : name + count;
}

} // namespace

namespace system {

Result<QByteArray> readFileStartNow(const QString &path, qsizetype bytes)
{
    // Without blocking: a FIFO put in the file's place must not hold the call up for good.
    const int fd = ::open(systemName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::File);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return runTimeError(ErrorNumber::PathFileAccessError);
    }
    QByteArray start(bytes, '\0');
    qsizetype got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(fd, start.data() + got, static_cast<size_t>(bytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return runTimeErrorFromSystem(code, ErrorSubject::File);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    start.truncate(got);
    return start;
}

Outcome moveToTrashNow(const QString &path)
{
    const QByteArray file = systemName(absolutePath(path));
    struct stat st
    {
    };
    // The entry itself: a link goes to the trash as the link, as a delete removes the link.
    if (::lstat(file.constData(), &st) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::File);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return noTrash();
    const std::optional<Trash> trash = trashFor(file, st.st_dev);
    if (!trash)
        return noTrash();

    // The name in the trash: the file's own, numbered where the trash holds one of that name.
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray name = file.mid(slash + 1);
    const QByteArray &top = trash->relativeTo;
    const QByteArray location = top.isEmpty() ? file : file.mid(top.size() + (top.endsWith('/') ? 0 : 1));
    const QByteArray info = "[Trash Info]\nPath=" + location.toPercentEncoding("/") + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + "\n";
    for (int number = 1; number < 1000; ++number) {
        const QByteArray trashName = number == 1 ? name : numbered(name, number);
        const QByteArray infoFile = trash->folder + "/info/" + trashName + ".trashinfo";
        const int fd =
            ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return noTrash();
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == ssize_t(info.size());
        if (::close(fd) != 0 || !written) {
            ::unlink(infoFile.constData());
            return noTrash();
        }
        const QByteArray trashed = trash->folder + "/files/" + trashName;
        // Never over a file the trash already holds under that name.
        if (::linkat(AT_FDCWD, file.constData(), AT_FDCWD, trashed.constData(), 0) == 0) {
            if (::unlink(file.constData()) == 0)
                return {};
            ::unlink(trashed.constData());
        } else if (errno == EEXIST) {
            ::unlink(infoFile.constData());
            continue;
        } else if (::access(trashed.constData(), F_OK) != 0 &&
                   ::rename(file.constData(), trashed.constData()) == 0) {
            return {}; // a file system without hard links
        }
        ::unlink(infoFile.constData());
        return noTrash();
    }
    return noTrash();
}

} // namespace system

namespace {

// The desktop's own opener shows a folder in its file manager.
Outcome openWithDesktop(const QString &folder)
{
    const QString opener = findOnSearchPath(u"xdg-open"_s);
    if (opener.isEmpty())
        return RunTimeError{ErrorNumber::FileNotFound, u"File not found: no file manager (xdg-open)"_s};
    return startProgram({opener, {folder}});
}

// The folder part of a path, every byte kept; the root is its own.
QString folderOf(const QString &file)
{
    const qsizetype at = file.lastIndexOf(pathSeparator());
    if (at < 0)
        return currentFolder();
    return at == 0 ? file.left(1) : file.left(at);
}

} // namespace

Outcome showInFileManager(const QString &file)
{
    return openWithDesktop(folderOf(file));
}

Outcome openInFileManager(const QString &folder)
{
    return openWithDesktop(folder);
}

} // namespace tarvello::platform
