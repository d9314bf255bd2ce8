// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_paths.h"

#include <algorithm>
#include <deque>
#include <optional>

#include <QByteArrayList>
#include <QDir>
#include <QMutex>

#include "platform/dosbox/dos_names.h"
#include "platform/dosbox/dos_paths_system.h"
#include "platform/native_names.h"

using namespace Qt::StringLiterals;

// The DOS paths that are the same on both systems; what each lists its own way is behind
// dos_paths_system.h.
namespace tarvello::platform::dos {

namespace {

// DOS keeps at most 79 characters of a path after "C:\"; DOSBox refuses a longer one.
constexpr qsizetype kMaxPathAfterRoot = 79;

// Names that DOS opens as a device whatever extension follows them.
const QByteArrayList kDeviceNames{"CON",  "AUX",  "PRN",  "NUL",  "COM1", "COM2",
                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool isDosNameCharacter(char c)
{
    // Lower-case letters fail here, so a host name kept in lower case is no DOS name to checkPath.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Wildcards and the characters that DOS takes as separators are left out on purpose.
    return QByteArrayView("$#@()!%{}`~_-&'+^").contains(c);
}

// The split is at the first dot. "A.B.C" gives the extension "B.C", which fits in three characters
// but is refused for its dot. "README." and ".TXT" are refused for an empty part, while "README"
// passes, since all_of holds for an empty extension.
bool isDosName(const QByteArray &name)
{
    const qsizetype dot = name.indexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);
    const QByteArray extension = dot < 0 ? QByteArray() : name.mid(dot + 1);
    if (base.isEmpty() || base.size() > 8 || extension.size() > 3 || (dot >= 0 && extension.isEmpty()))
        return false;
    return std::all_of(base.begin(), base.end(), isDosNameCharacter) &&
           std::all_of(extension.begin(), extension.end(), isDosNameCharacter);
}

RunTimeError cannotRepresent(const QString &dosPath, const QString &why)
{
    return {ErrorNumber::PathFileAccessError,
            u"DOSBox cannot represent "_s + readableName(dosPath) + u": "_s + why};
}

RunTimeError notAnswering()
{
    return runTimeError(ErrorNumber::DeviceUnavailable);
}

// The DOS paths that pathForLaunch gave, each with the drives it was given on: the launch that
// is handed one mounts those drives. The latest last; a few launches' worth.
struct GivenPath
{
    QString dosPath;
    Drives drives;
};
// Guards the list below, which pathForLaunch writes and drivesOfLaunch reads.
QMutex givenGuard;
std::deque<GivenPath> given;

} // namespace

Drives::Drives(const QString &programFolder)
{
    add(programFolder);
}

QChar Drives::add(const QString &folder)
{
    // A folder already known keeps its letter, so m_folders and m_keys grow together and one index
    // serves both.
    if (const QChar known = letterOf(folder); !known.isNull())
        return known;
    const QString clean = system::cleanFolder(folder);
    m_folders << clean;
    m_keys << system::folderKey(clean);
    // The index of the folder just added gives the letter: the first is C, the second D.
    return QChar(char16_t(u'C' + (m_folders.size() - 1)));
}

QChar Drives::letterOf(const QString &folder) const
{
    // The folder is cleaned and keyed just as add does it, or two spellings of one folder would
    // not match.
    const qsizetype index = m_keys.indexOf(system::folderKey(system::cleanFolder(folder)));
    return index < 0 ? QChar() : QChar(char16_t(u'C' + index));
}

QString Drives::folderOf(QChar letter) const
{
    // For a letter with no folder, such as A with its index of -2, value() gives an empty text
    // instead of reading out of range.
    return m_folders.value(letter.toUpper().unicode() - u'C');
}

Drives launchDrives(const QString &emulatorFolder, const QString &background, const QString &cartridge)
{
    Drives drives(emulatorFolder);
    // The order fixes the letters: with the background and the cartridge in two further folders
    // they get D: and E:, and with both in one folder they share D:.
    for (const QString &file : {background, cartridge}) {
        if (file.isEmpty())
            continue;
        const auto parts = system::splitPath(system::cleanFolder(file));
        // A path that cannot be split into folder and entry, such as a root, is added itself.
        drives.add(parts ? parts->first : file);
    }
    return drives;
}

Result<QString> pathOn(const Drives &drives, const QString &hostPath)
{
    if (hostPath.isEmpty())
        return QString();
    const QString clean = system::cleanFolder(hostPath);
    // A drive's own folder is answered before the split, as its parent need not be a drive and a
    // root has no entry name to split off.
    if (const QChar letter = drives.letterOf(clean); !letter.isNull())
        return QString(letter + u":\\"_s);
    const auto parts = system::splitPath(clean);
    // With no drive the name is set to an empty value without reading a folder, so that a missing
    // value below stands for a volume that did not answer and nothing else.
    const QChar letter = parts ? drives.letterOf(parts->first) : QChar();
    // Only the entry's own folder is read: the folders above it are no part of the drive.
    const std::optional<QByteArray> name = letter.isNull() ? std::optional<QByteArray>(QByteArray())
                                                           : system::dosNameIn(parts->first, parts->second);
    if (!name)
        return notAnswering();
    if (letter.isNull())
        return clean; // on no drive: checkPath says so
    if (name->isEmpty())
        return QString();
    return QString(letter + u":\\"_s + dosText(*name));
}

Result<QString> pathForLaunch(const QString &path, const QString &emulatorFolder, const QString &background)
{
    // The path takes the cartridge's place, so its own folder gets a letter whatever folder it is
    // in.
    const Drives drives = launchDrives(emulatorFolder, background, path);
    Result<QString> dosPath = pathOn(drives, path);
    if (dosPath && !dosPath.value().isEmpty()) {
        // The lock is taken after pathOn has read the folder, so a slow volume does not hold up
        // other callers.
        const QMutexLocker locked(&givenGuard);
        given.push_back({dosPath.value(), drives});
        if (given.size() > 16)
            given.pop_front();
    }
    return dosPath;
}

Drives drivesOfLaunch(const QString &dosPath, const QString &programFolder)
{
    const Drives own(programFolder);
    const QMutexLocker locked(&givenGuard);
    // The search runs from the latest back, since one DOS path, say "D:\GAME.VGB", may have been
    // given for different host folders. Comparing the C: folders keeps out paths given for another
    // program's folder.
    for (auto path = given.crbegin(); path != given.crend(); ++path) {
        if (path->dosPath == dosPath && path->drives.folders().value(0) == own.folders().value(0))
            return path->drives;
    }
    return own;
}

RunTimeError sharedNameError(const QString &dosName, qsizetype entries, const QString &hostFolder)
{
    return {ErrorNumber::PathFileAccessError, u"DOSBox gives the DOS name "_s + dosName + u" to "_s +
                                                  QString::number(entries) + u" entries of "_s + hostFolder +
                                                  u" and opens only one of them by it"_s};
}

RunTimeError numberingError(const QString &dosName, const QString &hostFolder, const QString &dosBoxVersion)
{
    return {
        ErrorNumber::PathFileAccessError,
        u"The DOS name "_s + dosName + u" in "_s + hostFolder +
            u" depends on how DOSBox numbers long names, which Tarvello knows for DOSBox 0.74, not for "_s +
            (dosBoxVersion.isEmpty() ? u"this DOSBox, which names no version"_s
                                     : u"DOSBox "_s + dosBoxVersion)};
}

// Walks down the path one name at a time, starting in the drive's host folder: for "D:\A\B" it
// looks up A in the folder of D:, then B in the host folder that A stands for. The first name that
// fails ends the walk.
Outcome checkNaming(const Drives &drives, const QString &dosPath, const QString &dosBoxVersion)
{
    const bool onDrive = dosPath.size() >= 3 && dosPath.at(1) == u':' && dosPath.at(2) == u'\\';
    QString folder = onDrive ? drives.folderOf(dosPath.at(0)) : QString();
    if (folder.isEmpty())
        return {};
    const bool numberedAsKnown = numbersAsDosBox074(dosBoxVersion);
    for (const QByteArray &dosName : dosBytes(QStringView(dosPath).mid(3)).split('\\')) {
        // "C:\" leaves an empty rest, which splits into one empty name.
        if (dosName.isEmpty())
            continue;
        // The whole listing is asked for only when the numbering is unknown, as dependsOnNumbering
        // needs every entry. Without it the POSIX side may answer from a kept verdict, with an
        // index of -1 and no entries, so the index must not be used then.
        const std::optional<system::Named> named = system::entriesNamed(folder, dosName, !numberedAsKnown);
        if (!named)
            return notAnswering();
        // A folder DOSBox cannot list keeps its host names, which checkPath looks at.
        if (named->count == 0)
            return {};
        const QString where = QDir::toNativeSeparators(folder);
        const QString name = dosText(dosName);
        if (named->count > 1)
            return sharedNameError(name, named->count, where);
        if (!numberedAsKnown && dependsOnNumbering(named->all, named->index))
            return numberingError(name, where, dosBoxVersion);
        // The next folder is reached by the entry's host name, as the host does not know the DOS
        // one.
        folder = system::cleanFolder(folder + u'/' + dosText(named->host));
    }
    return {};
}

Outcome checkPath(const QString &dosPath)
{
    const bool onDrive = dosPath.size() >= 3 && dosPath.at(0) >= u'A' && dosPath.at(0) <= u'Z' &&
                         dosPath.at(1) == u':' && dosPath.at(2) == u'\\';
    if (!onDrive)
        return cannotRepresent(dosPath, u"it is not on drive C:"_s);
    const QByteArray rest = dosBytes(QStringView(dosPath).mid(3));
    // The length is counted in the bytes DOS sees, not in the text's characters: 79 pass and 80
    // are refused.
    if (rest.size() > kMaxPathAfterRoot)
        return cannotRepresent(dosPath, u"DOS paths hold at most 79 characters after C:\\"_s);
    // A bare drive root must pass here, because the loop would refuse its one empty name. For the
    // same reason a doubled or trailing backslash is refused below.
    if (rest.isEmpty())
        return {};
    for (const QByteArray &name : rest.split('\\')) {
        if (!isDosName(name))
            return cannotRepresent(dosPath,
                                   u"\""_s + readableName(dosText(name)) + u"\" is not a DOS name"_s);
        // The device list is in upper case and compared exactly, which suffices because isDosName
        // has already refused lower case. "CON.TXT" is cut to "CON" and refused, while "CONFIG"
        // passes.
        const qsizetype dot = name.indexOf('.');
        if (kDeviceNames.contains(dot < 0 ? name : name.left(dot)))
            return cannotRepresent(dosPath,
                                   u"\""_s + readableName(dosText(name)) + u"\" names a DOS device"_s);
    }
    return {};
}

} // namespace tarvello::platform::dos
