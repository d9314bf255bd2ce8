// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drives.h"

#include <algorithm>

#include <QHash>

#include "platform/drives_system.h"
#include "platform/folder_listing.h"

namespace tarvello::platform {

namespace {

// Keeps one process-wide list of volumes and the folder last remembered for each. The first call
// of volumes reads the system's list, and later calls return the kept one until refreshVolumes
// runs. System and test volumes are stored apart, and combine has to run after either changes,
// since lookups by path or drive text use only the merged list. Current folders are keyed by
// volume root, so they outlast a refresh.
struct DriveState
{
    bool read = false;
    QList<Volume> system;
    QList<Volume> tests;
    QList<Volume> all;
    QHash<QString, QString> currentFolders; // by volume root
};

DriveState &state()
{
    static DriveState instance;
    return instance;
}

void combine()
{
    DriveState &s = state();
    s.all = s.system;
    for (const Volume &test : s.tests) {
        // A test volume replaces a listed one of the same root and goes to the end: roots A, B
        // with a test volume A give B, A.
        s.all.removeIf([&](const Volume &v) { return v.root == test.root; });
        s.all.append(test);
    }
}

} // namespace

QList<Volume> volumes()
{
    if (!state().read)
        refreshVolumes();
    return state().all;
}

void refreshVolumes()
{
    state().system = system::volumes();
    state().read = true;
    combine();
}

QString driveOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    const std::optional<Volume> volume = system::volumeHolding(volumes(), path);
    return volume ? system::driveTextOf(*volume, path) : QString();
}

std::optional<Volume> volumeNamed(const QString &text)
{
    const QList<Volume> listed = volumes();
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const Volume &v) { return system::namesVolume(v, text); });
    if (found == listed.end())
        return std::nullopt;
    return *found;
}

Result<QString> currentFolderOf(const QString &drive)
{
    const std::optional<Volume> volume = volumeNamed(drive);
    // The root is tried before any remembered folder, so the fallback below can return it without
    // another check.
    if (!volume || !openFolder(volume->root))
        return runTimeError(ErrorNumber::DeviceUnavailable);
    const QString remembered = state().currentFolders.value(volume->root, system::initialFolderOf(*volume));
    // A remembered folder that has gone since gives way to the root, which still opens.
    return remembered != volume->root && openFolder(remembered) ? remembered : volume->root;
}

void rememberFolder(const QString &folder)
{
    if (const std::optional<Volume> volume = system::volumeHolding(volumes(), folder))
        state().currentFolders.insert(volume->root, absoluteFolder(folder));
}

void addTestVolume(const Volume &volume)
{
    volumes();
    state().tests.append({absoluteFolder(volume.root), volume.label});
    combine();
}

void removeTestVolume(const QString &root)
{
    // Cleaned as addTestVolume cleans it, or neither the volume nor its remembered folder would be
    // found by this root.
    const QString clean = absoluteFolder(root);
    state().tests.removeIf([&](const Volume &v) { return v.root == clean; });
    state().currentFolders.remove(clean);
    combine();
}

} // namespace tarvello::platform
