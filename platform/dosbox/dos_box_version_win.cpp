// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_box_version.h"

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::platform::dos::version {

namespace {

// The text of a string of the version resource's first translation, or empty.
QString resourceString(std::vector<char> &resource, const wchar_t *name)
{
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &size) ||
        size < sizeof(Translation))
        return {};
    wchar_t path[64];
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage,
             name);
    wchar_t *text = nullptr;
    if (!VerQueryValueW(resource.data(), path, reinterpret_cast<void **>(&text), &size) || size == 0)
        return {};
    return QString::fromWCharArray(text).trimmed();
}

// DOSBox's form of a version: "0.74", "0.74-3".
bool isDosBoxForm(const QString &text)
{
    static const QRegularExpression form(u"^\\d+\\.\\d+(-\\d+)?$"_s);
    return form.match(text).hasMatch();
}

// The little-endian number of the given size at the offset, or nothing past the end.
std::optional<quint32> numberAt(const QByteArray &bytes, qint64 offset, int size)
{
    if (offset < 0 || offset + size > bytes.size())
        return std::nullopt;
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(qsizetype(offset + i)));
    return value;
}

// The version resource of a Windows program, read from the file itself: the loader, which
// GetFileVersionInfo uses, holds a lock of the whole process while it reads, and a volume that
// stops answering would then hold every thread that loads a DLL.
QByteArray versionResource(const QString &program)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return {};
    const QByteArray bytes = file.readAll();
    const auto u16 = [&bytes](qint64 at) { return numberAt(bytes, at, 2); };
    const auto u32 = [&bytes](qint64 at) { return numberAt(bytes, at, 4); };
    const std::optional<quint32> header = u32(0x3C);
    if (!bytes.startsWith("MZ") || !header || u32(*header) != 0x4550u) // "PE\0\0"
        return {};
    const qint64 coff = qint64(*header) + 4;
    const std::optional<quint32> sections = u16(coff + 2);
    const std::optional<quint32> optionalSize = u16(coff + 16);
    const qint64 optional = coff + 20;
    const std::optional<quint32> magic = u16(optional);
    if (!sections || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
        return {};
    // The third data directory is the resources'.
    const qint64 directories = optional + (*magic == 0x20B ? 112 : 96);
    const std::optional<quint32> resourcesRva = u32(directories + 2 * 8);
    if (!resourcesRva || *resourcesRva == 0)
        return {};
    const qint64 table = optional + *optionalSize;
    const auto fileOffset = [&](quint32 rva) -> qint64 {
        for (quint32 i = 0; i < *sections; ++i) {
            const qint64 section = table + i * 40;
            const std::optional<quint32> address = u32(section + 12);
            const std::optional<quint32> size = u32(section + 16);
            const std::optional<quint32> raw = u32(section + 20);
            if (address && size && raw && rva >= *address && rva < *address + *size)
                return qint64(*raw) + (rva - *address);
        }
        return -1;
    };
    const qint64 root = fileOffset(*resourcesRva);
    if (root < 0)
        return {};
    // Three levels: the type (16, a version), the resource's name, its language; the first of
    // each but the type is taken.
    qint64 directory = root;
    for (int level = 0; level < 3; ++level) {
        const std::optional<quint32> named = u16(directory + 12);
        const std::optional<quint32> numbered = u16(directory + 14);
        if (!named || !numbered || *named + *numbered == 0)
            return {};
        std::optional<quint32> found;
        for (quint32 i = 0; i < *named + *numbered && !found; ++i) {
            const qint64 entry = directory + 16 + i * 8;
            const std::optional<quint32> id = u32(entry);
            if (id && (level > 0 || *id == 16))
                found = u32(entry + 4);
        }
        if (!found)
            return {};
        const bool subdirectory = (*found & 0x80000000u) != 0;
        if (subdirectory != (level < 2))
            return {};
        directory = root + (*found & 0x7FFFFFFFu);
    }
    const std::optional<quint32> dataRva = u32(directory);
    const std::optional<quint32> dataSize = u32(directory + 4);
    if (!dataRva || !dataSize)
        return {};
    const qint64 data = fileOffset(*dataRva);
    if (data < 0 || data + *dataSize > bytes.size())
        return {};
    return bytes.mid(qsizetype(data), qsizetype(*dataSize));
}

QString readResource(const QString &program)
{
    const QByteArray raw = versionResource(program);
    if (raw.isEmpty())
        return {};
    // VerQueryValueW reads the Unicode strings of a resource as it lies in the file.
    std::vector<char> resource(raw.begin(), raw.end());
    for (const wchar_t *name : {L"ProductVersion", L"FileVersion"}) {
        if (const QString text = resourceString(resource, name); isDosBoxForm(text))
            return text;
    }
    // Only numbers: DOSBox numbers an update of 0.74 as 0.74-3, which the resource gives as 0.74.3.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueW(resource.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixedSize) ||
        fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return {};
    const DWORD major = HIWORD(fixed->dwFileVersionMS);
    const DWORD minor = LOWORD(fixed->dwFileVersionMS);
    const DWORD update = HIWORD(fixed->dwFileVersionLS);
    if (major == 0 && minor == 0)
        return {};
    QString text = QString::number(major) + u'.' + QString::number(minor).rightJustified(2, u'0');
    if (update != 0)
        text += u'-' + QString::number(update);
    return text;
}

// The first of the files that was written since the start, whole.
QByteArray readWrittenSince(const QStringList &files, const QDateTime &started)
{
    // FAT keeps a file's time to 2 s.
    const QDateTime since = started.addSecs(-2);
    for (const QString &name : files) {
        const QFileInfo info(name);
        if (!info.isFile() || info.lastModified() < since)
            continue;
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return {};
}

} // namespace

QString ofProgramFile(const QString &dosBoxProgram)
{
    return readResource(dosBoxProgram);
}

QByteArray printedToFile(const QString &dosBoxProgram, const QDateTime &started)
{
    QStringList files{QFileInfo(dosBoxProgram).absolutePath() + u"/stdout.txt"_s};
    if (const QString localData = qEnvironmentVariable("LOCALAPPDATA"); !localData.isEmpty())
        files << QDir::fromNativeSeparators(localData) + u"/DOSBox/stdout.txt"_s;
    return readWrittenSince(files, started);
}

} // namespace tarvello::platform::dos::version
