// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_settings.h"

#include "platform/user_settings_system.h"

namespace tarvello::platform {

namespace {

// Where a test has put the stores for now; empty for the user's own.
QString &redirectedPlace()
{
    // Built on the first call and empty until redirectUserSettings assigns through the returned
    // reference.
    static QString place;
    return place;
}

} // namespace

std::optional<QString> UserSettings::read(const QString &section, const QString &key) const
{
    // The list that comes back has one entry per key, even when the key is absent or the store
    // cannot be read, so front() has an entry to return.
    return store::read(m_application, redirectedPlace(), section, {key}).front();
}

QList<std::optional<QString>> UserSettings::readMany(const QString &section, const QStringList &keys) const
{
    return store::read(m_application, redirectedPlace(), section, keys);
}

Outcome UserSettings::write(const QString &section, const QString &key, const QString &value) const
{
    return store::write(m_application, redirectedPlace(), section, key, value);
}

Outcome UserSettings::remove(const QString &section, const QString &key) const
{
    return store::remove(m_application, redirectedPlace(), section, key);
}

QString UserSettings::location() const
{
    return store::location(m_application, redirectedPlace());
}

void redirectUserSettings(const QString &place)
{
    // The methods above ask for the place at each call instead of keeping it, so a change also
    // reaches UserSettings objects that already exist.
    redirectedPlace() = place;
}

} // namespace tarvello::platform
