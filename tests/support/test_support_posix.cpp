// The fixtures that only a POSIX system can make: the settings folder, a shell-script stand-in,
// root's own volumes and file modes.
#include "test_support.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::test {

ScopedSettingsLocation::ScopedSettingsLocation()
{
    m_hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    // QSettings works its folders out once per process; this tells it the new one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

ScopedSettingsLocation::~ScopedSettingsLocation()
{
    if (m_hadXdg)
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ScopedSettingsLocation::settingsFile() const
{
    return m_dir.path() + u"/Tarvello/Tarvello.ini"_s;
}

QString ScopedSettingsLocation::location() const
{
    return settingsFile();
}

std::unique_ptr<QSettings> ScopedSettingsLocation::openStore() const
{
    return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
}

StandInProgram::StandInProgram(const QString &folder, const QString &name)
    : m_path(folder + u'/' + name), m_record(folder + u'/' + name + u".record"_s)
{
    const QByteArray record = QFile::encodeName(m_record);
    const QByteArray script = "#!/bin/sh\n"
                              "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                              + record + ".part' && mv '" + record + ".part' '" + record + "'\n";
    writeFile(m_path, script);
    QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

QString systemErrorText(int code, const QString &)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString systemPaths(const QString &posixText)
{
    return posixText;
}

QString systemShortPath(const QString &path)
{
    return QFileInfo::exists(path) ? path : QString();
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

SmallVolume::SmallVolume(const QString &mountPoint, int kilobytes) : m_mountPoint(mountPoint)
{
    if (!runningAsRoot()) {
        m_why = u"mounting a small volume needs root"_s;
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount("tarvello-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = u"cannot mount a tmpfs here: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallVolume::~SmallVolume()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

bool SmallVolume::fill()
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
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallVolume::remountReadOnly()
{
    return ::mount("tarvello-test", QFile::encodeName(m_mountPoint).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFile::ReadOnlyFile(const QString &path) : m_path(path)
{
    if (!runningAsRoot()) {
        m_why = u"binding a file read-only needs root"_s;
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    if (::mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_why = u"cannot bind the file: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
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

bool effectivePowers(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setEffectivePowers(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileModesObeyed::FileModesObeyed()
{
    if (!runningAsRoot()) {
        m_made = true; // a user obeys file modes anyway
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!effectivePowers(data)) {
        m_why = u"cannot read this process's capabilities: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    data[0].effective &= ~FileModePowers;
    if (!setEffectivePowers(data)) {
        m_why = u"cannot set aside root's file-mode override: "_s + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_made = m_setAside = true;
}

FileModesObeyed::~FileModesObeyed()
{
    if (!m_setAside)
        return;
    __user_cap_data_struct data[2]{};
    if (effectivePowers(data)) {
        data[0].effective |= FileModePowers & data[0].permitted;
        setEffectivePowers(data);
    }
}

} // namespace tarvello::test
