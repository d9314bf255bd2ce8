// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QLatin1String>

namespace tarvello {

/// Where a key's default comes from when the key has never been written.
enum class DefaultFrom {
    Text, // the text given beside the key ("" where the key has none)
    // The folder that holds Tarvello's own program file, worked out at each read; for an
    // installed program, whose folder is not the user's, one of the user's own folders instead:
    ProgramOrDataFolder, // the user's Tarvello data folder
    ProgramOrHomeFolder, // the user's home
};

/// How a key's stored text is read; every reader of the key follows it (core/setting_values.h).
enum class ReadAs {
    Text,         // the text as it stands
    OnUnlessZero, // a check box: ticked (1) for any text but "0", the empty text too
    OnIfOne,      // a check box: ticked (1) only for "1"
    Number,       // a list choice or an up-down value: a number from low to high, else the default
};

/// One value of the settings store: its key, spelled as it is stored, its default and its rule.
struct SettingKey
{
    QLatin1String name;
    DefaultFrom defaultFrom;
    QLatin1String defaultText;
    ReadAs readAs = ReadAs::Text;
    int low = 0; // the range of a Number
    int high = 0;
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
constexpr SettingKey flagKey(const char *name, const char *defaultText, ReadAs rule)
{
    return {QLatin1String(name), DefaultFrom::Text, QLatin1String(defaultText), rule};
}
constexpr SettingKey numberKey(const char *name, const char *defaultText, int low, int high)
{
    return {QLatin1String(name), DefaultFrom::Text, QLatin1String(defaultText), ReadAs::Number, low, high};
}

// The program's own state.
inline constexpr SettingKey VgbFolder = folderKey("VGB folder", DefaultFrom::ProgramOrDataFolder);
inline constexpr SettingKey LastDir = folderKey("LastDir", DefaultFrom::ProgramOrHomeFolder);
inline constexpr SettingKey StartIn = folderKey("Start in", DefaultFrom::ProgramOrHomeFolder);
inline constexpr SettingKey AlwaysFolder = flagKey("Always folder", "", ReadAs::OnIfOne);
// Read by two rules: the main window greets on "1", the settings dialog offers Cancel only on "0".
inline constexpr SettingKey FirstTime = key("1sttime", "1");
inline constexpr SettingKey Shortname = key("Shortname", "");
// The full path of the cartridge that the latest launch started, selected again at start.
inline constexpr SettingKey LastFile = key("LastFile", "");

// The emulator's options, shown in the settings dialog.
inline constexpr SettingKey VideoVal = numberKey("VideoVal", "0", 0, 5);
inline constexpr SettingKey Sound = flagKey("Sound", "1", ReadAs::OnUnlessZero);
inline constexpr SettingKey SoundVal = numberKey("SoundVal", "1", 0, 2);
inline constexpr SettingKey Volume = numberKey("Volume", "10", 0, 15);
inline constexpr SettingKey Joystick = flagKey("Joystick", "1", ReadAs::OnUnlessZero);
inline constexpr SettingKey Swap = numberKey("Swap", "0", 0, 4);
inline constexpr SettingKey Aauto = flagKey("Aauto", "0", ReadAs::OnIfOne);
inline constexpr SettingKey Bauto = flagKey("Bauto", "0", ReadAs::OnIfOne);
inline constexpr SettingKey Ifreq = numberKey("Ifreq", "60", 30, 90);
inline constexpr SettingKey Autosave = flagKey("Autosave", "0", ReadAs::OnIfOne);
inline constexpr SettingKey Delay = flagKey("Delay", "1", ReadAs::OnIfOne);
inline constexpr SettingKey CRC = flagKey("CRC", "1", ReadAs::OnIfOne);
inline constexpr SettingKey Cheat = flagKey("Cheat", "0", ReadAs::OnIfOne);
inline constexpr SettingKey Vperiod = flagKey("Vperiod", "0", ReadAs::OnIfOne);
inline constexpr SettingKey VperiodVal = key("VperiodVal", "69905");
inline constexpr SettingKey Uperiod = flagKey("Uperiod", "0", ReadAs::OnIfOne);
inline constexpr SettingKey UperiodVal = numberKey("UperiodVal", "-1", -1, 3);
inline constexpr SettingKey Silent = flagKey("Silent", "1", ReadAs::OnIfOne);
inline constexpr SettingKey Background = key("Background", "");

inline constexpr std::array All{
    VgbFolder, LastDir,  StartIn,    AlwaysFolder, FirstTime,  Shortname, VideoVal,   Sound,    SoundVal,
    Volume,    Joystick, Swap,       Aauto,        Bauto,      Ifreq,     Autosave,   Delay,    CRC,
    Cheat,     Vperiod,  VperiodVal, Uperiod,      UperiodVal, Silent,    Background, LastFile,
};

} // namespace Keys

} // namespace tarvello
