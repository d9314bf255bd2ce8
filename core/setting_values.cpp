// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/setting_values.h"

#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace tarvello {

namespace {

// The number a Number key's text stands for, while it lies within the key's range.
std::optional<int> NumberInRange(const SettingKey &key, const QString &text)
{
    // The flag is needed because toInt gives 0 for text that is no number, and 0 can lie within
    // the range: "abc" under Volume (0 to 15) would otherwise count as a valid 0 instead of
    // falling back to the default 10.
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (isNumber && value >= key.low && value <= key.high)
        return value;
    return std::nullopt;
}

using NumberField = int DialogSettings::*;
using TextField = QString DialogSettings::*;

// One table drives both loading and storing, so a value added here takes part in both. The type of
// the member, not the key's reading rule, decides whether a value travels as a number or as text.
struct Field
{
    const SettingKey *key;
    std::variant<NumberField, TextField> member;
};

// Each value of the dialog beside its key, in the order OK stores them.
const Field Fields[] = {
    {&Keys::VideoVal, &DialogSettings::videoMode},       {&Keys::Sound, &DialogSettings::soundOn},
    {&Keys::SoundVal, &DialogSettings::soundOutput},     {&Keys::Volume, &DialogSettings::volume},
    {&Keys::Joystick, &DialogSettings::joystickOn},      {&Keys::Swap, &DialogSettings::fireButtons},
    {&Keys::Aauto, &DialogSettings::autofireA},          {&Keys::Bauto, &DialogSettings::autofireB},
    {&Keys::Ifreq, &DialogSettings::interruptFrequency}, {&Keys::Autosave, &DialogSettings::autosave},
    {&Keys::Delay, &DialogSettings::refreshDelay},       {&Keys::CRC, &DialogSettings::crcCheck},
    {&Keys::Cheat, &DialogSettings::promptForCodes},     {&Keys::Vperiod, &DialogSettings::adjustVperiod},
    {&Keys::VperiodVal, &DialogSettings::vperiod},       {&Keys::Uperiod, &DialogSettings::adjustUperiod},
    {&Keys::UperiodVal, &DialogSettings::uperiod},       {&Keys::Silent, &DialogSettings::silentStart},
    {&Keys::Background, &DialogSettings::background},    {&Keys::VgbFolder, &DialogSettings::emulatorFolder},
    {&Keys::StartIn, &DialogSettings::startFolder},      {&Keys::AlwaysFolder, &DialogSettings::alwaysFolder},
};

} // namespace

int NumberOf(const SettingKey &key, const QString &stored)
{
    switch (key.readAs) {
    case ReadAs::OnUnlessZero:
        return stored == u"0"_s ? 0 : 1;
    case ReadAs::OnIfOne:
        return stored == u"1"_s ? 1 : 0;
    case ReadAs::Number:
        // For Ifreq, with the range 30 to 90, a stored "75" gives 75, while "100" or an empty text
        // gives the default 60.
        return NumberInRange(key, stored).value_or(QString(key.defaultText).toInt());
    case ReadAs::Text:
        break;
    }
    // A Text key has no range, so whatever number its text holds passes unchecked.
    return stored.toInt();
}

QString TextOf(const SettingKey &key, const QString &stored)
{
    switch (key.readAs) {
    case ReadAs::Text:
        return stored;
    case ReadAs::Number:
        // The stored spelling is kept: "007" under Volume stays "007" here, while NumberOf gives
        // 7.
        return NumberInRange(key, stored) ? stored : QString(key.defaultText);
    case ReadAs::OnUnlessZero:
    case ReadAs::OnIfOne:
        break;
    }
    // Flags go through NumberOf so that their rules stand in one place: "yes" under Sound becomes
    // "1", under Cheat "0".
    return QString::number(NumberOf(key, stored));
}

bool FlagOf(const SettingKey &key, const QString &stored)
{
    return NumberOf(key, stored) == 1;
}

// The startup folder is settled after the loop because it depends on alwaysFolder, which the table
// reads last. With "Always folder" empty, alwaysFolder is 0 and LastDir replaces the "Start in"
// text just read.
DialogSettings StoredDialogSettings(const SettingReader &read)
{
    DialogSettings settings;
    for (const Field &field : Fields) {
        const QString stored = read(*field.key);
        if (const NumberField *number = std::get_if<NumberField>(&field.member))
            settings.*(*number) = NumberOf(*field.key, stored);
        else
            settings.*std::get<TextField>(field.member) = TextOf(*field.key, stored);
    }
    // The startup folder box shows "Start in" only while Tarvello always starts there.
    if (settings.alwaysFolder != 1)
        settings.startFolder = read(Keys::LastDir);
    return settings;
}

QList<SettingValue> SettingsToStore(const DialogSettings &settings)
{
    QList<SettingValue> values;
    for (const Field &field : Fields) {
        const NumberField *number = std::get_if<NumberField>(&field.member);
        // Values go out without a range check. Numbers are formatted afresh, so a Volume loaded
        // from "007" is stored as "7". The startup folder goes under "Start in" even when it was
        // read from LastDir.
        values.append({*field.key, number ? QString::number(settings.*(*number))
                                          : settings.*std::get<TextField>(field.member)});
    }
    return values;
}

} // namespace tarvello
