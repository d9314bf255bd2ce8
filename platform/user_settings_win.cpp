// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <memory>

#include <QSettings>
#include <QStringList>

#include "platform/user_settings_system.h"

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

} // namespace

std::optional<QString> read(const QString &application, const QString &place, const QString &section,
                            const QString &key)
{
    const std::unique_ptr<QSettings> settings = open(application, place);
    settings->beginGroup(section);
    if (!settings->contains(key))
        return std::nullopt;
    return textOf(settings->value(key));
}

Outcome write(const QString &application, const QString &place, const QString &section, const QString &key,
              const QString &value)
{
    // Every write goes to the registry at once; a value already stored as it stands is left.
    if (read(application, place, section, key) == value)
        return {};
    return change(application, place, section, [&](QSettings &s) { s.setValue(key, value); });
}

Outcome remove(const QString &application, const QString &place, const QString &section, const QString &key)
{
    return change(application, place, section, [&](QSettings &s) { s.remove(key); });
}

QString location(const QString &application, const QString &place)
{
    return open(application, place)->fileName();
}

} // namespace tarvello::platform::store
