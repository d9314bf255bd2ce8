// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cwchar>
#include <vector>

#include <QDir>

#include "platform/drives_system.h"
#include "platform/folder_listing.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

// Supplies the Windows side of the drive list, where a volume is a drive letter. The volumes
// function takes the root strings from the system and asks for a label only where the drive type
// allows it. Matching a path or a drive text to a volume compares just the letter and colon, so
// labels and the rest of the path play no part.
QString driveText(const Volume &volume)
{
    const QString drive = volume.root.left(2).toLower();
    if (volume.label.isEmpty())
        return drive;
    return drive + u" ["_s + volume.label + u']';
}

namespace system {

namespace {

bool sameDriveLetter(const QString &a, const QString &b)
{
    // "c:" and "C:\GAMES" match; a path such as "\\server\share" has no colon in second place and
    // matches no drive.
    return a.size() >= 2 && b.size() >= 2 && a.at(1) == u':' && b.at(1) == u':' &&
           a.left(1).compare(b.left(1), Qt::CaseInsensitive) == 0;
}

QString labelOf(const QString &root)
{
    const auto *wide = reinterpret_cast<const wchar_t *>(root.utf16());
    const UINT type = GetDriveTypeW(wide);
    // A removable or optical drive is asked nothing: without a disk it would not answer.
    if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM)
        return {};
    wchar_t name[MAX_PATH + 1] = {};
    // Keeps Windows from showing an error box for a drive that is not ready; the former mode is
    // put back right after the call.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL known = GetVolumeInformationW(wide, name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    return known ? QString::fromWCharArray(name) : QString();
}

} // namespace

QList<Volume> volumes()
{
    QList<Volume> found;
    const DWORD length = GetLogicalDriveStringsW(0, nullptr);
    // The extra zeroed element ends the loop at once if the system reports a length of 0.
    std::vector<wchar_t> buffer(length + 1, L'\0');
    GetLogicalDriveStringsW(length, buffer.data());
    // The strings lie end to end, each with its own null, and an empty one ends the list: "C:\"
    // moves the pointer on by 3 + 1.
    for (const wchar_t *at = buffer.data(); *at; at += wcslen(at) + 1) {
        const QString root = QString::fromWCharArray(at).toUpper();
        found.append({root, labelOf(root)});
    }
    return found;
}

std::optional<Volume> volumeHolding(const QList<Volume> &volumes, const QString &path)
{
    for (const Volume &volume : volumes) {
        if (sameDriveLetter(volume.root, path))
            return volume;
    }
    return std::nullopt;
}

bool namesVolume(const Volume &volume, const QString &text)
{
    return sameDriveLetter(volume.root, text);
}

QString driveTextOf(const Volume &, const QString &path)
{
    return path.left(2);
}

QString initialFolderOf(const Volume &volume)
{
    // The system keeps a current folder for every drive; "X:" alone resolves to it.
    const QString drive = volume.root.left(2);
    const auto *wide = reinterpret_cast<const wchar_t *>(drive.utf16());
    const DWORD needed = GetFullPathNameW(wide, 0, nullptr, nullptr);
    if (needed == 0)
        return volume.root;
    std::vector<wchar_t> buffer(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide, needed, buffer.data(), nullptr);
    // On success the length leaves out the null and so is below needed; a larger one means the
    // folder's path grew between the two calls.
    if (length == 0 || length >= needed)
        return volume.root;
    return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
}

} // namespace system

} // namespace tarvello::platform
