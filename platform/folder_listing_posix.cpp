// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>

#include "platform/folder_listing_system.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello::platform {

namespace {

RunTimeError folderError(int code)
{
    return runTimeErrorFromSystem(code, ErrorSubject::Folder);
}

/// A folder opened for reading, closed again when it goes.
class OpenDirectory
{
public:
    explicit OpenDirectory(const QString &folder) : m_dir(::opendir(systemName(folder).constData())) {}
    ~OpenDirectory()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    OpenDirectory(const OpenDirectory &) = delete;
    OpenDirectory &operator=(const OpenDirectory &) = delete;

    DIR *get() const { return m_dir; }

private:
    DIR *m_dir;
};

// The entry's kind from the folder itself where the file system tells it; only links and
// file systems that do not tell cost a look at the entry. Anything but a folder or a regular
// file (a device, a FIFO, a socket, a dangling link) lists as nothing.
enum class Kind { Folder, File, Other };

Kind kindOf(DIR *dir, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return Kind::Folder;
    if (entry->d_type == DT_REG)
        return Kind::File;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return Kind::Other;
    struct stat st
    {
    };
    const int looked = ::fstatat(::dirfd(dir), entry->d_name, &st, 0);
    // Each look is an answer of the volume, however slowly a volume without d_type gives them.
    volumeAnswered();
    if (looked != 0)
        return Kind::Other;
    return S_ISDIR(st.st_mode) ? Kind::Folder : S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

} // namespace

namespace system {

Result<FolderListing> readFolderNow(const QString &folder)
{
    FolderListing listing;
    const OpenDirectory dir(folder);
    if (!dir.get())
        return folderError(errno);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (entry->d_name[0] == '.')
            continue;
        switch (kindOf(dir.get(), entry)) {
        case Kind::Folder:
            listing.addFolder(entry->d_name);
            break;
        case Kind::File:
            listing.addFile(entry->d_name);
            break;
        case Kind::Other:
            break;
        }
    }
    if (errno != 0)
        return folderError(errno);
    return listing;
}

Outcome openFolderNow(const QString &folder)
{
    const OpenDirectory dir(folder);
    if (!dir.get())
        return folderError(errno);
    errno = 0;
    if (!::readdir(dir.get()) && errno != 0)
        return folderError(errno);
    return {};
}

Outcome deleteFileNow(const QString &path)
{
    if (::unlink(systemName(path).constData()) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::File);
    return {};
}

} // namespace system

} // namespace tarvello::platform
