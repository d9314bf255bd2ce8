// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/emulator_config.h"

#include "core/emulator_paths.h"
#include "platform/file_system.h"

using namespace Qt::StringLiterals;

namespace tarvello {

QString EmulatorConfigPath(const QString &folder)
{
    return AppendToFolder(folder, EmulatorConfigName);
}

namespace {

// The lines with the background picture already in the form the emulator opens ("" for none
// or for a picture that cannot be found).
QStringList ConfigLines(const EmulatorOptions &o, const QString &picture)
{
    QStringList lines;
    lines << u"-video "_s + QString::number(o.videoMode);
    if (o.soundOn == 1) {
        lines << u"-sound 1"_s;
        lines << u"-stereo "_s + QString::number(o.soundOutput);
        lines << u"-volume "_s + o.volume;
    } else {
        lines << u"-sound 0"_s;
    }
    lines << (o.joystickOn == 1 ? u"-joystick 1"_s : u"-joystick 0"_s);
    lines << u"-swapbuttons "_s + QString::number(o.fireButtons);
    lines << (o.autofireA == 1 ? u"-autoa 1"_s : u"-autoa 0"_s);
    lines << (o.autofireB == 1 ? u"-autob 1"_s : u"-autob 0"_s);
    lines << u"-ifreq "_s + o.interruptFrequency;
    if (o.autosave == 1)
        lines << u"-autosave"_s;
    lines << (o.refreshDelay == 0 ? u"-nodelay"_s : u"-delay"_s);
    lines << (o.crcCheck == 0 ? u"-nocrc"_s : u"-crc"_s);
    lines << (o.silentStart == 0 ? u"-verbose 1"_s : u"-verbose 0"_s);
    if (o.adjustVperiod == 1)
        lines << u"-vperiod "_s + o.vperiod;
    if (o.adjustUperiod == 1)
        lines << u"-uperiod "_s + o.uperiod;
    // A picture that cannot be found shortens to the empty text; the line still says "-background ".
    if (!o.background.isEmpty())
        lines << u"-background "_s + picture;
    return lines;
}

} // namespace

QStringList EmulatorConfigLines(const EmulatorOptions &o, const QString &emulatorFolder)
{
    return ConfigLines(o, o.background.isEmpty() ? QString()
                                                 : GetShortPath(o.background, emulatorFolder, o.background));
}

platform::Outcome WriteEmulatorConfig(const QString &folder, const EmulatorOptions &options)
{
    // The picture is shortened once. A picture whose path the emulator cannot be given (a name
    // DOS does not allow) is one it cannot find: the line stays, with the empty path, as for a
    // picture that is not there. A volume that does not answer stops the write.
    QString picture;
    if (!options.background.isEmpty()) {
        const platform::ProgramKind kind = EmulatorKind(folder);
        platform::Result<QString> found =
            platform::findShortPath(options.background, kind, folder, options.background);
        if (!found)
            return found.error();
        picture = std::move(found).value();
        if (!platform::checkShortPath(picture, kind))
            picture.clear();
    }
    return platform::writeTextFile(EmulatorConfigPath(folder), ConfigLines(options, picture));
}

} // namespace tarvello
