#include "user_settings.h"

#include "ini_format.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

QSettings::Format storeFormat()
{
#ifdef Q_OS_WIN
    return QSettings::NativeFormat;
#else
    // The INI layout Qt writes, read and written by Tarvello's own functions (ini_format.h).
    static const QSettings::Format format = QSettings::registerFormat(u"ini"_s, ini::readFile, ini::writeFile);
    return format;
#endif
}

// Where QSettings keeps the INI file of the user's scope.
QString iniFile(const QString &application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + application + u'/'
           + application + u".ini"_s;
}

// Only a regular file (or a link to one) is the store, or nothing yet. Anything else in its place
// is a store that can be neither read nor written: a FIFO would block the read for good, and a
// replace would turn a device into a file. The type is looked at without opening anything.
std::optional<RunTimeError> unusableStore(const QString &application)
{
#ifdef Q_OS_WIN
    Q_UNUSED(application);
    return std::nullopt; // the system's own store
#else
    const QString file = iniFile(application);
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        // Nothing there yet is an empty store; a link that loops is no store.
        if (errno == ELOOP)
            return runTimeError(ErrorNumber::PathFileAccessError);
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    // A folder, FIFO, socket or device: the same error as a folder in the file's place.
    return runTimeError(ErrorNumber::PathFileAccessError);
#endif
}

// QSettings only says that it could not write; the user needs to be told why.
RunTimeError whyNotWritten(const QString &filePath)
{
#ifdef Q_OS_WIN
    Q_UNUSED(filePath);
    return runTimeError(ErrorNumber::PermissionDenied);
#else
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    const QByteArray file = QFile::encodeName(filePath);
    // Never blocks, should a FIFO have taken the file's place since it was looked at.
    int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::File);
    ::close(fd);
    const QByteArray probe = QFile::encodeName(info.absolutePath() + u"/.tarvello-write-probe"_s);
    fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::File);
    const char byte = 0;
    const bool written = ::write(fd, &byte, 1) == 1 && ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (!written)
        return runTimeErrorFromSystem(code, ErrorSubject::File);
    return runTimeError(ErrorNumber::PermissionDenied);
#endif
}

Outcome change(const QString &application, const QString &section,
               const std::function<void(QSettings &)> &edit)
{
    if (std::optional<RunTimeError> unusable = unusableStore(application))
        return *unusable;
    QSettings settings(storeFormat(), QSettings::UserScope, application, application);
    settings.beginGroup(section);
    edit(settings);
    settings.endGroup();
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return {};
    // A file that could not be parsed keeps its FormatError even after sync has rewritten it
    // cleanly; a store opened afresh tells whether the write took.
    if (settings.status() == QSettings::FormatError
        && QSettings(storeFormat(), QSettings::UserScope, application, application).status() == QSettings::NoError)
        return {};
    return whyNotWritten(settings.fileName());
}

} // namespace

std::optional<QString> UserSettings::read(const QString &section, const QString &key) const
{
    if (unusableStore(m_application))
        return std::nullopt;
    QSettings settings(storeFormat(), QSettings::UserScope, m_application, m_application);
    settings.beginGroup(section);
    if (!settings.contains(key))
        return std::nullopt;
    return ini::textOf(settings.value(key));
}

Outcome UserSettings::write(const QString &section, const QString &key, const QString &value) const
{
    // Every write goes to the disk at once, which costs milliseconds; a value that is already
    // stored as it stands (as "LastDir" is at most starts) is left as it is.
    if (std::optional<RunTimeError> unusable = unusableStore(m_application))
        return *unusable;
    {
        QSettings settings(storeFormat(), QSettings::UserScope, m_application, m_application);
        settings.beginGroup(section);
        // The stored bytes stay as they are, however they spell the value.
        if (settings.status() == QSettings::NoError && settings.contains(key)
            && ini::textOf(settings.value(key)) == value)
            return {};
    }
    return change(m_application, section, [&](QSettings &s) { s.setValue(key, value); });
}

Outcome UserSettings::remove(const QString &section, const QString &key) const
{
    return change(m_application, section, [&](QSettings &s) { s.remove(key); });
}

QString UserSettings::location() const
{
    // Opening the store reads it, which a file of another kind must not be.
    if (unusableStore(m_application))
        return iniFile(m_application);
    return QSettings(storeFormat(), QSettings::UserScope, m_application, m_application).fileName();
}

} // namespace tarvello::platform
