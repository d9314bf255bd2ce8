// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a Windows program (vgb.exe, dosbox.exe) that the tests copy under the name
// they need. It records what it was started with beside itself, then ends:
//   <its path>.record  its working folder, then each argument as the C runtime splits them,
//                      each ended by a NUL byte, in the system's 8-bit code page
//   <its path>.line    its command line exactly as it was given
// Each file is written under another name and renamed when whole, so that a test that sees it
// reads all of it. While <its path>.wait exists, it first waits (up to 15 s) for <its path>.go,
// so that a test can tell whether its starter waited for it. While <its path>.version exists, a
// start with the one argument --version prints that file and ends unrecorded, as DOSBox names
// its version, and adds a line to <its path>.asked. While <its path>.stdout-txt exists too, it
// writes that text into stdout.txt beside itself instead, as DOSBox for Windows does, or, when
// the marker holds "elsewhere" (its folder taken as one it cannot write), into
// %LOCALAPPDATA%\DOSBox\stdout.txt. Built with a version resource too
// (tarvello_stand_in_versioned). No Qt, and linked statically, so that it runs from any folder.
#include <string>

#include <windows.h>
#include <shellapi.h>

namespace {

std::string ToCodePage(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

bool WriteWhole(const std::wstring &path, const std::string &bytes)
{
    const std::wstring part = path + L".part";
    const HANDLE file =
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok && MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The first 4 KiB of the file, or nothing when there is no such file.
bool ReadSmall(const std::wstring &path, std::string &bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD got = 0;
    const bool read = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    bytes.assign(buffer, got);
    return read;
}

bool WriteTo(HANDLE file, const std::string &bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Answers --version with the text of <self>.version, on the output or in a stdout.txt; false
// when there is no such text.
bool AnswerVersion(const std::wstring &self)
{
    std::string text;
    if (!ReadSmall(self + L".version", text))
        return false;
    const HANDLE asked = CreateFileW((self + L".asked").c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (asked != INVALID_HANDLE_VALUE) {
        WriteTo(asked, "asked\n");
        CloseHandle(asked);
    }
    std::string where;
    if (!ReadSmall(self + L".stdout-txt", where))
        return WriteTo(GetStdHandle(STD_OUTPUT_HANDLE), text);
    if (where.rfind("elsewhere", 0) != 0)
        return WriteWhole(self.substr(0, self.find_last_of(L'\\') + 1) + L"stdout.txt", text);
    std::wstring localData(32768, L'\0');
    localData.resize(GetEnvironmentVariableW(L"LOCALAPPDATA", localData.data(), DWORD(localData.size())));
    if (localData.empty())
        return false;
    CreateDirectoryW((localData + L"\\DOSBox").c_str(), nullptr);
    return WriteWhole(localData + L"\\DOSBox\\stdout.txt", text);
}

} // namespace

int main()
{
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    std::wstring folder(32768, L'\0');
    folder.resize(GetCurrentDirectoryW(DWORD(folder.size()), folder.data()));

    if (GetFileAttributesW((self + L".wait").c_str()) != INVALID_FILE_ATTRIBUTES) {
        for (int i = 0; i < 300 && GetFileAttributesW((self + L".go").c_str()) == INVALID_FILE_ATTRIBUTES;
             ++i)
            Sleep(50);
    }

    const wchar_t *line = GetCommandLineW();
    int count = 0;
    wchar_t **words = CommandLineToArgvW(line, &count);
    if (words != nullptr && count == 2 && std::wstring(words[1]) == L"--version" && AnswerVersion(self)) {
        LocalFree(words);
        return 0;
    }
    std::string record = ToCodePage(folder) + '\0';
    for (int i = 1; words != nullptr && i < count; ++i)
        record += ToCodePage(words[i]) + '\0';
    LocalFree(words);

    // The raw line first: a test that sees the record finds the line already there.
    if (!WriteWhole(self + L".line", ToCodePage(line)) || !WriteWhole(self + L".record", record))
        return 1;
    return 0;
}
