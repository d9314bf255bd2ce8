// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ini_format.h"
#include "platform/user_settings_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::store {

namespace {

QSettings::Format storeFormat()
{
    // The INI layout Qt writes, read and written by Tarvello's own functions (ini_format.h).
    static const QSettings::Format format =
        QSettings::registerFormat(u"ini"_s, ini::readFile, ini::writeFile);
    return format;
}

// The INI file: <configuration folder>/<application>/<application>.ini, where the configuration
// folder is the place a test has put the stores in, else the user's own.
QString iniFile(const QString &application, const QString &place)
{
    const QString folder =
        place.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : place;
    return folder + u'/' + application + u'/' + application + u".ini"_s;
}

} // namespace

std::unique_ptr<QSettings> open(const QString &application, const QString &place)
{
    if (!place.isEmpty())
        return std::make_unique<QSettings>(iniFile(application, place), storeFormat());
    return std::make_unique<QSettings>(storeFormat(), QSettings::UserScope, application, application);
}

// Only a regular file (or a link to one) is the store, or nothing yet. Anything else in its place
// is a store that can be neither read nor written: a FIFO would block the read for good, and a
// replace would turn a device into a file. The type is looked at without opening anything.
std::optional<RunTimeError> unusable(const QString &application, const QString &place)
{
    const QString file = iniFile(application, place);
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
}

QString locationOf(const QString &application, const QString &place)
{
    return iniFile(application, place);
}

// QSettings only says that it could not write; the user needs to be told why.
RunTimeError whyNotWritten(const QString &location)
{
    const QFileInfo info(location);
    QDir().mkpath(info.absolutePath());
    const QByteArray file = QFile::encodeName(location);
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
}

} // namespace tarvello::platform::store
