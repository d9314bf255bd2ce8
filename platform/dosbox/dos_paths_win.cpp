// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_paths.h"

#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/dosbox/dos_names.h"
#include "platform/dosbox/dos_paths_system.h"
#include "platform/volume_calls.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos {

namespace {

// The entries of a host folder in the order Windows lists them, each with the name DOSBox gives
// it. DOSBox reads a folder in that order, with the names in the system's 8-bit code page, so
// every entry listed before another counts for its name. A folder that cannot be listed has none.
// With a name to look for, the listing ends at the first entry of that host name.
std::vector<ListedName> namesInFolder(const QString &folder, const QByteArray &until = {})
{
    std::vector<ListedName> listed;
    const QString pattern = folder + u'*';
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.utf16()), &data);
    if (search == INVALID_HANDLE_VALUE)
        return listed;
    FolderNames names;
    do {
        QByteArray hostName = dosBytes(QString::fromWCharArray(data.cFileName));
        QByteArray dosName = names.add(hostName);
        listed.push_back({std::move(hostName), std::move(dosName)});
        if (listed.size() % 256 == 0)
            volumeAnswered();
        // Windows names are the same whatever the case they are written in.
        if (!until.isEmpty() && listed.back().host.compare(until, Qt::CaseInsensitive) == 0)
            break;
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return listed;
}

// The folder as FindFirstFile takes it: native, ending in a separator.
QString nativeFolder(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(u'\\') ? native : native + u'\\';
}

} // namespace

QByteArray dosBytes(QStringView text)
{
    return QStringEncoder(QStringConverter::System).encode(text);
}

QString dosText(QByteArrayView bytes)
{
    // A name that begins with the bytes of U+FEFF keeps them, as every other name keeps its bytes.
    return QStringDecoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom).decode(bytes);
}

namespace system {

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

QString folderKey(const QString &cleanPath)
{
    // Windows names are the same whatever the case they are written in.
    return cleanPath.toCaseFolded();
}

std::optional<std::pair<QString, QString>> splitPath(const QString &cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(u'/');
    if (slash < 0 || slash + 1 == cleanPath.size())
        return std::nullopt;
    // "C:/x" is in "C:/", "//server/share/x" in "//server/share".
    const bool atRoot = slash == 2 && cleanPath.at(1) == u':';
    return std::pair{cleanPath.left(atRoot ? slash + 1 : slash), cleanPath.mid(slash + 1)};
}

std::optional<QByteArray> dosNameIn(const QString &folder, const QString &entry)
{
    return askVolume<QByteArray>(folder, [folder, entry] {
        const QString path =
            QDir::toNativeSeparators(folder.endsWith(u'/') ? folder + entry : folder + u'/' + entry);
        if (GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16())) == INVALID_FILE_ATTRIBUTES)
            return QByteArray();
        // A folder that cannot be listed leaves the name as it is, just as DOSBox then uses it.
        const QByteArray host = dosBytes(entry);
        const std::vector<ListedName> listed = namesInFolder(nativeFolder(folder), host);
        const bool found = !listed.empty() && listed.back().host.compare(host, Qt::CaseInsensitive) == 0;
        return found ? listed.back().dos : host;
    });
}

std::optional<Named> entriesNamed(const QString &folder, const QByteArray &dosName, bool keepAll)
{
    return askVolume<Named>(folder, [folder, dosName, keepAll] {
        Named named;
        std::vector<ListedName> listed = namesInFolder(nativeFolder(folder));
        for (qsizetype i = 0; i < qsizetype(listed.size()); ++i) {
            if (listed[size_t(i)].dos == dosName && named.count++ == 0) {
                named.index = i;
                named.host = listed[size_t(i)].host;
            }
        }
        if (keepAll)
            named.all = std::move(listed);
        return named;
    });
}

QString mountText(const QString &folder)
{
    // No separator at the end but a root's: DOSBox's command line would take "\"" for a quote.
    return QDir::toNativeSeparators(folder);
}

} // namespace system

} // namespace tarvello::platform::dos
