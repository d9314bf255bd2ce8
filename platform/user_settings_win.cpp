// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#include "platform/ini_format.h"
#include "platform/user_settings_system.h"
#include "platform/volume_calls.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::store {

namespace {

// The key where the system's own per-user store keeps an application's sections, so that an
// earlier installation's settings carry over; a test's stores go below its own key instead.
std::unique_ptr<QSettings> open(const QString &application, const QString &place)
{
    if (!place.isEmpty())
        return std::make_unique<QSettings>(u"HKEY_CURRENT_USER\\"_s + place + u'\\' + application,
                                           QSettings::NativeFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       u"VB and VBA Program Settings"_s, application);
}

// A value of several texts (REG_MULTI_SZ, put there by hand) reads as them joined.
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u", "_s);
    return value.toString();
}

Outcome change(const QString &application, const QString &place, const QString &section,
               const std::function<void(QSettings &)> &edit)
{
    const std::unique_ptr<QSettings> settings = open(application, place);
    settings->beginGroup(section);
    edit(*settings);
    settings->endGroup();
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return {};
    return runTimeError(ErrorNumber::PermissionDenied);
}

// The program's own folder, from the system, so that no QCoreApplication is needed.
QString programFolder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return QFileInfo(QString::fromStdWString(path)).absolutePath();
}

// A copy of the program carried on a stick keeps its settings with it: when <application>.ini
// lies beside the program, that file is the store, in the INI layout of the POSIX store
// (ini_format.h), instead of the registry. Looked at once per run; a folder of that name, or a
// volume that does not answer, leaves the registry the store. A test's place is never portable.
QString portableFile(const QString &application, const QString &place)
{
    if (!place.isEmpty())
        return {};
    static QMutex guard;
    static QHash<QString, QString> known;
    const QMutexLocker locked(&guard);
    if (const auto found = known.constFind(application); found != known.cend())
        return *found;
    const QString file = programFolder() + u'/' + application + u".ini"_s;
    const bool lies = askVolume<bool>(file, [file] { return QFileInfo(file).isFile(); }).value_or(false);
    return *known.insert(application, lies ? file : QString());
}

// The portable file's document, or nothing when it cannot be read.
std::optional<ini::Document> readPortable(const QString &file)
{
    return askVolume<std::optional<ini::Document>>(file,
                                                   [file]() -> std::optional<ini::Document> {
                                                       QFile opened(file);
                                                       if (!opened.open(QIODevice::ReadOnly))
                                                           return std::nullopt;
                                                       return ini::Document(opened.readAll());
                                                   })
        .value_or(std::nullopt);
}

// Changes the portable file by line and writes it whole beside it, flushed to the disk, then
// renamed over the old one, so that a crash leaves the old file or the new, never a part.
Outcome changePortable(const QString &file, const std::function<bool(ini::Document &)> &edit)
{
    std::optional<ini::Document> document = readPortable(file);
    if (!document)
        return runTimeError(ErrorNumber::PermissionDenied);
    if (!edit(*document))
        return {};
    const QByteArray content = document->content();
    const std::optional<bool> written = askVolume<bool>(file, [file, content] {
        QSaveFile saved(file);
        if (!saved.open(QIODevice::WriteOnly) || saved.write(content) != content.size())
            return false;
        if (volumeCallGivenUp()) {
            saved.cancelWriting();
            return false;
        }
        return saved.commit();
    });
    if (!written)
        return runTimeError(ErrorNumber::DeviceUnavailable);
    if (!*written)
        return runTimeError(ErrorNumber::PermissionDenied);
    return {};
}

} // namespace

QList<std::optional<QString>> read(const QString &application, const QString &place, const QString &section,
                                   const QStringList &keys)
{
    QList<std::optional<QString>> values(keys.size());
    if (const QString file = portableFile(application, place); !file.isEmpty()) {
        if (const std::optional<ini::Document> document = readPortable(file)) {
            for (qsizetype i = 0; i < keys.size(); ++i)
                values[i] = document->value(section, keys[i]);
        }
        return values;
    }
    const std::unique_ptr<QSettings> settings = open(application, place);
    settings->beginGroup(section);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (settings->contains(keys[i]))
            values[i] = textOf(settings->value(keys[i]));
    }
    return values;
}

Outcome write(const QString &application, const QString &place, const QString &section, const QString &key,
              const QString &value)
{
    if (const QString file = portableFile(application, place); !file.isEmpty()) {
        return changePortable(file, [&](ini::Document &document) {
            // The stored bytes stay as they are, however they spell the value.
            if (document.value(section, key) == value)
                return false;
            document.setValue(section, key, value);
            return true;
        });
    }
    // Every write goes to the registry at once; a value already stored as it stands is left.
    if (read(application, place, section, {key}).front() == value)
        return {};
    return change(application, place, section, [&](QSettings &s) { s.setValue(key, value); });
}

Outcome remove(const QString &application, const QString &place, const QString &section, const QString &key)
{
    if (const QString file = portableFile(application, place); !file.isEmpty())
        return changePortable(file, [&](ini::Document &document) { return document.remove(section, key); });
    return change(application, place, section, [&](QSettings &s) { s.remove(key); });
}

QString location(const QString &application, const QString &place)
{
    if (const QString file = portableFile(application, place); !file.isEmpty())
        return file;
    return open(application, place)->fileName();
}

} // namespace tarvello::platform::store
