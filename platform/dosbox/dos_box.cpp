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
QMutex givenGuard;
std::deque<GivenPath> given;

} // namespace

Drives::Drives(const QString &programFolder)
{
    add(programFolder);
}

QChar Drives::add(const QString &folder)
{
    if (const QChar known = letterOf(folder); !known.isNull())
        return known;
    const QString clean = system::cleanFolder(folder);
    m_folders << clean;
    m_keys << system::folderKey(clean);
    return QChar(char16_t(u'C' + (m_folders.size() - 1)));
}

QChar Drives::letterOf(const QString &folder) const
{
    const qsizetype index = m_keys.indexOf(system::folderKey(system::cleanFolder(folder)));
    return index < 0 ? QChar() : QChar(char16_t(u'C' + index));
}

QString Drives::folderOf(QChar letter) const
{
    return m_folders.value(letter.toUpper().unicode() - u'C');
}

Drives launchDrives(const QString &emulatorFolder, const QString &background, const QString &cartridge)
{
    Drives drives(emulatorFolder);
    for (const QString &file : {background, cartridge}) {
        if (file.isEmpty())
            continue;
        const auto parts = system::splitPath(system::cleanFolder(file));
        drives.add(parts ? parts->first : file);
    }
    return drives;
}

Result<QString> pathOn(const Drives &drives, const QString &hostPath)
{
    if (hostPath.isEmpty())
        return QString();
    const QString clean = system::cleanFolder(hostPath);
    if (const QChar letter = drives.letterOf(clean); !letter.isNull())
        return QString(letter + u":\\"_s);
    const auto parts = system::splitPath(clean);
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
    const Drives drives = launchDrives(emulatorFolder, background, path);
    Result<QString> dosPath = pathOn(drives, path);
    if (dosPath && !dosPath.value().isEmpty()) {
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
    for (auto path = given.crbegin(); path != given.crend(); ++path) {
        if (path->dosPath == dosPath && path->drives.folders().value(0) == own.folders().value(0))
            return path->drives;
    }
    return own;
}

Outcome checkNaming(const Drives &drives, const QString &dosPath, const QString &dosBoxVersion)
{
    const bool onDrive = dosPath.size() >= 3 && dosPath.at(1) == u':' && dosPath.at(2) == u'\\';
    QString folder = onDrive ? drives.folderOf(dosPath.at(0)) : QString();
    if (folder.isEmpty())
        return {};
    const bool numberedAsKnown = numbersAsDosBox074(dosBoxVersion);
    for (const QByteArray &dosName : dosBytes(QStringView(dosPath).mid(3)).split('\\')) {
        if (dosName.isEmpty())
            continue;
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
        folder = system::cleanFolder(folder + u'/' + dosText(named->host));
    }
    return {};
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
