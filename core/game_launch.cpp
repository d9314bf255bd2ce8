// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_launch.h"

#include "core/emulator_paths.h"
#include "core/messages.h"
#include "core/setting_values.h"
#include "core/settings_store.h"
#include "platform/file_system.h"

using namespace Qt::StringLiterals;

namespace tarvello {

namespace {

// A missing emulator folder has a message of its own; every other failure shows its number.
void ReportLaunchError(LaunchUi &ui, const platform::RunTimeError &error)
{
    if (error.number == platform::ErrorNumber::PathNotFound)
        ui.ShowMessage(Messages::LaunchInvalidPath);
    else
        ui.ShowMessage(error.message());
}

// The cartridge that the GameGenie window is open for, while it is.
QString &CartridgeAwaitingCodes()
{
    static QString path;
    return path;
}

// Kept only for the user's next start; a store that refuses it changes nothing of the launch.
void RememberStarted(const QString &path)
{
    if (!path.isEmpty())
        (void)WriteSetting(Keys::LastFile, path);
}

} // namespace

platform::CommandLine PlainLaunchCommand(const QString &exeDir, const QString &shortname)
{
    return {JoinFolder(exeDir, EmulatorProgramName), {shortname}};
}

QString CheatOptions(const QString &code1, const QString &code2, const QString &code3)
{
    QString options;
    if (!code1.isEmpty()) {
        options = u"-cheat "_s + code1;
        if (!code2.isEmpty()) {
            options += u" -cheat "_s + code2;
            if (!code3.isEmpty())
                options += u" -cheat "_s + code3;
        }
    }
    return options;
}

bool IsGameGenieCode(const QString &code)
{
    if (code.size() != 7 && code.size() != 11)
        return false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (i % 4 == 3 ? c != u'-' : !hex)
            return false;
    }
    return true;
}

platform::CommandLine CheatLaunchCommand(const QString &folder, const QString &options,
                                         const QString &shortname)
{
    return {JoinFolder(folder, EmulatorProgramName), {options, shortname}};
}

void LaunchGame(LaunchUi &ui, LaunchValues &values, const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty()) {
        ui.ShowMessage(Messages::PleaseSelectGame);
        return;
    }
    // The launch's settings in one look at the store, which may lie on a volume of its own.
    const QStringList stored = ReadSettings({Keys::VgbFolder, Keys::Cheat, Keys::Background});
    values.ExeDir = stored[0];

    // Every step from here on stops at its first failure and reports it. A native emulator is
    // started in the same go as its folder is entered, unless the GameGenie window comes first.
    const bool cheats = FlagOf(Keys::Cheat, stored[1]);
    const QString exeDir = values.ExeDir;
    const QString selected = JoinFolder(folder, fileName);
    std::function<platform::CommandLine(const QString &)> command;
    if (!cheats)
        command = [exeDir](const QString &shortname) { return PlainLaunchCommand(exeDir, shortname); };
    platform::FolderStart steps =
        platform::startFromProgramFolder(exeDir, JoinFolder(exeDir, EmulatorProgramName), selected, command);
    if (!steps.kind)
        return ReportLaunchError(ui, steps.kind.error());
    const platform::ProgramKind kind = steps.kind.value();
    values.SelectedFile = selected;
    // A cartridge on a volume that does not answer is that volume's error, not a missing file.
    // The background is the one VGB-DOS.CFG names, whose folder a DOS launch mounts too; a native
    // emulator's path does not depend on it.
    platform::Result<QString> shortname =
        steps.shortPath ? std::move(*steps.shortPath)
                        : platform::findShortPath(values.SelectedFile, kind, values.ExeDir,
                                                  kind == platform::ProgramKind::Dos ? stored[2] : QString());
    if (!shortname)
        return ReportLaunchError(ui, shortname.error());
    values.Shortname = std::move(shortname).value();

    if (!cheats) {
        if (const platform::Outcome started =
                steps.started ? std::move(*steps.started)
                              : platform::startProgram(PlainLaunchCommand(values.ExeDir, values.Shortname));
            !started)
            ReportLaunchError(ui, started.error());
        else
            RememberStarted(values.SelectedFile);
        return;
    }

    if (const platform::Outcome stored = WriteSetting(Keys::Shortname, values.Shortname); !stored)
        return ReportLaunchError(ui, stored.error());
    CartridgeAwaitingCodes() = values.SelectedFile;
    ui.ShowCheatWindow();
    CartridgeAwaitingCodes().clear();
    if (const platform::Outcome removed = RemoveSetting(Keys::Shortname); !removed)
        ReportLaunchError(ui, removed.error());
}

void LaunchWithCheats(LaunchUi &ui, const QString &code1, const QString &code2, const QString &code3)
{
    const QString options = CheatOptions(code1, code2, code3);
    const QStringList stored = ReadSettings({Keys::VgbFolder, Keys::Shortname});
    const QString &folder = stored[0];
    const QString &shortname = stored[1];
    if (shortname.isEmpty()) {
        ui.ShowMessage(Messages::NoFilenameGiven);
        return;
    }
    // A failed start is told to the user just as LaunchGame tells it, never left unhandled.
    if (const platform::Outcome started =
            platform::startProgram(CheatLaunchCommand(folder, options, shortname));
        !started)
        ReportLaunchError(ui, started.error());
    else
        RememberStarted(CartridgeAwaitingCodes());
}

} // namespace tarvello
