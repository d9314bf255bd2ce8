// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_listing_system.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

RunTimeError folderError(const QString &folder, DWORD code)
{
    // A file where a folder is asked for is no folder, as ENOTDIR, whichever code this Windows
    // gives for it (ERROR_DIRECTORY, or ERROR_INVALID_NAME under Wine).
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(folder.utf16()));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return runTimeError(ErrorNumber::PathNotFound);
    return runTimeErrorFromSystem(static_cast<int>(code), ErrorSubject::Folder);
}

QString searchPattern(const QString &folder)
{
    return folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder + u'*' : folder + u"\\*"_s;
}

/// A folder search, closed again when it goes.
class FolderSearch
{
public:
    explicit FolderSearch(const QString &folder)
        : m_handle(FindFirstFileExW(reinterpret_cast<const wchar_t *>(searchPattern(folder).utf16()),
                                    FindExInfoBasic, &m_data, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH))
    {
    }
    ~FolderSearch()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            FindClose(m_handle);
    }
    FolderSearch(const FolderSearch &) = delete;
    FolderSearch &operator=(const FolderSearch &) = delete;

    bool opened() const { return m_handle != INVALID_HANDLE_VALUE; }
    const WIN32_FIND_DATAW &entry() const { return m_data; }
    bool next() { return FindNextFileW(m_handle, &m_data) != 0; }

private:
    WIN32_FIND_DATAW m_data{};
    HANDLE m_handle;
};

} // namespace

namespace system {

Result<FolderListing> readFolderNow(const QString &folder)
{
    FolderListing listing;
    FolderSearch search(folder);
    if (!search.opened()) {
        // An empty root folder has not even "." and ".." to find.
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return listing;
        return folderError(folder, code);
    }
    do {
        volumeAnswered();
        const WIN32_FIND_DATAW &entry = search.entry();
        if (entry.cFileName[0] == L'.')
            continue;
        const QByteArray name = systemName(QString::fromWCharArray(entry.cFileName));
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Hidden and system files stay out of the file list, as Windows' own lists keep them.
        const bool hiddenFile =
            (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        if (isFolder)
            listing.addFolder(name);
        else if (!hiddenFile)
            listing.addFile(name);
    } while (search.next());
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES)
        return folderError(folder, code);
    return listing;
}

Outcome openFolderNow(const QString &folder)
{
    FolderSearch search(folder);
    if (!search.opened()) {
        if (const DWORD code = GetLastError(); code != ERROR_FILE_NOT_FOUND)
            return folderError(folder, code);
    }
    return {};
}

Outcome deleteFileNow(const QString &path)
{
    if (!DeleteFileW(reinterpret_cast<const wchar_t *>(path.utf16())))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    return {};
}

} // namespace system

} // namespace tarvello::platform
