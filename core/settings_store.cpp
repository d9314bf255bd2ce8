// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_store.h"

#include <optional>

#include "platform/user_settings.h"

namespace tarvello {

namespace {

const platform::UserSettings &store()
{
    static const platform::UserSettings settings{QString(ApplicationName)};
    return settings;
}

} // namespace

QString DefaultOf(const SettingKey &key, const QString &programFolder)
{
    switch (key.defaultFrom) {
    case DefaultFrom::Text:
        return QString(key.defaultText);
    case DefaultFrom::ProgramOrDataFolder:
        return ProgramIsInstalled(programFolder) ? UserDataFolder() : programFolder;
    case DefaultFrom::ProgramOrHomeFolder:
        return ProgramIsInstalled(programFolder) ? HomeFolder() : programFolder;
    }
    return QString(key.defaultText);
}

QString DefaultOf(const SettingKey &key)
{
    return key.defaultFrom == DefaultFrom::Text ? QString(key.defaultText) : DefaultOf(key, ProgramFolder());
}

QString ReadSetting(const SettingKey &key)
{
    return ReadSettings({key}).front();
}

QStringList ReadSettings(const QList<SettingKey> &keys)
{
    QStringList names;
    names.reserve(keys.size());
    for (const SettingKey &key : keys)
        names.append(QString(key.name));
    QList<std::optional<QString>> stored = store().readMany(SettingsSection, names);
    // A default is worked out only when its key is not stored: a folder's default looks at the
    // program's own folder, a call on its volume that a launch would otherwise pay for each time.
    QStringList values;
    values.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        values.append(stored[i] ? std::move(*stored[i]) : DefaultOf(keys[i]));
    return values;
}

platform::Outcome WriteSetting(const SettingKey &key, const QString &value)
{
    return store().write(SettingsSection, key.name, value);
}

platform::Outcome RemoveSetting(const SettingKey &key)
{
    return store().remove(SettingsSection, key.name);
}

QString SettingsLocation()
{
    return store().location();
}

} // namespace tarvello
