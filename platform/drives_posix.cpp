#include "drives_system.h"
#include "file_system.h"
#include "folder_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

QString driveText(const Volume &volume)
{
    if (volume.label.isEmpty())
        return volume.root;
    return volume.root + u" ["_s + volume.label + u']';
}

namespace system {

namespace {

bool isInside(const QString &root, const QString &path)
{
    if (path == root)
        return true;
    return path.startsWith(root) && (root.endsWith(u'/') || path.at(root.size()) == u'/');
}

// Places where the system keeps its own mounts, which hold no user's files.
bool isSystemPlace(const QString &root)
{
    static const QStringList places{u"/proc"_s, u"/sys"_s, u"/dev"_s, u"/run"_s, u"/snap"_s, u"/boot"_s};
    if (isInside(u"/run/media"_s, root))
        return false; // where removable media are mounted for the desktop user
    return std::any_of(places.begin(), places.end(),
                       [&](const QString &place) { return isInside(place, root); });
}

} // namespace

QList<Volume> volumes()
{
    QList<Volume> found;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &info : mounted) {
        const QString root = absoluteFolder(info.rootPath());
        // A file mounted over a file (as containers do for /etc/hosts) is no drive.
        if (isSystemPlace(root) || !QFileInfo(root).isDir())
            continue;
        if (std::any_of(found.begin(), found.end(), [&](const Volume &v) { return v.root == root; }))
            continue;
        QString label = info.name();
        found.append({root, label});
    }
    if (std::none_of(found.begin(), found.end(), [](const Volume &v) { return v.root == u"/"_s; }))
        found.append({u"/"_s, QString()});
    std::sort(found.begin(), found.end(), [](const Volume &a, const Volume &b) { return a.root < b.root; });
    return found;
}

std::optional<Volume> volumeHolding(const QList<Volume> &volumes, const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString clean = absoluteFolder(path);
    std::optional<Volume> best;
    for (const Volume &volume : volumes) {
        if (isInside(volume.root, clean) && (!best || volume.root.size() > best->root.size()))
            best = volume;
    }
    return best;
}

bool namesVolume(const Volume &volume, const QString &text)
{
    return text == volume.root || text == driveText(volume);
}

QString driveTextOf(const Volume &volume, const QString &)
{
    return volume.root;
}

QString initialFolderOf(const Volume &volume)
{
    // The volume that holds the process's current folder starts there, as a drive does.
    const QString current = absoluteFolder(currentFolder());
    return isInside(volume.root, current) && volumeHolding(tarvello::platform::volumes(), current) == volume
               ? current
               : volume.root;
}

} // namespace system

} // namespace tarvello::platform
