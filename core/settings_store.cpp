#include "core/settings_store.h"

#include "platform/user_settings.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvello {

namespace {

const platform::UserSettings &store()
{
    static const platform::UserSettings settings{QString(ApplicationName)};
    return settings;
}

} // namespace

QString ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString DefaultOf(const SettingKey &key)
{
    return key.defaultFrom == DefaultFrom::ProgramFolder ? ProgramFolder() : QString(key.defaultText);
}

QString ReadSetting(const SettingKey &key)
{
    return store().read(SettingsSection, key.name).value_or(DefaultOf(key));
}

Outcome WriteSetting(const SettingKey &key, const QString &value)
{
    return store().write(SettingsSection, key.name, value);
}

Outcome RemoveSetting(const SettingKey &key)
{
    return store().remove(SettingsSection, key.name);
}

QString SettingsLocation()
{
    return store().location();
}

} // namespace tarvello
