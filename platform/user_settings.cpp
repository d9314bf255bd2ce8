// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_settings.h"

#include <functional>
#include <memory>

#include <QSettings>

#include "platform/ini_format.h"
#include "platform/user_settings_system.h"

namespace tarvello::platform {

namespace {

// Where a test has put the stores for now; empty for the user's own.
QString &redirectedPlace()
{
    static QString place;
    return place;
}

Outcome change(const QString &application, const QString &section,
               const std::function<void(QSettings &)> &edit)
{
    const QString &place = redirectedPlace();
    if (std::optional<RunTimeError> unusable = store::unusable(application, place))
        return *unusable;
    const std::unique_ptr<QSettings> settings = store::open(application, place);
    settings->beginGroup(section);
    edit(*settings);
    settings->endGroup();
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return {};
    // A file that could not be parsed keeps its FormatError even after sync has rewritten it
    // cleanly; a store opened afresh tells whether the write took.
    if (settings->status() == QSettings::FormatError &&
        store::open(application, place)->status() == QSettings::NoError)
        return {};
    return store::whyNotWritten(settings->fileName());
}

} // namespace

std::optional<QString> UserSettings::read(const QString &section, const QString &key) const
{
    const QString &place = redirectedPlace();
    if (store::unusable(m_application, place))
        return std::nullopt;
    const std::unique_ptr<QSettings> settings = store::open(m_application, place);
    settings->beginGroup(section);
    if (!settings->contains(key))
        return std::nullopt;
    return ini::textOf(settings->value(key));
}

Outcome UserSettings::write(const QString &section, const QString &key, const QString &value) const
{
    // Every write goes to the disk at once, which costs milliseconds; a value that is already
    // stored as it stands (as "LastDir" is at most starts) is left as it is.
    const QString &place = redirectedPlace();
    if (std::optional<RunTimeError> unusable = store::unusable(m_application, place))
        return *unusable;
    {
        const std::unique_ptr<QSettings> settings = store::open(m_application, place);
        settings->beginGroup(section);
        // The stored bytes stay as they are, however they spell the value.
        if (settings->status() == QSettings::NoError && settings->contains(key) &&
            ini::textOf(settings->value(key)) == value)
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
    const QString &place = redirectedPlace();
    if (store::unusable(m_application, place))
        return store::locationOf(m_application, place);
    return store::open(m_application, place)->fileName();
}

void redirectUserSettings(const QString &place)
{
    redirectedPlace() = place;
}

} // namespace tarvello::platform
