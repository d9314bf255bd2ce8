// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/runtime_error.h"

// The DOS paths of host files: the host folders that DOSBox mounts as drives, the DOS name of an
// entry on them as each system lists its folder, and whether DOS and DOSBox can open such a path.
namespace tarvello::platform::dos {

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

} // namespace tarvello::platform::dos
