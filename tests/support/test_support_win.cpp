// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures of a Windows build: a registry key of the test's own for the settings, and the
// cross-built stand-in program.
#include "tests/support/test_support.h"

#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/user_settings.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace tarvello::test {

namespace {

// Below HKEY_CURRENT_USER; each location gets a key of its own in it.
const QString TestsKey = u"Software\\Tarvello tests"_s;

} // namespace

// Process id plus a counter makes the key unique: the second location made in process 4120 gets
// "Software\Tarvello tests\4120-2". Clearing comes before the redirection, so no setting is read
// from a stale key.
ScopedSettingsLocation::ScopedSettingsLocation()
{
    static int made = 0;
    m_key = TestsKey + u'\\' + QString::number(QCoreApplication::applicationPid()) + u'-' +
            QString::number(++made);
    // A key left by an earlier run that was killed would hold stale values.
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(m_key.utf16()));
    platform::redirectUserSettings(m_key);
}

ScopedSettingsLocation::~ScopedSettingsLocation()
{
    platform::redirectUserSettings(QString());
    // This must precede the next deletion, because RegDeleteKeyW refuses a key that still has
    // subkeys.
    RemoveRegistryKey(m_key);
    // The common key goes with the last test's key; it stays while another test still uses it.
    RegDeleteKeyW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(TestsKey.utf16()));
}

QString ScopedSettingsLocation::SettingsFile() const
{
    return {};
}

// Names the same key as OpenStore() with a backslash in front, the form in which
// QSettings::fileName() reports a registry path.
QString ScopedSettingsLocation::Location() const
{
    return u"\\HKEY_CURRENT_USER\\"_s + m_key + u"\\Tarvello"_s;
}

// NativeFormat makes QSettings take the path as a registry key and not as a file name. The caller
// owns the store.
std::unique_ptr<QSettings> ScopedSettingsLocation::OpenStore() const
{
    return std::make_unique<QSettings>(u"HKEY_CURRENT_USER\\"_s + m_key + u"\\Tarvello"_s,
                                       QSettings::NativeFormat);
}

// The content argument is ignored, since a Windows program must be a real executable. For
// "C:/t/vgb.exe" the record is "C:/t/vgb.exe.record".
StandInProgram::StandInProgram(const QString &folder, const QString &name, const QByteArray &)
    : m_path(folder + u'/' + name), m_record(folder + u'/' + name + u".record"_s)
{
    // Built beside the test programs (tests/CMakeLists.txt).
    const QString standIn = QCoreApplication::applicationDirPath() + u"/tarvello_stand_in.exe"_s;
    QDir().mkpath(folder);
    // QFile::copy() never overwrites, so an earlier copy has to go first.
    QFile::remove(m_path);
    QFile::copy(standIn, m_path);
}

bool StandInProgram::HasStarted() const
{
    return QFile::exists(m_record);
}

void StandInProgram::ForgetStart() const
{
    QFile::remove(m_record);
}

// Replaces what the file held. Empty bytes succeed too, as 0 written equals size 0, and leave an
// empty file.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A missing folder counts as removed. The path must not be empty, because QDir takes that for the
// current folder.
bool RemoveTree(const QString &folder)
{
    return QDir(folder).removeRecursively();
}

bool RegistryKeyExists(const QString &key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), 0, KEY_READ,
                      &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

void RemoveRegistryKey(const QString &key)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()));
    RegDeleteKeyW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()));
}

// Builds the text that Windows gives for an error code, with the insert in place of its %1, less
// the trailing line break. An unknown code gives an empty string.
QString SystemErrorText(int code, const QString &insert)
{
    const std::wstring name = insert.toStdWString();
    // All nine slots point at the same string, so whichever insert a message asks for, %1 to %9,
    // it finds a valid pointer.
    DWORD_PTR inserts[9];
    for (DWORD_PTR &each : inserts)
        each = reinterpret_cast<DWORD_PTR>(name.c_str());
    wchar_t *text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
        DWORD(code), 0, reinterpret_cast<wchar_t *>(&text), 0, reinterpret_cast<va_list *>(inserts));
    const QString said = text ? QString::fromWCharArray(text).trimmed() : QString();
    // FormatMessageW allocated this buffer. LocalFree accepts null, so the failure path needs no
    // branch.
    LocalFree(text);
    return said;
}

QString SystemPaths(const QString &posixText)
{
    QString text;
    for (qsizetype i = 0; i < posixText.size(); ++i) {
        // A slash at the start or after a space begins an absolute path: "run /a/b" becomes "run
        // C:\a\b", while "a/b" becomes "a\b".
        if (posixText.at(i) == u'/' && (i == 0 || posixText.at(i - 1) == u' '))
            text += u"C:"_s;
        text += posixText.at(i) == u'/' ? u'\\' : posixText.at(i);
    }
    return text;
}

QString SystemShortPath(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    const auto *wide = reinterpret_cast<const wchar_t *>(native.utf16());
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetShortPathNameW(wide, buffer.data(), DWORD(buffer.size()));
    // Zero means failure; a length not below the buffer size is the size needed, not a result.
    if (length == 0 || length >= buffer.size())
        return {};
    return QString::fromWCharArray(buffer.data(), qsizetype(length));
}

// With drives C: and D: the letters are "CD" and the answer is "Q:\". If Q to Y are all taken it
// is empty.
QString MissingDriveRoot()
{
    QString letters;
    for (const QFileInfo &drive : QDir::drives())
        letters += drive.absoluteFilePath().left(1).toUpper();
    for (char16_t letter = u'Q'; letter <= u'Y'; ++letter) {
        if (!letters.contains(QChar(letter)))
            return QChar(letter) + u":\\"_s;
    }
    return {};
}

// Compares drive prefixes such as "C:" and returns the first existing, writable tmp folder on a
// different drive, or an empty string.
QString OtherDriveTmp()
{
    const QString tempDrive = QDir::tempPath().left(2);
    for (const QFileInfo &drive : QDir::drives()) {
        const QString tmp = drive.absoluteFilePath() + u"tmp"_s;
        if (drive.absoluteFilePath().left(2).compare(tempDrive, Qt::CaseInsensitive) != 0 &&
            QFileInfo(tmp).isDir() && QFileInfo(tmp).isWritable())
            return tmp;
    }
    return {};
}

bool RunningAsRoot()
{
    return false;
}

SmallVolume::SmallVolume(const QString &mountPoint, int) : m_mountPoint(mountPoint)
{
    m_why = u"Windows has no small volume of a test's own to mount"_s;
}

SmallVolume::~SmallVolume() = default;

bool SmallVolume::Fill()
{
    return false;
}

bool SmallVolume::RemountReadOnly()
{
    return false;
}

ReadOnlyFile::ReadOnlyFile(const QString &path) : m_path(path)
{
    m_why = u"Windows lets nobody pass over a read-only file, so none is bound"_s;
}

ReadOnlyFile::~ReadOnlyFile() = default;

} // namespace tarvello::test
