// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

#include <QRandomGenerator>
#include <QStandardPaths>

#include "platform/descriptor_posix.h"
#include "platform/ini_format.h"
#include "platform/native_names.h"
#include "platform/program_place.h"
#include "platform/user_settings_system.h"
#include "platform/volume_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::store {

namespace {

using posix::writeAll;

// The INI file: <configuration folder>/<application>/<application>.ini, where the configuration
// folder is the place a test has put the stores in, else the user's own.
QString iniFile(const QString &application, const QString &place)
{
    const QString folder =
        place.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : place;
    return folder + u'/' + application + u'/' + application + u".ini"_s;
}

RunTimeError notAnswering()
{
    return runTimeError(ErrorNumber::DeviceUnavailable);
}

RunTimeError notAFile()
{
    // A folder, FIFO, socket or device: the same error as a folder in the file's place.
    return runTimeError(ErrorNumber::PathFileAccessError);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file as it was read: a change of any of these is a change of the file.
bool sameVersion(const struct stat &a, const struct stat &b)
{
    return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

/// The store's file as read now: its parsed text, shared with the cache.
struct Loaded
{
    std::optional<RunTimeError> error; // the store can be neither read nor written
    bool exists = false;
    struct stat file
    {
    };
    std::shared_ptr<const ini::Document> document;
};

/// The last file read, kept while its size, times and inode stay the same, so that the many
/// values a dialog reads and OK writes cost one read of the file between them.
struct Cache
{
    std::mutex mutex;
    QByteArray path;
    struct stat file
    {
    };
    std::shared_ptr<const ini::Document> document;
};

Cache &cache()
{
    static Cache cached;
    return cached;
}

void remember(const QByteArray &path, const struct stat &file, std::shared_ptr<const ini::Document> document)
{
    Cache &c = cache();
    const std::lock_guard lock(c.mutex);
    c.path = path;
    c.file = file;
    c.document = std::move(document);
}

bool readAll(int fd, QByteArray &content)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.append(buffer, got);
    }
}

// Only a regular file (or a link to one) is the store, or nothing yet. It is opened without
// waiting (a FIFO put in its place would block a plain open for good) and what was opened is
// what is looked at: anything else is a store that can be neither read nor written.
Loaded load(const QByteArray &path)
{
    Loaded loaded;
    // A device seen in its place is not even opened (opening one may do something).
    struct stat seen
    {
    };
    if (::stat(path.constData(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
        loaded.error = notAFile();
        return loaded;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT) { // nothing there yet is an empty store
            loaded.document = std::make_shared<const ini::Document>();
            return loaded;
        }
        // A link that loops, or a socket that took the file's place since it was looked at.
        loaded.error =
            code == ELOOP || code == ENXIO ? notAFile() : runTimeErrorFromSystem(code, ErrorSubject::File);
        return loaded;
    }
    if (::fstat(fd, &loaded.file) != 0 || !S_ISREG(loaded.file.st_mode)) {
        ::close(fd);
        loaded.error = notAFile();
        return loaded;
    }
    loaded.exists = true;
    {
        Cache &c = cache();
        const std::lock_guard lock(c.mutex);
        if (c.document && c.path == path && sameVersion(c.file, loaded.file))
            loaded.document = c.document;
    }
    if (!loaded.document) {
        QByteArray content;
        content.reserve(qsizetype(loaded.file.st_size));
        if (!readAll(fd, content)) {
            loaded.error = runTimeErrorFromSystem(errno, ErrorSubject::File);
            ::close(fd);
            return loaded;
        }
        loaded.document = std::make_shared<const ini::Document>(content);
        remember(path, loaded.file, loaded.document);
    }
    ::close(fd);
    return loaded;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.left(slash);
}

/// The file a write replaces: the path itself, or the file a link there leads to.
QByteArray fileBehind(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

enum class Swap { Done, Changed, Failed };

/// Puts the new file in the place of the old one, as long as the old one still is the file that
/// was read: exchanged, then the file that came out is looked at, and put back when it is not
/// the one read. Where the file system cannot exchange, the look comes just before a rename.
Swap swapIn(const QByteArray &side, const QByteArray &target, const Loaded &loaded, int &code)
{
    struct stat now
    {
    };
    if (loaded.exists) {
        if (::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
            if (::lstat(side.constData(), &now) == 0 && sameFile(now, loaded.file))
                return Swap::Done;
            ::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE);
            return Swap::Changed;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            code = errno;
            return Swap::Failed;
        }
        if (::lstat(target.constData(), &now) != 0 || !sameFile(now, loaded.file))
            return Swap::Changed;
    } else {
        if (::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return Swap::Done;
        if (errno == EEXIST)
            return Swap::Changed;
        if (errno != EINVAL && errno != ENOSYS) {
            code = errno;
            return Swap::Failed;
        }
        if (::lstat(target.constData(), &now) == 0)
            return Swap::Changed;
    }
    if (::rename(side.constData(), target.constData()) != 0) {
        code = errno;
        return Swap::Failed;
    }
    return Swap::Done;
}

/// Rewrites the file where it is, for a folder that takes no new file, as long as what was
/// opened is the file that was read.
Outcome writeInPlace(const QByteArray &target, const Loaded &loaded, const QByteArray &content,
                     struct stat &written)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENXIO ? notAFile()
                                                : runTimeErrorFromSystem(errno, ErrorSubject::File);
    Outcome outcome;
    if (::fstat(fd, &written) != 0 || !S_ISREG(written.st_mode) || !sameFile(written, loaded.file))
        outcome = notAFile();
    else if (volumeCallGivenUp())
        outcome = notAnswering(); // the user was told nothing was written
    else if (::ftruncate(fd, 0) != 0 || !writeAll(fd, content) || ::fsync(fd) != 0 ||
             ::fstat(fd, &written) != 0)
        outcome = runTimeErrorFromSystem(errno, ErrorSubject::File);
    ::close(fd);
    return outcome;
}

enum class Step { Written, Unchanged, Retry };

/// A change of the text: whether the text read needs it, and the change itself.
struct Change
{
    std::function<bool(const ini::Document &)> needed;
    std::function<void(ini::Document &)> make;
};

Step replace(const QByteArray &path, const Loaded &loaded, std::shared_ptr<ini::Document> document,
             Outcome &outcome);

/// One try at the change: the file read, changed, and its new text put in its place.
Step tryChange(const QByteArray &path, const Change &change, Outcome &outcome)
{
    const Loaded loaded = load(path);
    if (loaded.error) {
        outcome = *loaded.error;
        return Step::Written;
    }
    // Asked first on the text read, which a value already stored need not copy.
    if (!change.needed(*loaded.document))
        return Step::Unchanged;
    auto document = std::make_shared<ini::Document>(*loaded.document);
    change.make(*document);
    return replace(path, loaded, std::move(document), outcome);
}

/// Puts the changed text in the file's place.
Step replace(const QByteArray &path, const Loaded &loaded, std::shared_ptr<ini::Document> document,
             Outcome &outcome)
{
    const QByteArray content = document->content();

    const QByteArray target = loaded.exists ? fileBehind(path) : path;
    const QByteArray folder = folderOf(target);
    if (!loaded.exists) {
        if (Outcome made = makeFolderPath(textOfName(folder)); !made) {
            outcome = made;
            return Step::Written;
        }
    } else if (::access(target.constData(), W_OK) != 0) {
        // A write-protected file is the user's decision; a rename would override it.
        outcome = runTimeErrorFromSystem(errno, ErrorSubject::File);
        return Step::Written;
    }

    QByteArray side;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        side = folder + "/.Tarvello.ini." + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    struct stat written
    {
    };
    if (fd < 0) {
        const int code = errno;
        if (loaded.exists && (code == EACCES || code == EPERM)) {
            outcome = writeInPlace(target, loaded, content, written);
            if (outcome)
                remember(path, written, std::move(document));
        } else {
            outcome = runTimeErrorFromSystem(code, ErrorSubject::File);
        }
        return Step::Written;
    }
    if (loaded.exists)
        ::fchmod(fd, loaded.file.st_mode & 07777);
    struct stat fresh
    {
    };
    const bool whole = writeAll(fd, content) && ::fsync(fd) == 0 && ::fstat(fd, &fresh) == 0;
    int code = errno;
    if (::close(fd) != 0 && whole)
        code = errno;
    if (!whole) {
        ::unlink(side.constData());
        outcome = runTimeErrorFromSystem(code, ErrorSubject::File);
        return Step::Written;
    }
    // The user was told nothing was written: the file stays as it was.
    const Swap swap = volumeCallGivenUp() ? Swap::Failed : swapIn(side, target, loaded, code);
    if (swap != Swap::Done) {
        // The new file goes again, or, should two swaps of another program have come in between,
        // a version of the user's own file that came back; anything else is left rather than lost.
        struct stat now
        {
        };
        if (::lstat(side.constData(), &now) == 0 &&
            (sameFile(now, fresh) ||
             (S_ISREG(now.st_mode) && now.st_uid == ::geteuid() && now.st_nlink == 1)))
            ::unlink(side.constData());
        if (swap == Swap::Changed)
            return Step::Retry;
        outcome = volumeCallGivenUp() ? notAnswering() : runTimeErrorFromSystem(code, ErrorSubject::File);
        return Step::Written;
    }
    if (loaded.exists)
        ::unlink(side.constData()); // the old file, exchanged out
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    if (::stat(path.constData(), &written) == 0 && S_ISREG(written.st_mode))
        remember(path, written, std::move(document));
    return Step::Written;
}

/// Whether the store could take a change now, for a change that turned out to need none.
Outcome wouldTake(const QByteArray &path)
{
    const Loaded loaded = load(path);
    if (loaded.error)
        return *loaded.error;
    if (loaded.exists && ::access(fileBehind(path).constData(), W_OK) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::File);
    return {};
}

Outcome change(const QByteArray &path, const Change &edit)
{
    // The file changed between its read and its replace (another program wrote it, or something
    // else took its place): read it again and make the change on what is there now.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Outcome outcome;
        const Step step = tryChange(path, edit, outcome);
        if (step != Step::Retry)
            return outcome;
    }
    return notAFile();
}

} // namespace

