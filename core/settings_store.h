// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/program_files.h"
#include "core/settings_keys.h"
#include "platform/runtime_error.h"

namespace tarvello {

/// The application and section under which every value is kept.
inline constexpr QLatin1String ApplicationName("Tarvello");
inline constexpr QLatin1String SettingsSection("settings");

/// The value a key reads as while it has never been written, for the program in the folder.
QString DefaultOf(const SettingKey &key, const QString &programFolder);

/// The value a key reads as while it has never been written, for the running program.
QString DefaultOf(const SettingKey &key);

/// The stored value, or the key's default when the key does not exist. An empty stored value
/// reads as the empty text, not as the default.
QString ReadSetting(const SettingKey &key);

/// The values of the keys, in their order, each as ReadSetting gives it, from one look at the
/// store for all of them.
QStringList ReadSettings(const QList<SettingKey> &keys);

/// Stores the value under the key, on disk before it returns.
platform::Outcome WriteSetting(const SettingKey &key, const QString &value);

/// Removes the key, so that it reads as its default again.
platform::Outcome RemoveSetting(const SettingKey &key);

/// Where the store keeps its values, for the user's information.
QString SettingsLocation();

} // namespace tarvello
