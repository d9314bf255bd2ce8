// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QMutex>

#include "platform/file_system.h"
#include "platform/native_names.h"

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
    struct stat seen
    {
    };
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
    struct stat now
    {
    };
    if (::stat(folder.constData(), &now) != 0)
        return std::nullopt;
    const QMutexLocker locked(&verdictGuard);
    for (auto verdict = verdicts.crbegin(); verdict != verdicts.crend(); ++verdict) {
        if (verdict->folder == folder && verdict->dosName == dosName && sameFolder(verdict->seen, now))
            return *verdict;
    }
    return std::nullopt;
}

// Every entry of a host folder, in the order the folder lists them, to each(hostName); false for
// a folder that cannot be listed. Naming a large folder's entries costs about as much as reading
// them, so a second thread reads on while this one names what it has read: the two together
// take little longer than the read alone.
template <typename Each> bool forEachEntry(const QByteArray &folder, Each each)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> open(::opendir(folder.constData()), ::closedir);
    if (!open)
        return false;
    DIR *const listing = open.get();
    // The names one after another, each ended by a zero byte: a few thousand entries a batch.
    using Batch = std::vector<char>;
    constexpr size_t kBatchBytes = 64 * 1024;
    const auto readBatch = [listing](Batch &batch) {
        batch.clear();
        while (batch.size() < kBatchBytes) {
            const dirent *next = ::readdir(listing);
            if (next == nullptr)
                return false;
            batch.insert(batch.end(), next->d_name, next->d_name + std::strlen(next->d_name) + 1);
        }
        return true;
    };
    const auto nameBatch = [&each](const Batch &batch) {
        for (const char *name = batch.data(); name != batch.data() + batch.size();) {
            const size_t size = std::strlen(name);
            each(QByteArrayView(name, qsizetype(size)));
            name += size + 1;
        }
    };

    Batch batch;
    if (readBatch(batch)) {
        // Batches the reader filled, and emptied ones handed back to it.
        std::mutex guard;
        std::condition_variable changed;
        std::deque<Batch> filled;
        std::vector<Batch> emptied;
        bool finished = false;
        const auto read = [&] {
            Batch next;
            for (bool going = true; going;) {
                going = readBatch(next);
                const std::lock_guard hold(guard);
                filled.push_back(std::move(next));
                finished = !going;
                changed.notify_one();
                next = Batch();
                if (!emptied.empty()) {
                    next = std::move(emptied.back());
                    emptied.pop_back();
                }
            }
        };
        std::jthread reader; // joined on the way out, whatever happens
        try {
            reader = std::jthread(read);
        } catch (const std::system_error &) {
            // No thread to be had: the batches are read here, before they are named.
            read();
        }
        nameBatch(batch);
        for (;;) {
            std::unique_lock hold(guard);
            emptied.push_back(std::move(batch));
            changed.wait(hold, [&] { return !filled.empty() || finished; });
            if (filled.empty())
                break;
            batch = std::move(filled.front());
            filled.pop_front();
            hold.unlock();
            nameBatch(batch);
        }
        if (reader.joinable())
            reader.join();
    } else {
        nameBatch(batch);
    }
    return true;
}

// The DOS name of one entry of a host folder: DOSBox names the entries in the order the folder
// lists them, so every entry listed before this one counts. A folder that cannot be listed
// leaves the name as it is, just as DOSBox then uses it. The folder is read to its end, to know
// whether DOSBox gives the same name to another entry too.
QByteArray nameInFolder(const QByteArray &folder, const QByteArray &entry)
{
    FolderVerdict verdict{folder, entry, entry};
    if (::stat(folder.constData(), &verdict.seen) != 0)
        return entry;
    FolderNames names;
    std::vector<DosName> before; // the names given before the entry's
    std::optional<DosName> found;
    const bool listed = forEachEntry(folder, [&](QByteArrayView hostName) {
        const DosName dosName = names.addEntry(hostName);
        if (found) {
            verdict.count += dosName == *found;
        } else if (hostName == entry) {
            found = dosName;
            verdict.count = 1 + std::count(before.begin(), before.end(), dosName);
        } else {
            before.push_back(dosName);
        }
    });
    if (!listed || !found)
        return entry;
    verdict.dosName = found->view().toByteArray();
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
    FolderNames names;
    qsizetype index = 0;
    forEachEntry(folder, [&](QByteArrayView hostName) {
        const DosName given = names.addEntry(hostName);
        if (keepAll)
            named.all.push_back({hostName.toByteArray(), given.view().toByteArray()});
        if (given.view() == dosName && named.count++ == 0) {
            named.index = index;
            named.host = hostName.toByteArray();
        }
        ++index;
    });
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
        if (const std::optional<FolderVerdict> known =
                numberedAsKnown ? knownVerdict(folder, dosName) : std::nullopt)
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
    struct stat st
    {
    };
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
                    const quint32 newHeader = quint32(header[0x3C]) | quint32(header[0x3D]) << 8 |
                                              quint32(header[0x3E]) << 16 | quint32(header[0x3F]) << 24;
                    char signature[4];
                    if (::pread(fd, signature, sizeof signature, off_t(newHeader)) == 4 &&
                        QByteArrayView(signature, 4) == QByteArrayView("PE\0\0", 4))
                        dos = false;
                }
            }
        }
    }
    ::close(fd);
    return dos;
}

} // namespace tarvello::platform::dos
