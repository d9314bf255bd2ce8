// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/file_system_system.h"
#include "platform/process_system.h"
#include "platform/volume_calls.h"
#include "platform/volume_calls_system.h"

using namespace Qt::StringLiterals;

namespace tarvello::platform {

QString findOnSearchPath(const QString &name)
{
    // The search path may lead through a network volume (a home folder's own programs): a folder
    // there that stopped answering must not hold the window, so each folder is its own call.
    const QStringList folders = qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        const std::optional<QString> found = askVolume<QString>(
            folder, [folder, name] { return QStandardPaths::findExecutable(name, {folder}); });
        if (found && !found->isEmpty())
            return *found;
    }
    return QString();
}

QString CommandLine::text() const
{
    QString line = program;
    for (const QString &field : fields)
        line += u' ' + field;
    return line;
}

QStringList CommandLine::arguments() const
{
    QStringList words;
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        words += splitCommandLineWords(fields.at(i));
    // The last field is a path that may hold blanks; an empty one gives no argument, just as the
    // blank it would follow gives none on a command line.
    if (!fields.isEmpty() && !fields.last().isEmpty())
        words += fields.last();
    return words;
}

QStringList splitCommandLineWords(const QString &text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            qsizetype slashes = 0;
            while (i < text.size() && text.at(i) == u'\\') {
                ++slashes;
                ++i;
            }
            inWord = true;
            if (i < text.size() && text.at(i) == u'"') {
                word += QString(slashes / 2, u'\\');
                if (slashes % 2 == 1)
                    word += u'"';
                else
                    quoted = !quoted;
            } else {
                word += QString(slashes, u'\\');
                --i;
            }
        } else if (c == u'"') {
            inWord = true;
            quoted = !quoted;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (inWord)
                words += word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord)
        words += word;
    return words;
}

// The program file is on a volume like any other: its checks and its start go through the door.
Outcome startProgram(const CommandLine &command)
{
    return askVolume<Outcome>(command.program, [command] { return system::startProgramNow(command); })
        .value_or(runTimeError(ErrorNumber::DeviceUnavailable));
}

namespace {

/// startFromProgramFolder's steps, each taken by the call given for it.
template <typename Enter, typename Find, typename Start>
FolderStart takeStartSteps(const Enter &enter, const Find &find, const Start &start, bool starts)
{
    FolderStart steps{enter(), std::nullopt, std::nullopt};
    if (!steps.kind || steps.kind.value() != ProgramKind::Native)
        return steps;
    steps.shortPath = find();
    if (*steps.shortPath && starts)
        steps.started = start(steps.shortPath->value());
    return steps;
}

} // namespace

FolderStart startFromProgramFolder(const QString &folder, const QString &programFile, const QString &file,
                                   const std::function<CommandLine(const QString &shortPath)> &command)
{
    const bool starts = static_cast<bool>(command);
    // Each call through the door hands the work to a volume thread and back, which on a busy
    // machine costs more than the work: steps on one volume, with nothing between them for the
    // windows, go as one call.
    if (system::volumeOf(file) != system::volumeOf(programFile)) {
        return takeStartSteps([&] { return changeDirectoryToProgram(folder, programFile); },
                              [&] { return findShortPath(file); },
                              [&](const QString &shortPath) { return startProgram(command(shortPath)); },
                              starts);
    }
    const std::optional<FolderStart> steps = askVolume<FolderStart>(programFile, [=] {
        return takeStartSteps([&] { return system::enterProgramFolderNow(folder, programFile); },
                              [&] {
                                  if (file.isEmpty())
                                      return Result<QString>(QString());
                                  volumeCallFollows(file);
                                  return Result<QString>(system::shortPathNow(file));
                              },
                              [&](const QString &shortPath) {
                                  // A start that hangs waits for the program's volume, wherever the file led.
                                  volumeCallFollows(programFile);
                                  return system::startProgramNow(command(shortPath));
                              },
                              starts);
    });
    return steps.value_or(
        FolderStart{runTimeError(ErrorNumber::DeviceUnavailable), std::nullopt, std::nullopt});
}

} // namespace tarvello::platform
