// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "platform/process.h"
#include "platform/runtime_error.h"

// DOS programs on a system that cannot run them itself: they run inside DOSBox, which mounts
// only the host folders that the program needs, each as a drive of its own, so that a DOS path is
// a drive and one name, and only the files' own names need DOSBox's 8.3 names.
namespace tarvello::platform::dos {

/// A DOS name as FolderNames gives it: at most 12 characters, held without the heap, since a
/// folder of many entries gives as many names.
class DosName
{
public:
    explicit DosName(QByteArrayView text) : m_size(quint8(std::min<qsizetype>(text.size(), kMaxSize)))
    {
        if (m_size > 0)
            std::memcpy(m_text, text.data(), m_size);
    }
    QByteArrayView view() const { return {m_text, m_size}; }
    friend bool operator==(const DosName &a, const DosName &b) { return a.view() == b.view(); }

private:
    static constexpr qsizetype kMaxSize = 12; // eight, a dot and three
    char m_text[kMaxSize];
    quint8 m_size;
};

/// The names that DOSBox gives the entries of one folder. DOSBox names each entry as it reads the
/// folder, so the entries must be added in the order the folder lists them. Each entry costs
/// about the logarithm of the folder's size, so a whole folder costs about one read of it.
class FolderNames
{
public:
    /// The numbered names are kept in blocks of at most this many (tests make them small).
    explicit FolderNames(int namesPerBlock = 512);
    ~FolderNames();
    FolderNames(const FolderNames &) = delete;
    FolderNames &operator=(const FolderNames &) = delete;

    /// The DOS name of the next entry that the folder lists, given by its host name.
    QByteArray add(QByteArrayView hostName) { return addEntry(hostName).view().toByteArray(); }
    /// The same, for the many entries of a whole folder.
    DosName addEntry(QByteArrayView hostName);

private:
    class Kept;     // the names given so far as they were
    class Numbered; // the "~N" names given so far, in DOSBox's order

    int nextNumber(QByteArrayView name) const;

    std::unique_ptr<Kept> m_kept;
    std::unique_ptr<Numbered> m_numbered;
};

/// The bytes that DOS and DOSBox see for a DOS path's text, and the text of such bytes: the
/// host's own name bytes on POSIX, the system's 8-bit code page on Windows.
QByteArray dosBytes(QStringView text);
QString dosText(QByteArrayView bytes);

/// The host folders that DOSBox mounts for a DOS program, each under a letter of its own: the
/// program's folder as C:, the others from D: on in the order they were added; a folder added
/// again keeps the letter it has.
class Drives
{
public:
    explicit Drives(const QString &programFolder);
    /// The folder's letter, a new one when it has none yet.
    QChar add(const QString &folder);
    /// The folder's letter; the null character for a folder that is no drive.
    QChar letterOf(const QString &folder) const;
    /// The host folder of the drive; the empty text for a letter that is none.
    QString folderOf(QChar letter) const;
    /// The folders to mount, C:'s first, each absolute and clean.
    const QStringList &folders() const { return m_folders; }
    friend bool operator==(const Drives &, const Drives &) = default;

private:
    QStringList m_folders;
    QStringList m_keys; // the same folders in the form that compares them
};

/// The drives of a launch of the emulator in the folder: C: for it, then the background picture's
/// folder when a picture is named, then the cartridge's folder when one is given. Both the
/// launch and VGB-DOS.CFG's background line take the letters from here, so they agree.
Drives launchDrives(const QString &emulatorFolder, const QString &background, const QString &cartridge = {});

/// The DOS path of an existing host file or folder on the drives: the drive of the folder that
/// holds it and the DOS name DOSBox gives it there ("X:\" for a drive's own folder); the empty
/// text when it does not exist; its host path, which checkPath refuses, when its folder is no
/// drive. 68 when the volume does not answer.
Result<QString> pathOn(const Drives &drives, const QString &hostPath);

/// The DOS path of the path for a launch of the emulator in the folder (launchDrives), kept with
/// those drives, so that the launch that is given it mounts the same folders.
Result<QString> pathForLaunch(const QString &path, const QString &emulatorFolder, const QString &background);

/// The drives that pathForLaunch gave the DOS path on, for a program in the folder: the latest
/// such; only the program's folder when it gave none.
Drives drivesOfLaunch(const QString &dosPath, const QString &programFolder);

/// The version that "dosbox --version" names ("0.74-3"), or the empty text when it names none.
/// Asked once per program file (by its path, size and time), in about 10 ms.
QString dosBoxVersion(const QString &dosBoxProgram);

/// True for the DOSBox versions whose "~N" numbering FolderNames gives: 0.74 and its updates.
bool numbersAsDosBox074(const QString &version);

/// An entry of a folder: its host name and the DOS name DOSBox gives it.
struct ListedName
{
    QByteArray host;
    QByteArray dos;
};

/// Whether the DOS name of the entry at the index (of a whole folder, in its listing order)
/// depends on how DOSBox numbers names: a "~2" or higher; a "~1", or a name kept as it was, for
/// which another entry of the folder competes (the same name before numbering, or a numbered
/// name whose text before its "~" begins the other's).
bool dependsOnNumbering(const std::vector<ListedName> &folder, qsizetype index);

/// The run-time errors (75) of checkNaming: DOSBox gives the DOS name to more than one entry of
/// the host folder, or a DOSBox of another version may number the name otherwise.
RunTimeError sharedNameError(const QString &dosName, qsizetype entries, const QString &hostFolder);
RunTimeError numberingError(const QString &dosName, const QString &hostFolder, const QString &dosBoxVersion);

/// Success when every name of the DOS path (one that pathOn gave on the drives) names only its
/// own entry in DOSBox, and, for a DOSBox that does not number as 0.74 does, when none depends on
/// that numbering; otherwise a run-time error (75) that says which name and why, or 68 when the
/// volume does not answer.
Outcome checkNaming(const Drives &drives, const QString &dosPath, const QString &dosBoxVersion);

/// Success when a DOS program can open the DOS path as it stands; otherwise a run-time error that
/// says which part DOSBox cannot represent.
Outcome checkPath(const QString &dosPath);

/// True for a program file that only DOS runs: an "MZ" program without a Windows "PE" header
/// behind it, or a file named *.COM.
bool isDosProgram(const QString &programFile);

/// The run-time error for a DOS program that no DOSBox is found to run.
RunTimeError dosBoxMissing(const QString &programFile);

/// A command as DOSBox is to run it.
struct DosCommand
{
    QString folder;      // the DOS path of the current folder
    QString commandLine; // the program's DOS path followed by its command tail
    QStringList mounts;  // the host folders of drives C:, D:, ... in order
};

/// The arguments that make DOSBox mount the command's drives, run its command line in its
/// folder and then end.
QStringList dosBoxArguments(const DosCommand &command);

/// The command in DOS terms on the drives, the current folder among them; its last field is
/// already a DOS path. Fails with a run-time error for a command that DOS cannot pass on: a
/// program, folder or cartridge that DOS cannot open, a folder DOSBox cannot mount, a tail
/// longer than DOS holds, or characters that DOS would take as a redirection.
Result<DosCommand> translate(const CommandLine &command, const QString &currentFolder, Drives drives);

/// The command as the DOSBox program is to run it (translate, on the drives the cartridge's DOS
/// path was given on), once every DOS name that DOSBox is to open names that entry alone in that
/// DOSBox's version (checkNaming); otherwise the run-time error of the one that refused it.
Result<DosCommand> commandForDosBox(const CommandLine &command, const QString &currentFolder,
                                    const QString &dosBoxProgram);

} // namespace tarvello::platform::dos
