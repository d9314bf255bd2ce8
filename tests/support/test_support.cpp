#include "test_support.h"

#include "platform/drives.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tarvello::test {

bool StandInProgram::hasStarted() const
{
    return QFile::exists(m_record);
}

void StandInProgram::forgetStart() const
{
    QFile::remove(m_record);
}

StartRecord StandInProgram::waitForStart() const
{
    QDeadlineTimer deadline(20000);
    while (!hasStarted() && !deadline.hasExpired())
        QThread::msleep(10);
    StartRecord record;
    QStringList lines = QString::fromLocal8Bit(readFile(m_record)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        record.workingFolder = QDir::fromNativeSeparators(lines.takeFirst());
    record.arguments = lines;
    record.commandLine = QString::fromLocal8Bit(readFile(m_path + u".line"_s));
    return record;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray randomBytes(quint32 seed, int size)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

ScopedTestVolume::ScopedTestVolume(const QString &root, const QString &label) : m_root(root), m_label(label)
{
    platform::addTestVolume({root, label});
}

ScopedTestVolume::~ScopedTestVolume()
{
    platform::removeTestVolume(m_root);
}

QString ScopedTestVolume::text() const
{
    return platform::driveText({m_root, m_label});
}

QStringList hiddenEntries(const QString &folder)
{
    QStringList hidden;
    const QStringList names =
        QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.startsWith(u'.'))
            hidden << name;
    }
    return hidden;
}

} // namespace tarvello::test
