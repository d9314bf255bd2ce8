// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_box.h"

#include <deque>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>

#include "platform/dosbox/dos_box_version.h"
#include "platform/dosbox/dos_paths_system.h"
#include "platform/native_names.h"

using namespace Qt::StringLiterals;

// What starting a DOS program through DOSBox is the same for on both systems.
namespace tarvello::platform::dos {

namespace {

// What "dosbox --version" names: on its output, or, from DOSBox for Windows, in stdout.txt.
QString askedVersion(const QString &dosBoxProgram)
{
    static const QRegularExpression versionLine(u"DOSBox version ([^,\\s]+)"_s);
    QProcess asked;
    asked.setProcessChannelMode(QProcess::MergedChannels);
    // Started in its own folder, so that nothing of the question holds the user's current one.
    asked.setWorkingDirectory(QFileInfo(dosBoxProgram).absolutePath());
    const QDateTime started = QDateTime::currentDateTimeUtc();
    asked.start(dosBoxProgram, {u"--version"_s}, QIODevice::ReadOnly);
    if (!asked.waitForFinished(5000)) {
        asked.kill();
        asked.waitForFinished(1000);
        return {};
    }
    if (const QString version = versionLine.match(QString::fromLocal8Bit(asked.readAll())).captured(1);
        !version.isEmpty())
        return version;
    return versionLine.match(QString::fromLocal8Bit(version::printedToFile(dosBoxProgram, started)))
        .captured(1);
}

} // namespace

QString dosBoxVersion(const QString &dosBoxProgram)
{
    // Keyed by the file's size and time too, so that a DOSBox installed anew is asked again.
    const QFileInfo program(dosBoxProgram);
    const QString key = program.absoluteFilePath() + u'\n' + QString::number(program.size()) + u'\n' +
                        QString::number(program.lastModified().toMSecsSinceEpoch());
    static QMutex guard;
    static QHash<QString, QString> known;
    {
        const QMutexLocker locked(&guard);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
    }
    // A version resource names it without a start.
    QString version = version::ofProgramFile(dosBoxProgram);
    if (version.isEmpty())
        version = askedVersion(dosBoxProgram);
    const QMutexLocker locked(&guard);
    known.insert(key, version);
    return version;
}

namespace {

// The command tail in the program's PSP holds 126 characters; DOSBox cuts off the rest.
constexpr qsizetype kMaxCommandTail = 126;

RunTimeError cannotMount(const QString &folder, QChar c)
{
    return {ErrorNumber::PathFileAccessError, u"DOSBox cannot mount "_s +
                                                  readableName(system::mountText(folder)) +
                                                  u" as a drive: its path holds the character "_s + c};
}

} // namespace

QStringList dosBoxArguments(const DosCommand &command)
{
    // DOSBox runs each -c line as a line of a batch file, where "%" starts a variable.
    const auto literal = [](QString line) { return line.replace(u'%', u"%%"_s); };
    QStringList arguments{u"-noautoexec"_s};
    for (qsizetype i = 0; i < command.mounts.size(); ++i) {
        // A folder with blanks in its name is one argument of the mount command in quotes.
        QString folder = system::mountText(command.mounts.at(i));
        if (folder.contains(u' '))
            folder = u'"' + folder + u'"';
        arguments << u"-c"_s << literal(u"mount "_s + QChar(char16_t(u'c' + i)) + u' ' + folder);
    }
    arguments << u"-c"_s << command.folder.left(2).toLower() << u"-c"_s
              << literal(u"cd "_s + command.folder.mid(2)) << u"-c"_s << literal(command.commandLine)
              << u"-c"_s << u"exit"_s;
    return arguments;
}

Result<DosCommand> translate(const CommandLine &command, const QString &currentFolder, Drives drives)
{
    // The current folder is a drive of its own, unless it is one already.
    drives.add(currentFolder);
    const Result<QString> program = pathOn(drives, command.program);
    if (!program)
        return program.error();
    if (const Outcome usable = checkPath(program.value()); !usable)
        return usable.error();
    const Result<QString> folder = pathOn(drives, currentFolder);
    if (!folder)
        return folder.error();
    if (const Outcome usable = checkPath(folder.value()); !usable)
        return usable.error();
    if (!command.fields.isEmpty() && !command.fields.last().isEmpty()) {
        if (const Outcome usable = checkPath(command.fields.last()); !usable)
            return usable.error();
    }
    // The mount command takes the folder in double quotes, and DOSBox's command line takes the
    // other characters as a redirection.
    for (const QString &mounted : drives.folders()) {
        for (const QChar c : {u'"', u'<', u'>', u'|'}) {
            if (system::mountText(mounted).contains(c))
                return cannotMount(mounted, c);
        }
    }

    QString tail;
    for (const QString &field : command.fields)
        tail += u' ' + field;
    // DOSBox would send the output to a file named after the character, or cut the line there.
    for (const QChar c : {u'<', u'>', u'|'}) {
        if (tail.contains(c))
            return RunTimeError{ErrorNumber::PathFileAccessError, u"DOS cannot pass the character "_s + c +
                                                                      u" to a program: "_s + tail.trimmed()};
    }
    const qsizetype tailLength = dosBytes(tail).size();
    if (tailLength > kMaxCommandTail)
        return RunTimeError{ErrorNumber::PathFileAccessError,
                            u"The DOS command line holds "_s + QString::number(tailLength) +
                                u" characters after the program; DOS takes at most 126"_s};
    return DosCommand{folder.value(), program.value() + tail, drives.folders()};
}

Result<DosCommand> commandForDosBox(const CommandLine &command, const QString &currentFolder,
                                    const QString &dosBoxProgram)
{
    const QString cartridge = command.fields.value(command.fields.size() - 1);
    const auto programParts = system::splitPath(system::cleanFolder(command.program));
    const Drives drives = drivesOfLaunch(cartridge, programParts ? programParts->first : command.program);
    Result<DosCommand> translated = translate(command, currentFolder, drives);
    if (!translated)
        return translated;
    const DosCommand &dosCommand = translated.value();
    const QString version = dosBoxVersion(dosBoxProgram);
    const QString program = dosCommand.commandLine.section(u' ', 0, 0);
    for (const QString &dosPath : {program, cartridge}) {
        if (const Outcome named = checkNaming(drives, dosPath, version); !named)
            return named.error();
    }
    return translated;
}

RunTimeError dosBoxMissing(const QString &programFile)
{
    return {ErrorNumber::FileNotFound, u"File not found: dosbox, which runs the DOS program "_s +
                                           readableName(QFileInfo(programFile).fileName())};
}

} // namespace tarvello::platform::dos
