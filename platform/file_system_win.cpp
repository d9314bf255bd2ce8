#include "file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <windows.h>

#include <vector>

namespace tarvello::platform {

QChar pathSeparator()
{
    return u'\\';
}

QString currentFolder()
{
    return QDir::currentPath();
}

QString absolutePath(const QString &path)
{
    return QDir(path).absolutePath();
}

bool pathExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

Outcome changeDirectory(const QString &folder)
{
    if (!SetCurrentDirectoryW(reinterpret_cast<const wchar_t *>(folder.utf16())))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::Folder);
    return {};
}

// Windows runs a DOS program itself, on the system's own short names.
ProgramKind programKind(const QString &)
{
    return ProgramKind::Native;
}

QString shortPath(const QString &path, ProgramKind)
{
    const auto *wide = reinterpret_cast<const wchar_t *>(path.utf16());
    // Ask for the length first, so that no result is ever cut to a fixed buffer.
    DWORD needed = GetShortPathNameW(wide, nullptr, 0);
    while (needed > 0) {
        std::vector<wchar_t> buffer(needed);
        const DWORD length = GetShortPathNameW(wide, buffer.data(), needed);
        if (length == 0)
            break;
        if (length < needed)
            return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
        needed = length + 1;
    }
    return {};
}

Outcome checkShortPath(const QString &, ProgramKind)
{
    return {};
}

Outcome writeTextFile(const QString &path, const QStringList &lines)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return runTimeError(ErrorNumber::PathNotFound);
    if (info.isDir())
        return runTimeError(ErrorNumber::PathFileAccessError);

    QStringEncoder encoder(QStringConverter::System);
    QByteArray data;
    for (const QString &line : lines) {
        data += encoder.encode(line);
        data += "\r\n";
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    if (file.write(data) != data.size() || !file.commit())
        return runTimeErrorFromSystem(static_cast<int>(GetLastError()), ErrorSubject::File);
    return {};
}

} // namespace tarvello::platform
