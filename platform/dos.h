#pragma once

#include "process.h"
#include "runtime_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// DOS programs on a system that cannot run them itself: they run inside DOSBox, which mounts the
// host root "/" as drive C: (POSIX), or each host drive under its own letter (Windows), so every
// host path has exactly one DOS path.
namespace tarvello::platform::dos {

/// The names that DOSBox gives the entries of one folder. DOSBox names each entry as it reads the
/// folder, so the entries must be added in the order the folder lists them.
class FolderNames
{
public:
    /// The DOS name of the next entry that the folder lists, given by its host name.
    QByteArray add(const QByteArray &hostName);

private:
    struct Named
    {
        QByteArray name;
        int number = 0; // the N of a "~N" name, 0 for a name kept as it was
    };

    bool taken(const QByteArray &name) const;
    int nextNumber(const QByteArray &name) const;

    std::vector<QByteArray> m_names;  // every name given so far, sorted
    std::vector<Named> m_numbered;    // the "~N" names given so far, in DOSBox's order
};

/// The DOS path of an existing host path; the empty text when the path does not exist.
/// A folder that cannot be listed keeps its host name, which checkPath then refuses.
QString pathOf(const QString &hostPath);

/// Success when a DOS program can open the DOS path as it stands; otherwise a run-time error that
/// says which part DOSBox cannot represent.
Outcome checkPath(const QString &dosPath);

/// True for a program file that only DOS runs: an "MZ" program without a Windows "PE" header
/// behind it, or a file named *.COM.
bool isDosProgram(const QString &programFile);

/// The host folder that DOSBox mounts as the DOS drive of the letter.
QString hostRootOf(QChar drive);

/// The run-time error for a DOS program that no DOSBox is found to run.
RunTimeError dosBoxMissing(const QString &programFile);

/// A command as DOSBox is to run it.
struct DosCommand
{
    QString folder;      // the DOS path of the current folder
    QString commandLine; // the program's DOS path followed by its command tail
    QString drives;      // the letters of the drives that its paths are on, each once
};

/// The arguments that make DOSBox mount the command's drives, run its command line in its
/// folder and then end.
QStringList dosBoxArguments(const DosCommand &command);

/// The command in DOS terms; its last field is already a DOS path. Fails with a run-time error for
/// a command that DOS cannot pass on: a program, folder or cartridge that DOS cannot open, a tail
/// longer than DOS holds, or characters that DOS would take as a redirection.
Outcome translate(const CommandLine &command, const QString &currentFolder, DosCommand &result);

} // namespace tarvello::platform::dos
