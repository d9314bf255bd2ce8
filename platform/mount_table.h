// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's mounts as the kernel lists them for this process; reading the list asks no
// volume anything, so a volume that stopped answering cannot hold it up.

#include <QList>
#include <QString>

namespace tarvello::platform::system {

struct Mount
{
    QString point;  // where it is mounted
    QString type;   // the file system's type, as "ext4" or "fuse.sshfs"
    QString source; // what is mounted: a device path, a server's folder, or a name
};

/// Every mount of the process, in the order the kernel lists them.
QList<Mount> mounts();

/// The mount point that holds the absolute path, by the text of the path alone ("/" when none).
QString mountPointOf(const QList<Mount> &mounts, const QString &path);

} // namespace tarvello::platform::system