// The store's file lies on a volume like any other (a configuration folder on a network volume):
// every look at it goes through the volume door, so a volume that stops answering is a store
// that cannot be read, or the volume's own error for a write, and never a window that freezes.

QList<std::optional<QString>> read(const QString &application, const QString &place, const QString &section,
                                   const QStringList &keys)
{
    using Values = QList<std::optional<QString>>;
    const QString file = iniFile(application, place);
    return askVolume<Values>(file,
                             [path = systemName(file), section, keys] {
                                 Values values(keys.size());
                                 const Loaded loaded = load(path);
                                 if (!loaded.error) {
                                     for (qsizetype i = 0; i < keys.size(); ++i)
                                         values[i] = loaded.document->value(section, keys[i]);
                                 }
                                 return values;
                             })
        .value_or(Values(keys.size()));
}

Outcome write(const QString &application, const QString &place, const QString &section, const QString &key,
              const QString &value)
{
    // Every write goes to the disk at once, which costs milliseconds; a value that is already
    // stored as it stands (as "LastDir" is at most starts) is left, its bytes however spelled.
    const QString file = iniFile(application, place);
    return askVolume<Outcome>(file,
                              [path = systemName(file), section, key, value] {
                                  return change(path, {[&](const ini::Document &document) {
                                                           return document.value(section, key) != value;
                                                       },
                                                       [&](ini::Document &document) {
                                                           document.setValue(section, key, value);
                                                       }});
                              })
        .value_or(notAnswering());
}

Outcome remove(const QString &application, const QString &place, const QString &section, const QString &key)
{
    // A key that is not there is no failure, as long as the store could take the change.
    const QString file = iniFile(application, place);
    return askVolume<Outcome>(
               file,
               [path = systemName(file), section, key] {
                   bool found = false;
                   const Outcome removed =
                       change(path, {[&](const ini::Document &document) {
                                         found = document.value(section, key).has_value();
                                         return found;
                                     },
                                     [&](ini::Document &document) { document.remove(section, key); }});
                   return !removed || found ? removed : wouldTake(path);
               })
        .value_or(notAnswering());
}

QString location(const QString &application, const QString &place)
{
    return iniFile(application, place);
}

} // namespace tarvello::platform::store
