#pragma once

#include <QLatin1String>

#include <array>

namespace tarvello {

/// Where a key's default comes from when the key has never been written.
enum class DefaultFrom {
    Text, // the text given beside the key ("" where the key has none)
    // The folder that holds Tarvello's own program file, worked out at each read; for an
    // installed program, whose folder is not the user's, one of the user's own folders instead:
    ProgramOrDataFolder, // the user's Tarvello data folder
    ProgramOrHomeFolder, // the user's home
};

/// One value of the settings store: its key, spelled as it is stored, and its default.
struct SettingKey
{
    QLatin1String name;
    DefaultFrom defaultFrom;
    QLatin1String defaultText;
};

/// Every key Tarvello stores, each spelled once. Readers and writers name these, never a string.
namespace Keys {

constexpr SettingKey key(const char *name, const char *defaultText)
{
    return {QLatin1String(name), DefaultFrom::Text, QLatin1String(defaultText)};
}
constexpr SettingKey folderKey(const char *name, DefaultFrom defaultFrom)
{
    return {QLatin1String(name), defaultFrom, QLatin1String("")};
}

// The program's own state.
inline constexpr SettingKey VgbFolder = folderKey("VGB folder", DefaultFrom::ProgramOrDataFolder);
inline constexpr SettingKey LastDir = folderKey("LastDir", DefaultFrom::ProgramOrHomeFolder);
inline constexpr SettingKey StartIn = folderKey("Start in", DefaultFrom::ProgramOrHomeFolder);
inline constexpr SettingKey AlwaysFolder = key("Always folder", "");
inline constexpr SettingKey FirstTime = key("1sttime", "1");
inline constexpr SettingKey Shortname = key("Shortname", "");

// The emulator's options, shown in the settings dialog.
inline constexpr SettingKey VideoVal = key("VideoVal", "0");
inline constexpr SettingKey Sound = key("Sound", "1");
inline constexpr SettingKey SoundVal = key("SoundVal", "1");
inline constexpr SettingKey Volume = key("Volume", "10");
inline constexpr SettingKey Joystick = key("Joystick", "1");
inline constexpr SettingKey Swap = key("Swap", "0");
inline constexpr SettingKey Aauto = key("Aauto", "0");
inline constexpr SettingKey Bauto = key("Bauto", "0");
inline constexpr SettingKey Ifreq = key("Ifreq", "60");
inline constexpr SettingKey Autosave = key("Autosave", "0");
inline constexpr SettingKey Delay = key("Delay", "1");
inline constexpr SettingKey CRC = key("CRC", "1");
inline constexpr SettingKey Cheat = key("Cheat", "0");
inline constexpr SettingKey Vperiod = key("Vperiod", "0");
inline constexpr SettingKey VperiodVal = key("VperiodVal", "69905");
inline constexpr SettingKey Uperiod = key("Uperiod", "0");
inline constexpr SettingKey UperiodVal = key("UperiodVal", "-1");
inline constexpr SettingKey Silent = key("Silent", "1");
inline constexpr SettingKey Background = key("Background", "");

inline constexpr std::array All{
    VgbFolder, LastDir, StartIn, AlwaysFolder, FirstTime, Shortname,
    VideoVal,  Sound,   SoundVal, Volume,      Joystick,  Swap,
    Aauto,     Bauto,   Ifreq,   Autosave,    Delay,     CRC,
    Cheat,     Vperiod, VperiodVal, Uperiod,  UperiodVal, Silent,
    Background,
};

} // namespace Keys

} // namespace tarvello
