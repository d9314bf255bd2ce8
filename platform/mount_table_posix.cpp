// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mount_table.h"

#include <cerrno>

#include "platform/native_names.h"

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::system {

namespace {

QByteArray readWhole(const char *path)
{
    QByteArray text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    ::close(fd);
    return text;
}

// The kernel writes a blank, tab, line feed or backslash in a field as a backslash and three
// octal digits.
QString field(const QByteArray &raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size()) {
            bool ok = false;
            const int code = raw.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                bytes.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        bytes.append(raw[i]);
    }
    return textOfName(bytes);
}

bool isInside(const QString &root, const QString &path)
{
    if (path == root)
        return true;
    return path.startsWith(root) && (root.endsWith(u'/') || path.at(root.size()) == u'/');
}

} // namespace

QList<Mount> mounts()
{
    QList<Mount> found;
    const QList<QByteArray> lines = readWhole("/proc/self/mountinfo").split('\n');
    for (const QByteArray &line : lines) {
        // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the mount
        // point is the fifth field; type and source follow the lone "-".
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 5 || dash + 2 >= fields.size())
            continue;
        found.append({field(fields[4]), field(fields[dash + 1]), field(fields[dash + 2])});
    }
    return found;
}

QString mountPointOf(const QList<Mount> &mounts, const QString &path)
{
    QString best = u"/"_s;
    for (const Mount &mount : mounts) {
        if (mount.point.size() > best.size() && isInside(mount.point, path))
            best = mount.point;
    }
    return best;
}

} // namespace tarvello::platform::system
