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
    // The default is worked out only when the key is not stored: a folder's default looks at the
    // program's own folder, a call on its volume that a launch would otherwise pay for each time.
    if (std::optional<QString> stored = store().read(SettingsSection, key.name))
        return std::move(*stored);
    return DefaultOf(key);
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
