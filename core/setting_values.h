// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "core/emulator_config.h"
#include "core/settings_keys.h"

namespace tarvello {

/// A stored text read as a number under its key's rule: a check box's 0 or 1, or a number within
/// the key's range (the key's default outside it). A Text key reads as its number, 0 for none.
int NumberOf(const SettingKey &key, const QString &stored);

/// A stored text read as text under its key's rule: a Number key's text as it stands while it
/// reads as a number within range (the default text otherwise), a flag's "0" or "1", a Text key's
/// text as it stands.
QString TextOf(const SettingKey &key, const QString &stored);

/// Whether a flag's stored text reads as on, under its key's rule.
bool FlagOf(const SettingKey &key, const QString &stored);

/// Everything the settings dialog shows and its OK stores: the emulator's options and, beside
/// them, the GameGenie prompt and Tarvello's own folders. Check boxes and lists are numbers.
struct DialogSettings : EmulatorOptions
{
    int promptForCodes = detail::DefaultNumber(Keys::Cheat);
    QString emulatorFolder; // "VGB folder"
    QString startFolder;    // the startup folder box: "Start in", or "LastDir" while not always
    int alwaysFolder = 0;   // 1 while "Alway start in:" is selected
};

/// Reads a key as the store does: its stored text, or its default when it was never written.
using SettingReader = std::function<QString(const SettingKey &)>;

/// The dialog's values as stored, each key read under its rule.
DialogSettings StoredDialogSettings(const SettingReader &read);

/// One value for the store.
struct SettingValue
{
    SettingKey key;
    QString value;
};

/// The twenty-two values that OK stores, in the order it stores them: numbers in decimal, texts
/// unchanged.
QList<SettingValue> SettingsToStore(const DialogSettings &settings);

} // namespace tarvello
