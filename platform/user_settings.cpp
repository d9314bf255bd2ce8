#include "user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <memory>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

// Where a test has put the stores for now; empty for the user's own.
QString &redirectedPlace()
{
    static QString place;
    return place;
}

// The store of the application: on Windows the key where the system's own per-user store keeps
// an application's sections, so that an earlier installation's settings carry over; elsewhere
// <configuration folder>/<application>/<application>.ini.
std::unique_ptr<QSettings> openStore(const QString &application)
{
    const QString &place = redirectedPlace();
#ifdef Q_OS_WIN
    if (!place.isEmpty())
        return std::make_unique<QSettings>(u"HKEY_CURRENT_USER\\"_s + place + u'\\' + application,
                                           QSettings::NativeFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       u"VB and VBA Program Settings"_s, application);
#else
    if (!place.isEmpty())
        return std::make_unique<QSettings>(place + u'/' + application + u'/' + application + u".ini"_s,
                                           QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, application, application);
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
    int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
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
    const std::unique_ptr<QSettings> settings = openStore(application);
    settings->beginGroup(section);
    edit(*settings);
    settings->endGroup();
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return {};
    // A file that could not be parsed keeps its FormatError even after sync has rewritten it
    // cleanly; a store opened afresh tells whether the write took.
    if (settings->status() == QSettings::FormatError && openStore(application)->status() == QSettings::NoError)
        return {};
    return whyNotWritten(settings->fileName());
}

} // namespace

std::optional<QString> UserSettings::read(const QString &section, const QString &key) const
{
    const std::unique_ptr<QSettings> settings = openStore(m_application);
    settings->beginGroup(section);
    if (!settings->contains(key))
        return std::nullopt;
    const QVariant value = settings->value(key);
    // A hand-edited line with commas in it reads as a list; it still is one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u", "_s);
    return value.toString();
}

Outcome UserSettings::write(const QString &section, const QString &key, const QString &value) const
{
    // Every write goes to the disk at once, which costs milliseconds; a value that is already
    // stored as it stands (as "LastDir" is at most starts) is left as it is.
    {
        const std::unique_ptr<QSettings> settings = openStore(m_application);
        settings->beginGroup(section);
        const QVariant stored = settings->value(key);
        if (settings->status() == QSettings::NoError && stored.typeId() == QMetaType::QString
            && stored.toString() == value)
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
    return openStore(m_application)->fileName();
}

void redirectUserSettings(const QString &place)
{
    redirectedPlace() = place;
}

} // namespace tarvello::platform
