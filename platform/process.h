// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/file_system.h"
#include "platform/runtime_error.h"

namespace tarvello::platform {

/// A program to start and the text that follows it on its command line, kept apart so that
/// nothing in a field can ever name another program.
struct CommandLine
{
    QString program;
    /// The fields after the program, joined by single blanks. Every field but the last is split
    /// into words as a C runtime splits a command line; the last one is a path, passed whole.
    QStringList fields;

    /// The command line as one text: the program, then each field after one blank.
    QString text() const;

    /// The arguments the started program receives, in order, its own name not included.
    QStringList arguments() const;
};

/// Splits a command-line text into words as the Microsoft C runtime does: blanks and tabs
/// separate words, double quotes group them, and backslashes escape only a double quote.
QStringList splitCommandLineWords(const QString &text);

/// Starts the program in the current folder and returns at once, without waiting for it and
/// without leaving a finished child behind. A missing program file is error 53. Where the system
/// cannot run a DOS program itself, DOSBox runs it; the last field is then already a DOS path.
/// 68 where the program's volume does not answer; nothing is started then, later neither.
Outcome startProgram(const CommandLine &command);

/// What startFromProgramFolder did: each step is taken only once the one before went well.
struct FolderStart
{
    Result<ProgramKind> kind;                 // changeDirectoryToProgram's
    std::optional<Result<QString>> shortPath; // findShortPath's of the file, for a native program
    std::optional<Outcome> started;           // startProgram's, where a command was given
};

/// changeDirectoryToProgram, then, for a native program, findShortPath of the file, then, where
/// `command` is given, startProgram of the command it makes of the short path: a native launch.
/// Where the file lies on the program's volume the three are one call there, with the errors of
/// the three calls, 68 where the volume does not answer.
FolderStart startFromProgramFolder(const QString &folder, const QString &programFile, const QString &file,
                                   const std::function<CommandLine(const QString &shortPath)> &command);

/// The program of that name in the first folder of the search path (PATH) that holds it, or the
/// empty text. Each folder is asked through its volume: one that does not answer is passed over.
QString findOnSearchPath(const QString &name);

/// Opens a text file in the desktop's text viewer and returns at once. A viewer that ends later
/// saying it found no program for the file is told to whenRefused (error 53), called on the
/// application's thread.
Outcome openTextFile(const QString &path, std::function<void(const RunTimeError &)> whenRefused = {});

/// True where the text viewer itself tells the user of a file that is not there (Notepad); the
/// desktop's viewer elsewhere says nothing the user sees.
bool viewerTellsOfMissingFile();

/// Ends this program at once with the code, its output streams flushed, waiting for nothing: not
/// for a thread still held by a volume, nor for the system libraries' own ending, which on
/// Windows first stops every other thread wherever it stands and can then wait for good on a
/// lock that one of them held.
[[noreturn]] void endProgramNow(int code);

/// What main returns with its code, once everything it made is gone: the code, where the
/// program ends as usual; on Windows, where that ending can wait for good (endProgramNow), the
/// program ends here instead.
int finishProgram(int code);

} // namespace tarvello::platform
