#pragma once

#include "platform/runtime_error.h"

#include <QString>
#include <QStringList>

namespace tarvello {

/// The option values that the settings dialog shows, as VGB-DOS.CFG carries them.
/// Flags are check-box values (0 or 1); lists are zero-based choices; texts are as shown.
struct EmulatorOptions
{
    int videoMode = 0;
    int soundOn = 1;
    int soundOutput = 1;
    QString volume = QStringLiteral("10");
    int joystickOn = 1;
    int fireButtons = 0;
    int autofireA = 0;
    int autofireB = 0;
    QString interruptFrequency = QStringLiteral("60");
    int autosave = 0;
    int refreshDelay = 1;
    int crcCheck = 1;
    int silentStart = 1;
    int adjustVperiod = 0;
    QString vperiod = QStringLiteral("69905");
    int adjustUperiod = 0;
    QString uperiod = QStringLiteral("-1");
    QString background;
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
