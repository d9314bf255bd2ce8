// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_settings_system.h"

using namespace Qt::StringLiterals;

namespace tarvello::platform::store {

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

std::optional<RunTimeError> unusable(const QString &, const QString &)
{
    return std::nullopt; // the system's own store, which holds nothing of another kind
}

QString locationOf(const QString &application, const QString &place)
{
    return open(application, place)->fileName();
}

RunTimeError whyNotWritten(const QString &)
{
    return runTimeError(ErrorNumber::PermissionDenied);
}

} // namespace tarvello::platform::store
