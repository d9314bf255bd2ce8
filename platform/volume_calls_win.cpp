// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include <QDir>
#include <QFileInfo>

#include "platform/volume_calls_system.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::system {

// The drive ("C:"), or the share ("//server/share").
QString volumeOf(const QString &path)
{
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (absolute.startsWith(u"//"_s)) {
        const qsizetype server = absolute.indexOf(u'/', 2);
        const qsizetype share = server < 0 ? -1 : absolute.indexOf(u'/', server + 1);
        return (share < 0 ? absolute : absolute.left(share)).toLower();
    }
    return absolute.left(2).toUpper();
}

// A drive is known by its letter, which the path begins with; links across drives are rare
// enough on Windows to be left to the silence of the drive the path names.
void followPath(const QString &path, const std::function<void(const QString &place)> &lookingAt)
{
    lookingAt(path);
}

// A thread of the system's own rather than a std::thread: under load, detached MinGW threads
// (winpthreads) were seen to leave the waiting thread hung or the heap broken under Wine.
bool startDetachedThread(std::function<void()> work)
{
    auto job = std::make_unique<std::function<void()>>(std::move(work));
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            const std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()> *>(parameter));
            (*job)();
            return 0;
        },
        job.get(), 0, nullptr);
    if (thread == nullptr)
        return false;
    job.release();
    CloseHandle(thread);
    return true;
}

// Every thread of the program acts as the same user.
QByteArray threadPowers()
{
    return {};
}

std::uintptr_t currentThread()
{
    return reinterpret_cast<std::uintptr_t>(
        OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentThreadId()));
}

void releaseThread(std::uintptr_t thread)
{
    if (thread != 0)
        CloseHandle(reinterpret_cast<HANDLE>(thread));
}

// Windows tells no thread's wake-ups; its processor time is what the system shows of its work,
// beside the answers that the call itself counts.
std::optional<QByteArray> threadActivity(std::uintptr_t thread)
{
    FILETIME created, exited, kernel, user;
    if (thread == 0 || !GetThreadTimes(reinterpret_cast<HANDLE>(thread), &created, &exited, &kernel, &user))
        return std::nullopt;
    const auto ticks = [](const FILETIME &time) {
        return quint64(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    };
    return QByteArray::number(ticks(kernel) + ticks(user));
}

} // namespace tarvello::platform::system
