#include "process.h"

#include <windows.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

Outcome startProgram(const CommandLine &command)
{
    const QString line = command.text();
    std::vector<wchar_t> buffer(static_cast<size_t>(line.size()) + 1, L'\0');
    line.toWCharArray(buffer.data());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    // The program is named apart from the command line, so blanks in a folder never pick another.
    const auto *program = reinterpret_cast<const wchar_t *>(command.program.utf16());
    if (!CreateProcessW(program, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::ProgramFile);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
}

Outcome openTextFile(const QString &path)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemWindowsDirectoryW(system, MAX_PATH);
    return startProgram({QString::fromWCharArray(system) + u"\\notepad.exe"_s, {path}});
}

} // namespace tarvello::platform
