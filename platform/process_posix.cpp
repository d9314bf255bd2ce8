#include "process.h"

#include "dos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

int readReport(int fd)
{
    int code = 0;
    char *at = reinterpret_cast<char *>(&code);
    size_t left = sizeof code;
    while (left > 0) {
        const ssize_t got = ::read(fd, at, left);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return left == sizeof code ? 0 : EIO;
        at += got;
        left -= static_cast<size_t>(got);
    }
    return code;
}

[[noreturn]] void reportAndExit(int fd, int code)
{
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &code, sizeof code);
    ::_exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void runDetached(const char *program, char *const argv[], int reportFd)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);

    const pid_t grandchild = ::fork();
    if (grandchild < 0)
        reportAndExit(reportFd, errno);
    if (grandchild > 0)
        ::_exit(0); // the grandchild is adopted by init, which reaps it when it ends
    ::setsid();
    ::execv(program, argv);
    reportAndExit(reportFd, errno);
}

// Starts the program file with the arguments, no shell between them.
Outcome startDirect(const QString &programFile, const QStringList &arguments)
{
    const QByteArray program = QFile::encodeName(programFile);
    struct stat st {};
    if (program.isEmpty() || ::stat(program.constData(), &st) != 0)
        return runTimeErrorFromSystem(program.isEmpty() ? ENOENT : errno, ErrorSubject::ProgramFile);
    if (S_ISDIR(st.st_mode))
        return runTimeErrorFromSystem(EISDIR, ErrorSubject::ProgramFile);

    // Everything the child needs is prepared here: it may not allocate after the fork.
    std::vector<QByteArray> words{program};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return runTimeErrorFromSystem(errno, ErrorSubject::ProgramFile);

    const pid_t child = ::fork();
    if (child < 0) {
        const int code = errno;
        ::close(report[0]);
        ::close(report[1]);
        return runTimeErrorFromSystem(code, ErrorSubject::ProgramFile);
    }
    if (child == 0) {
        ::close(report[0]);
        runDetached(program.constData(), argv.data(), report[1]);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The report pipe closes without a word when exec succeeded.
    int code = readReport(report[0]);
    ::close(report[0]);
    // exec says "not found" also for a script's missing interpreter or a program's missing
    // loader; while the program file itself is there, it is a program this system cannot run.
    if (code == ENOENT && ::stat(program.constData(), &st) == 0)
        code = ENOEXEC;
    if (code != 0)
        return runTimeErrorFromSystem(code, ErrorSubject::ProgramFile);
    return {};
}

// This system cannot run a DOS program itself: DOSBox runs it, in the DOS form of the current
// folder, on the same command tail that DOS would give it.
Outcome startInDosBox(const CommandLine &command)
{
    const QString dosBox = QStandardPaths::findExecutable(u"dosbox"_s);
    if (dosBox.isEmpty())
        return RunTimeError{ErrorNumber::FileNotFound, u"File not found: dosbox, which runs the DOS program "_s
                                                           + QFileInfo(command.program).fileName()};
    dos::DosCommand dosCommand;
    if (const Outcome translated = dos::translate(command, QDir::currentPath(), dosCommand); !translated)
        return translated;
    return startDirect(dosBox, dos::dosBoxArguments(dosCommand.folder, dosCommand.commandLine));
}

} // namespace

Outcome startProgram(const CommandLine &command)
{
    if (dos::isDosProgram(command.program))
        return startInDosBox(command);
    return startDirect(command.program, command.arguments());
}

Outcome openTextFile(const QString &path)
{
    const QString viewer = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (viewer.isEmpty())
        return RunTimeError{ErrorNumber::FileNotFound, u"File not found: no text viewer (xdg-open)"_s};
    return startProgram({viewer, {path}});
}

} // namespace tarvello::platform
