// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Portable mode on Windows: with a Tarvello.ini beside the program, the settings live in that
// file, in the layout of the POSIX store, and not in the registry. The program's folder is the
// running program's own, so each case copies this test program into a temporary folder and
// starts the copy, which does what it is told with the store and prints the answer:
//   tst_portable_settings --store location | read KEY | write KEY VALUE
// Built for Windows only; run under Wine by the cross-build.
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "platform/user_settings.h"

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const QString kRegistryKey = u"Software\\VB and VBA Program Settings\\Tarvello\\settings"_s;

// What the store does for the copy of the program; its answer goes to the standard output.
int useStore(const QStringList &arguments)
{
    const tarvello::platform::UserSettings store(u"Tarvello"_s);
    QString answer;
    if (arguments.value(0) == u"location"_s) {
        answer = store.location();
    } else if (arguments.value(0) == u"read"_s) {
        answer = store.read(u"settings"_s, arguments.value(1)).value_or(u"<none>"_s);
    } else if (arguments.value(0) == u"write"_s) {
        const tarvello::platform::Outcome written =
            store.write(u"settings"_s, arguments.value(1), arguments.value(2));
        answer = written ? u"written"_s : written.error().description;
    } else {
        return 2;
    }
    const QByteArray bytes = answer.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}

// The value of the registry's own store, or nothing when the value is not there.
std::optional<QString> registryValue(const QString &name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(kRegistryKey.utf16()), 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t data[1024];
    DWORD size = sizeof data;
    const LONG found = RegQueryValueExW(key, reinterpret_cast<const wchar_t *>(name.utf16()), nullptr,
                                        nullptr, reinterpret_cast<BYTE *>(data), &size);
    RegCloseKey(key);
    if (found != ERROR_SUCCESS)
        return std::nullopt;
    return QString::fromWCharArray(data, int(size / sizeof(wchar_t))).remove(QChar(0));
}

} // namespace

class TestPortableSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void portableFileHoldsTheSettings();
    void handWrittenFileIsRead();
    void withoutTheFileTheRegistry_data();
    void withoutTheFileTheRegistry();
    void refusedWriteStaysInTheFile();

private:
    // Runs the copy of the program with the store's arguments; its answer.
    QString ask(const QStringList &arguments);

    std::optional<QTemporaryDir> m_folder;
    QString m_program;
    QString m_ini;
};

void TestPortableSettings::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
    m_program = m_folder->filePath(u"tarvello.exe"_s);
    m_ini = m_folder->filePath(u"Tarvello.ini"_s);
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), m_program));
}

QString TestPortableSettings::ask(const QStringList &arguments)
{
    // Started in the test's own current folder: under Wine the console host of a program that
    // has ended may hold its current folder for a moment, which could then not be removed.
    QProcess copy;
    copy.start(m_program, QStringList{u"--store"_s} + arguments);
    if (!copy.waitForFinished(60000) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
        return u"<the copy failed: "_s + QString::fromLocal8Bit(copy.readAllStandardError()) + u'>';
    return QString::fromUtf8(copy.readAllStandardOutput());
}

void TestPortableSettings::portableFileHoldsTheSettings()
{
    QFile empty(m_ini);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString name = u"Portable check %1"_s.arg(QCoreApplication::applicationPid());

    QCOMPARE(QDir::fromNativeSeparators(ask({u"location"_s})), QDir::fromNativeSeparators(m_ini));
    QCOMPARE(ask({u"write"_s, name, u"D:\\roms, the good ones"_s}), u"written"_s);
    QCOMPARE(ask({u"read"_s, name}), u"D:\\roms, the good ones"_s);

    // The layout of the POSIX store: the section, the key's blanks as %20, a comma quoted.
    QFile file(m_ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith("[settings]"), bytes.constData());
    const QByteArray key = QByteArray(name.toUtf8()).replace(' ', "%20");
    QVERIFY2(bytes.contains(key + "=\"D:\\\\roms, the good ones\""), bytes.constData());
    QVERIFY(!registryValue(name));
    // Nothing else was made beside it: the write's own file is gone.
    QStringList files = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
    files.sort(Qt::CaseInsensitive);
    QCOMPARE(files, QStringList({u"tarvello.exe"_s, u"Tarvello.ini"_s}));
}

void TestPortableSettings::handWrittenFileIsRead()
{
    QFile file(m_ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("[settings]\r\nVGB%20folder=E:\\VGB\r\nLastDir=E:\\\\ROMS\r\n") > 0);
    file.close();
    QCOMPARE(ask({u"read"_s, u"VGB folder"_s}), u"E:\\VGB"_s);
    QCOMPARE(ask({u"read"_s, u"LastDir"_s}), u"E:\\ROMS"_s);
    QCOMPARE(ask({u"read"_s, u"Start in"_s}), u"<none>"_s);
}

void TestPortableSettings::withoutTheFileTheRegistry_data()
{
    QTest::addColumn<QString>("besides"); // what lies beside the program
    QTest::newRow("nothing") << QString();
    QTest::newRow("a folder named Tarvello.ini") << u"folder"_s;
    QTest::newRow("TarvelloX.ini") << u"TarvelloX.ini"_s;
}

void TestPortableSettings::withoutTheFileTheRegistry()
{
    QFETCH(QString, besides);
    if (besides == u"folder"_s)
        QVERIFY(QDir().mkdir(m_ini));
    else if (!besides.isEmpty())
        QVERIFY(QFile(m_folder->filePath(besides)).open(QIODevice::WriteOnly));
    const QString location = ask({u"location"_s});
    QVERIFY2(location.contains(u"VB and VBA Program Settings"_s), qPrintable(location));
    QVERIFY(!QFileInfo(m_ini).isFile());
}

void TestPortableSettings::refusedWriteStaysInTheFile()
{
    // A read-only Tarvello.ini is still the store: the write is refused, not made elsewhere.
    QFile file(m_ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("[settings]\r\nLastDir=C:\\\\\r\n") > 0);
    file.close();
    QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_ini).utf16()),
                               FILE_ATTRIBUTE_READONLY));
    const auto writable = qScopeGuard([this] {
        SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_ini).utf16()),
                           FILE_ATTRIBUTE_NORMAL);
    });
    const QString name = u"Refused check %1"_s.arg(QCoreApplication::applicationPid());
    QCOMPARE(ask({u"write"_s, name, u"1"_s}), u"Permission denied"_s);
    QCOMPARE(ask({u"read"_s, name}), u"<none>"_s);
    QVERIFY(!registryValue(name));
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == u"--store"_s)
        return useStore(arguments.mid(2));
    TestPortableSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portable_settings.moc"
