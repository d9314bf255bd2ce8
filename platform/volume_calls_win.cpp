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
