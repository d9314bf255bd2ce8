// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/dosbox/dos_box.h"
#include "platform/file_system.h"
#include "platform/process_system.h"
#include "platform/volume_calls.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

// Starts the program file with the command line, both given apart, so that blanks in a folder
// never pick another program.
Outcome createProcess(const QString &programFile, const QString &line)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(line.size()) + 1, L'\0');
    line.toWCharArray(buffer.data());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    const auto *program = reinterpret_cast<const wchar_t *>(programFile.utf16());
    // A wait given up has been told as a volume that does not answer: nothing starts.
    if (volumeCallGivenUp())
        return runTimeError(ErrorNumber::DeviceUnavailable);
    if (!CreateProcessW(program, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::ProgramFile);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
}

// One argument of a command line, quoted where it needs it so that the C runtime's split gives
// it back whole. DOSBox splits its line as SDL 1.2 does, which takes a backslash before the
// closing quote as an escaped quote: such an argument ends in a blank inside the quotes, which
// the DOSBox commands ("mount c C:\", "cd \") ignore.
QString quotedArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t') &&
        !argument.contains(u'"'))
        return argument;
    QString result = u"\""_s;
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote, which gets one of its own.
        result += c == u'"' ? QString(backslashes * 2 + 1, u'\\') : QString(backslashes, u'\\');
        result += c;
        backslashes = 0;
    }
    if (backslashes > 0)
        result += QString(backslashes, u'\\') + u' ';
    return result + u'"';
}

// DOSBox on the search path, else where its installer puts it.
QString findDosBox()
{
    if (const QString onPath = QStandardPaths::findExecutable(u"dosbox"_s); !onPath.isEmpty())
        return onPath;
    for (const char *programFiles : {"ProgramFiles(x86)", "ProgramFiles"}) {
        const QString folder = qEnvironmentVariable(programFiles);
        if (folder.isEmpty())
            continue;
        for (const QString &installed : {u"DOSBox-0.74-3"_s, u"DOSBox-0.74"_s}) {
            const QString program = QDir::toNativeSeparators(folder + u'/' + installed + u"/DOSBox.exe"_s);
            if (QFileInfo(program).isFile())
                return program;
        }
    }
    return {};
}

// This system cannot run a DOS program itself: DOSBox runs it, in the DOS form of the current
// folder, on the same command tail that DOS would give it.
Outcome startInDosBox(const CommandLine &command)
{
    const QString dosBox = findDosBox();
    if (dosBox.isEmpty())
        return dos::dosBoxMissing(command.program);
    // Every DOS name that DOSBox is to open must name that entry alone, in its version too.
    const Result<dos::DosCommand> translated = dos::commandForDosBox(command, QDir::currentPath(), dosBox);
    if (!translated)
        return translated.error();
    const dos::DosCommand &dosCommand = translated.value();
    QString line = quotedArgument(dosBox);
    for (const QString &argument : dos::dosBoxArguments(dosCommand))
        line += u' ' + quotedArgument(argument);
    return createProcess(dosBox, line);
}

} // namespace

Outcome system::startProgramNow(const CommandLine &command)
{
    // A folder of the program's name is no program; each Windows has its own code for it.
    if (QFileInfo(command.program).isDir())
        return runTimeError(ErrorNumber::PathFileAccessError);
    if (programKind(command.program) == ProgramKind::Dos)
        return startInDosBox(command);
    // The program's own path leads its command line in quotes where it holds a blank: the
    // program's C runtime would otherwise split it, and take a piece of its folder for its
    // first argument and the cartridge for its second.
    return createProcess(command.program,
                         quotedArgument(command.program) + command.text().mid(command.program.size()));
}

// Notepad where the system's own association for text files finds it,
// %SystemRoot%\system32\notepad.exe, and never in the current folder (the emulator's folder,
// which the user chose).
QString notepad()
{
    QString windows = qEnvironmentVariable("SystemRoot");
    if (windows.isEmpty()) {
        wchar_t folder[MAX_PATH] = {};
        const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
        windows = QString::fromWCharArray(folder, length > 0 && length < MAX_PATH ? qsizetype(length) : 0);
    }
    return QDir::toNativeSeparators(windows + u"/system32/notepad.exe"_s);
}

// Notepad tells of a file it cannot open itself, so it is started whether the file is there or not.
Outcome openTextFile(const QString &path, std::function<void(const RunTimeError &)>)
{
    const QString program = notepad();
    return askVolume<Outcome>(program,
                              [program, path]() -> Outcome {
                                  if (!QFileInfo(program).isFile())
                                      return RunTimeError{ErrorNumber::FileNotFound,
                                                          u"File not found: no text viewer (notepad.exe)"_s};
                                  // The command line is "notepad.exe", a blank and the path as it stands:
                                  // Notepad takes all the rest of its line, blanks included, for the one file
                                  // it shows.
                                  return createProcess(program, u"notepad.exe "_s + path);
                              })
        .value_or(runTimeError(ErrorNumber::DeviceUnavailable));
}

bool viewerTellsOfMissingFile()
{
    return true;
}

// ExitProcess (and so exit and _Exit) stops the other threads and then runs every library's
// detach code: libstdc++'s deletes its winpthreads key, which waits for good when a stopped
// thread was clearing its own keys as it ended (a call's thread ending just then). The program
// ends without that detach code, which only frees what ending frees anyway.
void endProgramNow(int code)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    std::_Exit(code);
}

int finishProgram(int code)
{
    endProgramNow(code);
}

} // namespace tarvello::platform
