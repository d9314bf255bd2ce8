// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures that only a POSIX system can make: the settings folder, a shell-script stand-in,
// files by their exact bytes, files that are not regular, root's own volumes and file modes.
#include "tests/support/test_support.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include "platform/native_names.h"

#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::test {

// The old value is saved before the variable is overwritten, so the destructor can put it back.
// Whether it was set at all is kept apart, since qgetenv gives an empty array both for an unset
// and for an empty variable.
ScopedSettingsLocation::ScopedSettingsLocation()
{
    m_hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    // QSettings works its folders out once per process; this tells it the new one. The native
    // format too: Qt's file dialog keeps its own state there, which would otherwise go on into
    // the first folder ever set, after that folder is gone.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

ScopedSettingsLocation::~ScopedSettingsLocation()
{
    // An unset variable is removed again rather than set to an empty one, so the environment is
    // left as it was found.
    if (m_hadXdg)
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ScopedSettingsLocation::SettingsFile() const
{
    return m_dir.path() + u"/Tarvello/Tarvello.ini"_s;
}

QString ScopedSettingsLocation::Location() const
{
    return SettingsFile();
}

// The caller owns the returned object. Values changed through it reach the file at the latest when
// it is destroyed, or earlier through sync().
std::unique_ptr<QSettings> ScopedSettingsLocation::OpenStore() const
{
    return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
}

// Writes the script and makes it executable; nothing runs yet. Both paths are put between single
// quotes in the shell text, so neither folder nor name may hold a single quote.
StandInProgram::StandInProgram(const QString &folder, const QString &name, const QByteArray &prelude)
    : m_path(folder + u'/' + name), m_record(folder + u'/' + name + u".record"_s)
{
    // Paths by their exact bytes, so that a stand-in can sit in a folder whose name is not UTF-8.
    const QByteArray record = platform::systemName(m_record);
    const QByteArray self = platform::systemName(m_path);
    // While <its path>.wait exists it first waits (up to 15 s) for <its path>.go, as the Windows
    // stand-in does, so that a test can tell whether its starter waited for it.
    const QByteArray wait = "if [ -e '" + self + ".wait' ]; then i=0; while [ ! -e '" + self +
                            ".go' ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done; fi\n";
    // The record goes to a .part file and is renamed once it is complete, so whoever sees the
    // record sees all of it. Started in /tmp with the arguments "a" and "b c", it holds "/tmp",
    // "a" and "b c", each followed by a NUL byte, which WaitForStart splits again. The prelude is
    // pasted in directly before the opening brace, so a prelude that isn't empty must end with a
    // line feed.
    const QByteArray script =
        "#!/bin/sh\n" + wait + prelude +
        "{ printf '%s\\0' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" + record +
        ".part' && mv '" + record + ".part' '" + record + "'\n";
    // WriteFile creates files with no execute bit, so the mode is set afterwards.
    WriteFile(m_path, script);
    ::chmod(platform::systemName(m_path).constData(), 0755);
}

// The record appears under its final name by a rename, so its mere existence means that the
// program got to the end of its recording.
bool StandInProgram::HasStarted() const
{
    struct stat st
    {
    };
    return ::stat(platform::systemName(m_record).constData(), &st) == 0;
}

// Removes the record so that HasStarted and WaitForStart speak of the next start. When there is no
// record, nothing changes.
void StandInProgram::ForgetStart() const
{
    ::unlink(platform::systemName(m_record).constData());
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    // The file is opened by descriptor rather than by QFile's own name handling, so that the name
    // reaches the kernel as the bytes systemName gives. QFile then takes the descriptor over and
    // closes it when it goes out of scope.
    QFile file;
    const int fd =
        ::open(platform::systemName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                         file.write(bytes) == bytes.size();
    // When QFile did not take the descriptor, it is still ours to close; otherwise closing it here
    // would close it twice.
    if (!file.isOpen())
        ::close(fd);
    return written;
}

// Gives an empty array for a missing or unreadable file as well as for an empty one, so a caller
// can't tell these apart. WaitForStart relies on this: it tries again while the result is empty.
QByteArray ReadFile(const QString &path)
{
    QFile file;
    const int fd = ::open(platform::systemName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return file.readAll();
}

// Returning -1 ends the walk, so the first entry that can't be removed stops the removal and
// leaves the rest in place.
bool RemoveTree(const QString &folder)
{
    const auto removeOne = [](const char *path, const struct stat *, int, struct FTW *) {
        return ::remove(path) == 0 ? 0 : -1;
    };
    // FTW_DEPTH visits a folder after its contents, when it is empty and can be removed. FTW_PHYS
    // does not follow links, so a link is removed itself and what it points at stays. The 32
    // limits how many folders the walk holds open at once.
    return ::nftw(platform::systemName(folder).constData(), removeOne, 32, FTW_DEPTH | FTW_PHYS) == 0;
}

// The insert is left unused, as strerror's texts have no place for one.
QString SystemErrorText(int code, const QString &)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString SystemPaths(const QString &posixText)
{
    return posixText;
}

QString SystemShortPath(const QString &path)
{
    // The check follows links, so a link whose target is missing gives the empty text too.
    return QFileInfo::exists(path) ? path : QString();
}

bool RunningAsRoot()
{
    // The effective user counts, as it is the one the kernel goes by when it grants or refuses a
    // call.
    return ::geteuid() == 0;
}

namespace {

// Reads errno, so it must be called before another system call can overwrite it.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Describes a path by lstat and, for a link, goes on to its target with one link fewer left. With
// 4 links left at the start, a link to itself gives "link to " four times and then "...", so a
// loop ends instead of recursing for ever.
QString FileKindAt(const QByteArray &path, int linksLeft)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return u"missing"_s;
    if (S_ISLNK(st.st_mode)) {
        if (linksLeft == 0)
            return u"..."_s;
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length < 0)
            return u"unreadable link"_s;
        // readlink writes no terminating NUL, so the length it returned sets the end of the text.
        QByteArray to(target, length);
        // A relative target counts from the link's own folder, not from the current one: a link
        // /tmp/a/l that holds "x" leads to /tmp/a/x.
        if (!to.startsWith('/'))
            to = path.left(path.lastIndexOf('/') + 1) + to;
        return u"link to "_s + FileKindAt(to, linksLeft - 1);
    }
    if (S_ISREG(st.st_mode))
        return u"file"_s;
    if (S_ISDIR(st.st_mode))
        return u"folder"_s;
    if (S_ISFIFO(st.st_mode))
        return u"FIFO"_s;
    if (S_ISSOCK(st.st_mode))
        return u"socket"_s;
    if (S_ISCHR(st.st_mode))
        return u"character device %1:%2"_s.arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    return u"block device"_s;
}

QString MakeSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The size must stay below that of sun_path, so that at least one zero byte of the cleared
    // structure remains behind the name as its end.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return u"the path is too long for a socket"_s;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return u"cannot make a socket: "_s + SystemError();
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // The reason is put together before the close, which could change errno.
    const QString why = bound ? QString() : u"cannot bind a socket: "_s + SystemError();
    ::close(fd); // the socket's file stays
    return why;
}

QString MakeDevice(const QByteArray &path)
{
    if (!RunningAsRoot())
        return u"making a device needs root"_s;
    struct stat null
    {
    };
    if (::stat("/dev/null", &null) != 0 || !S_ISCHR(null.st_mode))
        return u"there is no /dev/null to copy the numbers of"_s;
    // The numbers come from the device at hand instead of being written out here. The process's
    // umask may take bits away from the 0666.
    if (::mknod(path.constData(), S_IFCHR | 0666, null.st_rdev) != 0)
        return u"cannot make a device: "_s + SystemError();
    return {};
}

} // namespace

QString FileKind(const QString &path)
{
    return FileKindAt(QFile::encodeName(path), 4);
}

QString MakeNonRegularFile(const QString &kind, const QString &path, const QString &scratch)
{
    // Returns at the first kind that matches. The kinds "link to ..." call this function again to
    // make their target first, so the link never points at something that failed to be made.
    const QByteArray at = QFile::encodeName(path);
    if (kind.startsWith(u"link to "_s)) {
        // "link to " is 8 characters long, so "link to fifo" makes a FIFO named target-fifo in the
        // scratch folder. A second call with the same kind and scratch folder fails, because that
        // name is then taken.
        const QString target = scratch + u"/target-"_s + kind.mid(8);
        if (QString why = MakeNonRegularFile(kind.mid(8), target, scratch); !why.isEmpty())
            return why;
        // A link stores its target as plain text, so scratch must be an absolute path: a relative
        // one would be looked up from the folder that holds the link.
        return ::symlink(QFile::encodeName(target).constData(), at.constData()) == 0
                   ? QString()
                   : u"cannot make a link: "_s + SystemError();
    }
    // The link holds its own path, so following it fails with ELOOP while lstat still sees a link.
    // This too needs an absolute path.
    if (kind == u"link loop"_s)
        return ::symlink(at.constData(), at.constData()) == 0 ? QString()
                                                              : u"cannot make a link: "_s + SystemError();
    if (kind == u"fifo"_s)
        return ::mkfifo(at.constData(), 0600) == 0 ? QString() : u"cannot make a FIFO: "_s + SystemError();
    if (kind == u"socket"_s)
        return MakeSocket(at);
    if (kind == u"device"_s)
        return MakeDevice(at);
    return u"no such kind: "_s + kind;
}

SmallVolume::SmallVolume(const QString &mountPoint, int kilobytes) : m_mountPoint(mountPoint)
{
    if (!RunningAsRoot()) {
        m_why = u"mounting a small volume needs root"_s;
        return;
    }
    // For 64 kilobytes this gives "size=64k", the form in which tmpfs takes its limit.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount("tarvello-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        m_why = u"cannot mount a tmpfs here: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

// MNT_DETACH takes the volume out of the folder tree at once, even while a file on it is still
// open.
SmallVolume::~SmallVolume()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

bool SmallVolume::Fill()
{
    const QByteArray filler = QFile::encodeName(m_mountPoint + u"/filler"_s);
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    // Byte by byte for the last partial block, so that not even one byte fits any more.
    while (::write(fd, "x", 1) == 1) {
    }
    // errno is still that of the write that ended the loop above, so it must be read before the
    // close. An end for another reason than a full volume gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallVolume::RemountReadOnly()
{
    return ::mount("tarvello-test", QFile::encodeName(m_mountPoint).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFile::ReadOnlyFile(const QString &path) : m_path(path)
{
    if (!RunningAsRoot()) {
        m_why = u"binding a file read-only needs root"_s;
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    if (::mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_why = u"cannot bind the file: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Set before the remount and taken back if that fails, when the plain bind is undone here; the
    // destructor then has nothing to unmount.
    m_made = true;
    // A bind mount takes the read-only flag only from a remount of its own.
    if (::mount(nullptr, file.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m_why = u"cannot make the bound file read-only: "_s + QString::fromLocal8Bit(std::strerror(errno));
        m_made = false;
        ::umount2(file.constData(), MNT_DETACH);
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_made)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

namespace {

// The two powers that let root pass over file modes.
constexpr quint32 FileModePowers = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Fills both 32-bit words that version 3 of the interface uses; the two file-mode powers have
// numbers below 32 and so sit in data[0]. The 0 in the header names the calling thread.
bool EffectivePowers(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetEffectivePowers(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileModesObeyed::FileModesObeyed()
{
    if (!RunningAsRoot()) {
        m_made = true; // a user obeys file modes anyway
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!EffectivePowers(data)) {
        m_why = u"cannot read this process's capabilities: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // The powers leave the effective set but stay in the permitted one, which is what lets the
    // destructor raise them again.
    data[0].effective &= ~FileModePowers;
    if (!SetEffectivePowers(data)) {
        m_why =
            u"cannot set aside root's file-mode override: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_made = m_setAside = true;
}

FileModesObeyed::~FileModesObeyed()
{
    if (!m_setAside)
        return;
    __user_cap_data_struct data[2]{};
    if (EffectivePowers(data)) {
        // Limited to the permitted powers, because the kernel refuses the whole call if the
        // effective set asks for one that isn't permitted.
        data[0].effective |= FileModePowers & data[0].permitted;
        SetEffectivePowers(data);
    }
}

namespace {

// The kernel's line for the mount on that folder, if there is one.
QList<QByteArray> MountLine(const QString &mountPoint)
{
    QFile file(u"/proc/self/mountinfo"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray point = QFile::encodeName(mountPoint);
    // The kernel writes a blank, tab, line feed or backslash as a backslash and three octal digits.
    const auto unescaped = [](const QByteArray &field) {
        QByteArray bytes;
        // "\040" is read as octal 40, which is 32, a blank; the 3 digits are then skipped. A
        // backslash without three characters behind it, or with no octal number there, is copied
        // as it stands.
        for (qsizetype i = 0; i < field.size(); ++i) {
            bool ok = false;
            const int code = field[i] == '\\' ? field.mid(i + 1, 3).toInt(&ok, 8) : 0;
            if (ok && field.size() > i + 3) {
                bytes.append(char(code));
                i += 3;
            } else {
                bytes.append(field[i]);
            }
        }
        return bytes;
    };
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // Field 4 is the mount point and field 2, which StandInVolume reads, the device as
        // major:minor. The comparison is by exact bytes and the kernel lists the resolved path, so
        // a mount point reached through a link is not found.
        if (fields.size() > 4 && unescaped(fields[4]) == point)
            return fields;
    }
    return {};
}

bool HasMountOfType(const QByteArray &type)
{
    QFile file(u"/proc/self/mountinfo"_s);
    // In mountinfo the type follows a lone "-". The blank after it keeps "fuse" from matching
    // "fusectl".
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(" - " + type + ' ');
}

bool WriteSmallFile(const QByteArray &path, const QByteArray &text)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The text goes out in a single write, so a control file gets it whole; a short write counts
    // as failure.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

const char *const kConnections = "/sys/fs/fuse/connections";

} // namespace

QString MountsOfItsOwn()
{
    if (!RunningAsRoot())
        return u"mounting a volume needs root"_s;
    // unshare moves just the calling thread to the new set of mounts, and threads started later
    // inherit it; hence the call must come before them.
    if (::unshare(CLONE_NEWNS) != 0)
        return u"cannot make mounts of this process's own: "_s + SystemError();
    // The new set starts as a copy whose shared mounts still pass changes on to the old one.
    // Making everything below "/" private stops that, and must come before the first mount made
    // here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return u"cannot keep this process's mounts to itself: "_s + SystemError();
    // The connections of FUSE are aborted through their control file system.
    if (!HasMountOfType("fusectl") && ::mount("fusectl", kConnections, "fusectl", 0, nullptr) != 0)
        return u"cannot mount the FUSE control file system: "_s + SystemError();
    return {};
}

StandInVolume::StandInVolume(const QString &script, const QString &mountPoint, const QString &mode)
    : m_mountPoint(mountPoint), m_control(mountPoint + u".mode"_s)
{
    if (!RunningAsRoot()) {
        m_why = u"mounting a FUSE volume needs root"_s;
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_why = u"there is no /dev/fuse here"_s;
        return;
    }
    if (!QDir().mkpath(mountPoint) || !WriteFile(m_control, mode.toUtf8() + '\n')) {
        m_why = u"cannot make the mount point"_s;
        return;
    }
    // The script gives up on its own after a minute, should this process never abort it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Debian's own Python, which has python3-fusepy (another python3 may come first in PATH).
    m_process.start(u"/usr/bin/python3"_s, {script, mountPoint, m_control, u"60"_s});
    // Polls the kernel's mount list for up to 20 seconds, as the script keeps running while the
    // volume is mounted and so its end can't signal success. waitForFinished(50) is also the pause
    // between two looks, and ends the wait early when the script exits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const QList<QByteArray> line = MountLine(mountPoint);
        if (line.size() > 2) {
            const QList<QByteArray> device = line[2].split(':');
            // The kernel names a FUSE connection by its device number, with the minor number in
            // the low 20 bits: "0:52" gives 52, and so the folder connections/52.
            m_connection = (device.value(0).toInt() << 20) | device.value(1).toInt();
            return;
        }
        if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(50))
            break;
    }
    // Gives a failing script a moment to finish, so that its output can serve as the reason.
    // m_connection stays -1, which is what Mounted() and Abort() go by.
    m_process.waitForFinished(1000);
    m_why = u"the stand-in volume did not mount: "_s + QString::fromLocal8Bit(m_process.readAll()).trimmed();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// The abort must come before the joins: a thread from AnswersWithin may be stuck in stat on a
// silent volume, and its join would wait with it.
StandInVolume::~StandInVolume()
{
    Abort();
    for (std::thread &look : m_looks)
        look.join();
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QFile::remove(m_control);
}

void StandInVolume::Abort()
{
    if (m_connection < 0)
        return;
    // Every call still waiting on the volume fails at once; then the volume goes.
    WriteSmallFile(kConnections + QByteArray("/") + QByteArray::number(m_connection) + "/abort", "1");
    // Tells the script to stop, so that the destructor's wait can end without a kill.
    WriteSmallFile(QFile::encodeName(m_control), "stop\n");
    ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    // Makes a second call do nothing.
    m_connection = -1;
}

void StandInVolume::SetMode(const QString &mode)
{
    // The control file is replaced as a whole with one line, such as "slow 0.5".
    WriteSmallFile(QFile::encodeName(m_control), mode.toUtf8() + '\n');
}

// A file that can't be read gives empty text and so 0, as it does when the volume was never
// mounted.
int StandInVolume::WaitingCalls() const
{
    return QString::fromLatin1(ReadFile(QString::fromLatin1(kConnections) + u'/' +
                                        QString::number(m_connection) + u"/waiting"_s))
        .trimmed()
        .toInt();
}

bool StandInVolume::AnswersWithin(int milliseconds)
{
    // Shared with the thread and not a local variable, because the thread may still be waiting
    // when this function has returned. The path is copied into it for the same reason.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    const QByteArray root = QFile::encodeName(m_mountPoint);
    m_looks.emplace_back([answered, root] {
        struct stat st
        {
        };
        ::stat(root.constData(), &st);
        // An error from stat counts as an answer too: what matters is that the call came back.
        answered->store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!answered->load() && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(10);
    return answered->load();
}

} // namespace tarvello::test
