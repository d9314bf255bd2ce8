// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_paths.h"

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

#include "platform/dosbox/dos_names.h"
#include "platform/dosbox/dos_paths_system.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"

#include <dirent.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// How many entries of a folder DOSBox gives one DOS name, as found reading the whole folder for
// that name, so that the launch's check need not read it again while the folder is unchanged.
struct FolderVerdict
{
    QByteArray folder;
    QByteArray dosName;
    QByteArray host; // the entry so named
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
// a folder that cannot be listed. Runs inside a call of the volume runner, whose thread reads:
// naming a large folder's entries costs about as much as reading them, so a second thread names
// what has been read while this one reads on, and the two together take little longer than the
// read alone. Only the reading thread touches the volume; it waits for the naming thread, which
// touches none and so always ends.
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
    if (!readBatch(batch)) {
        nameBatch(batch);
        return true;
    }
    volumeAnswered();
    // Batches read and not yet named, and named ones handed back for reading into.
    std::mutex guard;
    std::condition_variable changed;
    std::deque<Batch> filled;
    std::vector<Batch> emptied;
    bool finished = false;
    filled.push_back(std::move(batch));
    const auto name = [&] {
        for (;;) {
            std::unique_lock hold(guard);
            changed.wait(hold, [&] { return !filled.empty() || finished; });
            if (filled.empty())
                return;
            Batch next = std::move(filled.front());
            filled.pop_front();
            hold.unlock();
            nameBatch(next);
            hold.lock();
            emptied.push_back(std::move(next));
        }
    };
    std::thread namer;
    try {
        namer = std::thread(name);
    } catch (const std::system_error &) {
        // No thread to be had: every batch is read first, then named here.
    }
    for (bool going = true; going;) {
        Batch next;
        {
            const std::lock_guard hold(guard);
            if (!emptied.empty()) {
                next = std::move(emptied.back());
                emptied.pop_back();
            }
        }
        going = readBatch(next);
        volumeAnswered();
        const std::lock_guard hold(guard);
        filled.push_back(std::move(next));
        finished = !going;
        changed.notify_one();
    }
    if (namer.joinable())
        namer.join();
    else
        name();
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

system::Named entriesNamedNow(const QByteArray &folder, const QByteArray &dosName, bool keepAll)
{
    system::Named named;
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

namespace system {

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(absolutePath(path));
}

QString folderKey(const QString &cleanPath)
{
    return cleanPath;
}

std::optional<std::pair<QString, QString>> splitPath(const QString &cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(u'/');
    if (slash < 0 || slash + 1 == cleanPath.size())
        return std::nullopt;
    return std::pair{slash == 0 ? u"/"_s : cleanPath.left(slash), cleanPath.mid(slash + 1)};
}

std::optional<QByteArray> dosNameIn(const QString &folder, const QString &entry)
{
    const QByteArray hostFolder = systemName(folder);
    const QByteArray hostEntry = systemName(entry);
    return askVolume<QByteArray>(folder, [hostFolder, hostEntry] {
        struct stat st
        {
        };
        const QByteArray path = hostFolder + (hostFolder.endsWith('/') ? "" : "/") + hostEntry;
        if (::stat(path.constData(), &st) != 0)
            return QByteArray();
        return nameInFolder(hostFolder, hostEntry);
    });
}

std::optional<Named> entriesNamed(const QString &folder, const QByteArray &dosName, bool keepAll)
{
    const QByteArray hostFolder = systemName(folder);
    return askVolume<Named>(folder, [hostFolder, dosName, keepAll] {
        if (!keepAll) {
            if (const std::optional<FolderVerdict> known = knownVerdict(hostFolder, dosName))
                return Named{known->count, -1, known->host, {}};
        }
        return entriesNamedNow(hostFolder, dosName, keepAll);
    });
}

QString mountText(const QString &folder)
{
    return folder;
}

} // namespace system

} // namespace tarvello::platform::dos
