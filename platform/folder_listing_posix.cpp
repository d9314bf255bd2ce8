#include "folder_listing.h"

#include "volume_calls.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello::platform {

namespace {

Outcome folderError(int code)
{
    return runTimeErrorFromSystem(code, ErrorSubject::Folder);
}

/// A folder opened for reading, closed again when it goes.
class OpenDirectory
{
public:
    explicit OpenDirectory(const QString &folder) : m_dir(::opendir(QFile::encodeName(folder).constData())) {}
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

// An entry that the folder itself says is of another kind costs no decoding of its name.
bool isOtherKind(const dirent *entry, EntryKind kind)
{
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        return false;
    return entry->d_type != (kind == EntryKind::Folders ? DT_DIR : DT_REG);
}

// The entry's kind from the folder itself where the file system tells it; only links and
// file systems that do not tell cost a look at the entry.
bool isOfKind(DIR *dir, const dirent *entry, EntryKind kind)
{
    if (entry->d_type == DT_DIR)
        return kind == EntryKind::Folders;
    if (entry->d_type == DT_REG)
        return kind == EntryKind::Files;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st
    {
    };
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0)
        return false; // a dangling link lists as nothing
    return kind == EntryKind::Folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

Outcome notAnswering()
{
    return runTimeError(ErrorNumber::DeviceUnavailable);
}

Outcome readFolderNow(const QString &folder, EntryKind kind, const NamePattern &pattern, QStringList &names)
{
    names.clear();
    const OpenDirectory dir(folder);
    if (!dir.get())
        return folderError(errno);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (entry->d_name[0] == '.' || isOtherKind(entry, kind))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (kind == EntryKind::Files && !pattern.matches(name))
            continue;
        if (isOfKind(dir.get(), entry, kind))
            names.append(name);
    }
    if (errno != 0) {
        const int code = errno;
        names.clear();
        return folderError(code);
    }
    return {};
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

} // namespace

// A folder on a volume that stopped answering is a device that is not there.
Outcome readFolder(const QString &folder, EntryKind kind, const NamePattern &pattern, QStringList &names)
{
    names.clear();
    using Listing = std::pair<Outcome, QStringList>;
    std::optional<Listing> listed = askVolume<Listing>(folder, [folder, kind, pattern] {
        Listing listing;
        listing.first = readFolderNow(folder, kind, pattern, listing.second);
        return listing;
    });
    if (!listed)
        return notAnswering();
    names = std::move(listed->second);
    return listed->first;
}

Outcome openFolder(const QString &folder)
{
    return askVolume<Outcome>(folder, [folder] { return openFolderNow(folder); }).value_or(notAnswering());
}

Outcome deleteFile(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    return askVolume<Outcome>(path, [file]() -> Outcome {
               if (::unlink(file.constData()) != 0)
                   return runTimeErrorFromSystem(errno, ErrorSubject::File);
               return {};
           })
        .value_or(notAnswering());
}

} // namespace tarvello::platform
