// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include "platform/drives.h"

using namespace Qt::StringLiterals;

namespace tarvello::test {

StartRecord StandInProgram::WaitForStart() const
{
    // A record holds at least the working folder. Read until it does: on Windows a record that
    // has just been renamed into place can still refuse a reader for a moment, while the
    // renaming handle is open.
    QDeadlineTimer deadline(20000);
    QByteArray bytes;
    while (!deadline.hasExpired()) {
        if (HasStarted() && !(bytes = ReadFile(m_record)).isEmpty())
            break;
        QThread::msleep(10);
    }
    StartRecord record;
    QList<QByteArray> fields = bytes.split('\0');
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    if (!fields.isEmpty())
        record.workingFolderBytes = fields.takeFirst();
    record.argumentBytes = fields;
    record.workingFolder = QDir::fromNativeSeparators(QString::fromLocal8Bit(record.workingFolderBytes));
    for (const QByteArray &field : std::as_const(fields))
        record.arguments << QString::fromLocal8Bit(field);
    record.commandLine = QString::fromLocal8Bit(ReadFile(m_path + u".line"_s));
    return record;
}

TestPlace::TestPlace(const QString &templatePath)
    : m_dir(templatePath.isEmpty() ? QTemporaryDir() : QTemporaryDir(templatePath)),
      m_oldCurrent(QDir::currentPath())
{
    m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

TestPlace::~TestPlace()
{
    // A folder that is some process's current folder cannot be removed on Windows.
    QDir::setCurrent(m_oldCurrent);
    if (m_dir.isValid())
        RemoveTree(m_dir.path());
}

QString TestPlace::CanonicalPath() const
{
    return QDir(m_dir.path()).canonicalPath();
}

QByteArray RandomBytes(quint32 seed, int size)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

bool SetFileMode(const QString &path, int mode)
{
    // Qt's flags hold a mode's three digits as hex digits: owner 0x4000, user 0x0400, group
    // 0x0040, others 0x0004 for reading, and so on.
    const int owner = (mode >> 6) & 7, group = (mode >> 3) & 7, others = mode & 7;
    const int flags = owner << 12 | owner << 8 | group << 4 | others;
    return QFile::setPermissions(path, QFileDevice::Permissions::fromInt(flags));
}

ScopedTestVolume::ScopedTestVolume(const QString &root, const QString &label) : m_root(root), m_label(label)
{
    platform::addTestVolume({root, label});
}

ScopedTestVolume::~ScopedTestVolume()
{
    platform::removeTestVolume(m_root);
}

QString ScopedTestVolume::Text() const
{
    return platform::driveText({m_root, m_label});
}

QStringList HiddenEntries(const QString &folder)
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
