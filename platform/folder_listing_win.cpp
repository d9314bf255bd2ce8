#include "folder_listing.h"

#include "native_names.h"

#include <windows.h>

namespace tarvello::platform {

namespace {

RunTimeError folderError(DWORD code)
{
    return runTimeErrorFromSystem(static_cast<int>(code), ErrorSubject::Folder);
}

QString searchPattern(const QString &folder)
{
    return folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder + u'*' : folder + u"\\*";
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

Result<FolderListing> readFolder(const QString &folder)
{
    FolderListing listing;
    FolderSearch search(folder);
    if (!search.opened()) {
        // An empty root folder has not even "." and ".." to find.
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return listing;
        return folderError(code);
    }
    do {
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
        return folderError(code);
    return listing;
}

Outcome openFolder(const QString &folder)
{
    FolderSearch search(folder);
    if (!search.opened() && GetLastError() != ERROR_FILE_NOT_FOUND)
        return folderError(GetLastError());
    return {};
}

Outcome deleteFile(const QString &path)
{
    if (!DeleteFileW(reinterpret_cast<const wchar_t *>(path.utf16())))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    return {};
}

} // namespace tarvello::platform
