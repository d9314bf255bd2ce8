// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/dosbox/dos_box.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/process_system.h"
#include "platform/volume_calls.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

/// What is done with the way a started program ended (its wait status).
using WhenEnded = std::function<void(int status)>;

// Waits for the started program on a thread of its own, so that it never lingers as a
// finished child, without the start waiting for it or a signal handler for the whole process.
void reapWhenItEnds(pid_t child, WhenEnded whenEnded)
{
    std::thread([child, whenEnded = std::move(whenEnded)] {
        int status = 0;
        pid_t ended = -1;
        while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended == child && whenEnded)
            whenEnded(status);
    }).detach();
}

// Starts the program file with the arguments, no shell between them.
Outcome startDirect(const QString &programFile, const QStringList &arguments, WhenEnded whenEnded = {})
{
    const QByteArray program = systemName(programFile);
    struct stat st
    {
    };
    if (program.isEmpty() || ::stat(program.constData(), &st) != 0)
        return runTimeErrorFromSystem(program.isEmpty() ? ENOENT : errno, ErrorSubject::ProgramFile);
    if (S_ISDIR(st.st_mode))
        return runTimeErrorFromSystem(EISDIR, ErrorSubject::ProgramFile);

    // The program gets its own name first, then the arguments, each with the exact bytes of
    // any name it holds.
    std::vector<QByteArray> words{program};
    for (const QString &argument : arguments)
        words.push_back(systemName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // posix_spawn starts the program without copying this process's memory first, which a
    // fork of a program of this size takes milliseconds for; an exec that fails is its result.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // A wait given up has been told as a volume that does not answer: nothing starts.
    if (volumeCallGivenUp()) {
        ::posix_spawnattr_destroy(&attributes);
        return runTimeError(ErrorNumber::DeviceUnavailable);
    }
    pid_t child = 0;
    int code = ::posix_spawn(&child, program.constData(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    // exec says "not found" also for a script's missing interpreter or a program's missing
    // loader; while the program file itself is there, it is a program this system cannot run.
    if (code == ENOENT && ::stat(program.constData(), &st) == 0)
        code = ENOEXEC;
    if (code != 0)
        return runTimeErrorFromSystem(code, ErrorSubject::ProgramFile);
    reapWhenItEnds(child, std::move(whenEnded));
    return {};
}

// This system cannot run a DOS program itself: DOSBox runs it, in the DOS form of the current
// folder, on the same command tail that DOS would give it.
Outcome startInDosBox(const CommandLine &command)
{
    const QString dosBox = QStandardPaths::findExecutable(u"dosbox"_s);
    if (dosBox.isEmpty())
        return dos::dosBoxMissing(command.program);
    // Every DOS name that DOSBox is to open must name that entry alone, in its version too.
    const Result<dos::DosCommand> translated = dos::commandForDosBox(command, currentFolder(), dosBox);
    if (!translated)
        return translated.error();
    const dos::DosCommand &dosCommand = translated.value();
    return startDirect(dosBox, dos::dosBoxArguments(dosCommand));
}

} // namespace

Outcome system::startProgramNow(const CommandLine &command)
{
    if (dos::isDosProgram(command.program))
        return startInDosBox(command);
    return startDirect(command.program, command.arguments());
}

// xdg-open ends with 3 when no program on this desktop opens the file: nothing else tells the
// user, so the same error as for a missing viewer is told, once it has ended.
Outcome openTextFile(const QString &path, std::function<void(const RunTimeError &)> whenRefused)
{
    const QString viewer = findOnSearchPath(u"xdg-open"_s);
    if (viewer.isEmpty())
        return RunTimeError{ErrorNumber::FileNotFound, u"File not found: no text viewer (xdg-open)"_s};
    constexpr int kNoProgramForTheFile = 3;
    WhenEnded whenEnded = [whenRefused](int status) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!whenRefused || application == nullptr || !WIFEXITED(status) ||
            WEXITSTATUS(status) != kNoProgramForTheFile)
            return;
        // Told as a handler of its own, never inside a wait of the windows for a volume.
        callLater(application, [whenRefused] {
            whenRefused(RunTimeError{ErrorNumber::FileNotFound,
                                     u"File not found: no program opens text files (xdg-open)"_s});
        });
    };
    return askVolume<Outcome>(viewer,
                              [viewer, path, whenEnded] { return startDirect(viewer, {path}, whenEnded); })
        .value_or(runTimeError(ErrorNumber::DeviceUnavailable));
}

bool viewerTellsOfMissingFile()
{
    return false;
}

void endProgramNow(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

// The usual ending waits for no thread here, and runs the checks of a sanitized build.
int finishProgram(int code)
{
    return code;
}

} // namespace tarvello::platform
