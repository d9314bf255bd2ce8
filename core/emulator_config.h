// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "core/settings_keys.h"
#include "platform/runtime_error.h"

namespace tarvello {

namespace detail {
// The dialog's value of a key that was never written; the defaults live in the key table only.
inline int DefaultNumber(const SettingKey &key)
{
    return QString(key.defaultText).toInt();
}
inline QString DefaultText(const SettingKey &key)
{
    return QString(key.defaultText);
}
} // namespace detail

/// The option values that the settings dialog shows, as VGB-DOS.CFG carries them; by default
/// those of a store in which nothing was written yet.
/// Flags are check-box values (0 or 1); lists are zero-based choices; texts are as shown.
struct EmulatorOptions
{
    int videoMode = detail::DefaultNumber(Keys::VideoVal);
    int soundOn = detail::DefaultNumber(Keys::Sound);
    int soundOutput = detail::DefaultNumber(Keys::SoundVal);
    QString volume = detail::DefaultText(Keys::Volume);
    int joystickOn = detail::DefaultNumber(Keys::Joystick);
    int fireButtons = detail::DefaultNumber(Keys::Swap);
    int autofireA = detail::DefaultNumber(Keys::Aauto);
    int autofireB = detail::DefaultNumber(Keys::Bauto);
    QString interruptFrequency = detail::DefaultText(Keys::Ifreq);
    int autosave = detail::DefaultNumber(Keys::Autosave);
    int refreshDelay = detail::DefaultNumber(Keys::Delay);
    int crcCheck = detail::DefaultNumber(Keys::CRC);
    int silentStart = detail::DefaultNumber(Keys::Silent);
    int adjustVperiod = detail::DefaultNumber(Keys::Vperiod);
    QString vperiod = detail::DefaultText(Keys::VperiodVal);
    int adjustUperiod = detail::DefaultNumber(Keys::Uperiod);
    QString uperiod = detail::DefaultText(Keys::UperiodVal);
    QString background = detail::DefaultText(Keys::Background);
};

/// The path of VGB-DOS.CFG in the emulator folder; the separator is always added.
QString EmulatorConfigPath(const QString &folder);

/// The lines of VGB-DOS.CFG, in their fixed order, each present only under its condition; the
/// background picture's path in the form that the emulator in the folder opens.
QStringList EmulatorConfigLines(const EmulatorOptions &options, const QString &emulatorFolder);

/// Writes VGB-DOS.CFG whole into the emulator folder. On failure the previous file stays as it
/// was; a missing folder is error 76 and creates nothing, and so does a background picture that
/// the emulator could not open by the path it would be given.
platform::Outcome WriteEmulatorConfig(const QString &folder, const EmulatorOptions &options);

} // namespace tarvello
