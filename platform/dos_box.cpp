// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>

#include "platform/dos.h"
#include "platform/native_names.h"

using namespace Qt::StringLiterals;

// What starting a DOS program through DOSBox is the same for on both systems.
namespace tarvello::platform::dos {

// Turns a command into what DOSBox is to run, or into the error that stops it. commandForDosBox
// translates first, since checkNaming needs DOS paths, then gets the version by which checkNaming
// judges the names. Versions stay in a table shared by all threads, so a known DOSBox is not
// started again just to ask.
QString dosBoxVersion(const QString &dosBoxProgram)
{
    // Keyed by the file's size and time too, so that a DOSBox installed anew is asked again.
    const QFileInfo program(dosBoxProgram);
    const QString key = program.absoluteFilePath() + u'\n' + QString::number(program.size()) + u'\n' +
                        QString::number(program.lastModified().toMSecsSinceEpoch());
    static QMutex guard;
    static QHash<QString, QString> known;
    {
        // Held for the lookup only, so a slow DOSBox does not block other threads; two may ask at
        // once, and the later insert replaces the earlier.
        const QMutexLocker locked(&guard);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
    }
    QProcess asked;
    asked.setProcessChannelMode(QProcess::MergedChannels);
    asked.start(dosBoxProgram, {u"--version"_s}, QIODevice::ReadOnly);
    QString version;
    if (asked.waitForFinished(5000)) {
        static const QRegularExpression versionLine(u"DOSBox version ([^,\\s]+)"_s);
        version = versionLine.match(QString::fromLocal8Bit(asked.readAll())).captured(1);
    } else {
        asked.kill();
        asked.waitForFinished(1000);
    }
    const QMutexLocker locked(&guard);
    // An empty version, from a failed start, a timeout or unmatched output, is kept too.
    known.insert(key, version);
    return version;
}

Result<DosCommand> commandForDosBox(const CommandLine &command, const QString &currentFolder,
                                    const QString &dosBoxProgram)
{
    Result<DosCommand> translated = translate(command, currentFolder);
    if (!translated)
        return translated;
    const DosCommand &dosCommand = translated.value();
    const QString version = dosBoxVersion(dosBoxProgram);
    // Without fields the index is -1, for which value() gives an empty path, and checkNaming
    // passes that.
    for (const QString &dosPath :
         {dosCommand.folder, pathOf(command.program), command.fields.value(command.fields.size() - 1)}) {
        if (const Outcome named = checkNaming(dosPath, version); !named)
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
