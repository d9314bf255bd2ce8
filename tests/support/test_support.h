// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvello::test {

/// Points the per-user settings store at a place of its own for the life of the object, so that
/// no test ever reads or writes the real user's settings: a fresh temporary folder as the
/// configuration folder, or on Windows a fresh registry key below
/// HKEY_CURRENT_USER\Software\Tarvello tests, removed with everything in it at the end.
class ScopedSettingsLocation
{
public:
    ScopedSettingsLocation();
    ~ScopedSettingsLocation();
    ScopedSettingsLocation(const ScopedSettingsLocation &) = delete;
    ScopedSettingsLocation &operator=(const ScopedSettingsLocation &) = delete;

#ifndef Q_OS_WIN
    /// The folder that stands in for the user's configuration folder.
    QString ConfigFolder() const
    {
        return m_dir.path();
    }
#endif
    /// The file the store writes on POSIX: <config folder>/Tarvello/Tarvello.ini
    QString SettingsFile() const;
    /// Where the program says that it keeps its values: that file, or the registry key.
    QString Location() const;
    /// The store opened directly, as another program that reads or edits it would (its
    /// sections not entered): the INI file, or the registry key.
    std::unique_ptr<QSettings> OpenStore() const;

private:
#ifdef Q_OS_WIN
    QString m_key;
#else
    // No folder on Windows, where the store is a registry key: a second temporary folder named
    // like the test's own would give both a DOS name that depends on the numbering (TST_WI~1).
    QTemporaryDir m_dir;
    QByteArray m_oldXdg;
    bool m_hadXdg = false;
#endif
};

/// A place of the test's own for the life of the object: a fresh temporary folder (made from
/// the template, as QTemporaryDir takes it, when one is given), the settings store redirected
/// (ScopedSettingsLocation) and the process's current folder set to the folder. At the end the
/// current folder is given back first, so that the folder can go, and the folder is removed by
/// the exact bytes of every name in it. Kept in a std::optional, a new place is made by
/// emplace(), which ends the old one before the new one begins.
class TestPlace
{
public:
    explicit TestPlace(const QString &templatePath = QString());
    ~TestPlace();
    TestPlace(const TestPlace &) = delete;
    TestPlace &operator=(const TestPlace &) = delete;

    /// Whether the folder was made and the current folder set to it.
    bool IsValid() const { return m_valid; }
    /// The folder, as QTemporaryDir gives it.
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString &name) const { return m_dir.filePath(name); }
    /// The folder with every link followed, as the current folder and the lists give it.
    QString CanonicalPath() const;
    const ScopedSettingsLocation &Settings() const { return m_settings; }

private:
    ScopedSettingsLocation m_settings;
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    bool m_valid = false;
};

/// What a stand-in program was started with.
struct StartRecord
{
    QString workingFolder;
    QStringList arguments;
    // The same as the system gave them, byte for byte.
    QByteArray workingFolderBytes;
    QList<QByteArray> argumentBytes;
    /// On Windows, the command line exactly as the program was given it (empty elsewhere).
    QString commandLine;
};

/// A stand-in for a program in a folder that records its working folder and its arguments,
/// then ends: a shell script that ends each by a NUL byte so that any name records exactly, or
/// on Windows a copy of the cross-built tarvello_stand_in.exe (which also records its exact
/// command line). The working folder is given in Qt's form ("/"). While a file <path>.wait
/// exists, it waits (up to 15 s) for <path>.go before it records.
class StandInProgram
{
public:
    /// The prelude, shell lines, runs first: it may answer some arguments and exit unrecorded
    /// (POSIX only: the Windows stand-in has none).
    StandInProgram(const QString &folder, const QString &name, const QByteArray &prelude = {});

    QString Path() const { return m_path; }
    /// Waits (up to a generous limit) for the program to have run, and returns what it got.
    StartRecord WaitForStart() const;
    /// True when the program has run (it records as its very last step).
    bool HasStarted() const;
    void ForgetStart() const;

private:
    QString m_path;
    QString m_record;
};

/// Writes a file with the given bytes; the test fails at the call site's QVERIFY when it cannot.
bool WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
/// The same bytes for the same seed in every run, so that a failure can be repeated.
QByteArray RandomBytes(quint32 seed, int size);

bool RunningAsRoot();

/// Whether the tests run on Windows: a _data() table gives each row the expected value of the
/// system it runs on, so that the test's body is the same on both.
#ifdef Q_OS_WIN
inline constexpr bool OnWindows = true;
#else
inline constexpr bool OnWindows = false;
#endif

/// Gives the file or folder the mode, as chmod takes it (0755); the owner's bits count for
/// Qt's user bits too. On Windows only the owner's write bit counts: without it, read-only.
bool SetFileMode(const QString &path, int mode);

/// Removes the folder and everything in it by the exact bytes of each name, which QTemporaryDir's
/// own removal cannot do for a name that is not UTF-8.
bool RemoveTree(const QString &folder);

/// A text of POSIX paths (such as a command line) in this system's own form: on Windows every
/// path that begins with "/" at the start or after a blank gets the drive "C:", and every "/"
/// becomes "\"; elsewhere the text itself. Lets one table row hold for both systems.
QString SystemPaths(const QString &posixText);

/// The system's own text for an error code (strerror, or FormatMessage with its inserts for a
/// name given as the platform layer names them, such as "the program").
QString SystemErrorText(int code, const QString &insert = QString());

/// The system's own short form of an existing path: on Windows what GetShortPathNameW gives
/// (8.3 names), elsewhere the path itself. Empty for a path that does not exist.
QString SystemShortPath(const QString &path);

/// A volume of the drive list's own for the life of the object: a folder that stands in for a
/// mounted drive, or, while the folder does not exist, a drive that is not ready.
class ScopedTestVolume
{
public:
    explicit ScopedTestVolume(const QString &root, const QString &label = QString());
    ~ScopedTestVolume();
    ScopedTestVolume(const ScopedTestVolume &) = delete;
    ScopedTestVolume &operator=(const ScopedTestVolume &) = delete;

    QString Root() const { return m_root; }
    /// The text that the drive list shows for it.
    QString Text() const;

private:
    QString m_root;
    QString m_label;
};

/// What is at the path, read without opening it, for a readable comparison: "missing", "file",
/// "folder", "FIFO", "socket", "character device 1:3", and for a link "link to " what it points at.
QString FileKind(const QString &path);

/// Makes at the path something that is not a regular file: "fifo", "socket", "device" (a
/// character device with the numbers of /dev/null, made there: needs root), "link to fifo" or
/// "link to device" (a link to one made in the scratch folder), "link loop" (a link to itself).
/// Returns why it could not be made, empty when it was.
QString MakeNonRegularFile(const QString &kind, const QString &path, const QString &scratch);

/// Files in the folder whose names begin with "." (temporary files that a writer left behind).
QStringList HiddenEntries(const QString &folder);

#ifdef Q_OS_WIN
/// The root ("Q:\\") of a drive letter that the machine does not have.
QString MissingDriveRoot();
/// A writable "tmp" folder on another drive than the temporary folder's (Wine's Z:, the host's
/// root), or the empty text when there is none.
QString OtherDriveTmp();

/// Whether the registry key below HKEY_CURRENT_USER exists, and its removal with all it holds.
bool RegistryKeyExists(const QString &key);
void RemoveRegistryKey(const QString &key);
#endif

/// A small tmpfs mounted on a folder for the life of the object (needs root); lets a test make
/// a full disk or a read-only folder that root's file modes cannot make. Never mounted on
/// Windows, which has no such volume; Why() says so.
class SmallVolume
{
public:
    explicit SmallVolume(const QString &mountPoint, int kilobytes);
    ~SmallVolume();

    bool Mounted() const { return m_mounted; }
    QString Why() const { return m_why; }
    /// Fills the volume until the next write fails for lack of space.
    bool Fill();
    bool RemountReadOnly();

private:
    QString m_mountPoint;
    bool m_mounted = false;
    QString m_why;
};

/// A file that nobody may write, root included, for the life of the object: the file is bound
/// read-only onto itself (needs root), while its folder stays writable. Never made on Windows,
/// where nobody passes over a read-only file; Why() says so.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path);
    ~ReadOnlyFile();

    bool Made() const { return m_made; }
    QString Why() const { return m_why; }

private:
    QString m_path;
    bool m_made = false;
    QString m_why;
};

// The faults below only a POSIX system can make; Windows makes its own in the tests.
#ifndef Q_OS_WIN

/// For the life of the object this process obeys file modes, also as root: root's power to read
/// and search every folder whatever its mode is set aside, and given back at the end.
class FileModesObeyed
{
public:
    FileModesObeyed();
    ~FileModesObeyed();
    FileModesObeyed(const FileModesObeyed &) = delete;
    FileModesObeyed &operator=(const FileModesObeyed &) = delete;

    bool Made() const { return m_made; }
    QString Why() const { return m_why; }

private:
    bool m_made = false;
    bool m_setAside = false;
    QString m_why;
};

/// Gives this process a set of mounts of its own (needs root), so that a volume a test mounts is
/// seen by nobody else: another program that asks every volume is never held up by one that does
/// not answer. Must run before the process starts a thread; returns why it could not, or empty.
QString MountsOfItsOwn();

/// A FUSE volume of the test's own mounted on a folder for the life of the object (the script
/// tests/silent_volume.py, with Debian's python3-fusepy; needs root and /dev/fuse). It answers
/// every call at once ("answer"), after a delay ("slow 0.5") or never ("silent"). Its connection
/// is always aborted at the end, which gives every call still waiting on it an error at once.
class StandInVolume
{
public:
    StandInVolume(const QString &script, const QString &mountPoint, const QString &mode);
    ~StandInVolume();
    StandInVolume(const StandInVolume &) = delete;
    StandInVolume &operator=(const StandInVolume &) = delete;

    bool Mounted() const { return m_connection >= 0; }
    QString Why() const { return m_why; }
    void SetMode(const QString &mode);
    /// The calls that wait for the volume's answer now, as the kernel counts them.
    int WaitingCalls() const;
    /// Whether a look at the volume's root comes back within the time; one that does not is
    /// left waiting until the connection is aborted.
    bool AnswersWithin(int milliseconds);

private:
    void Abort();

    QString m_mountPoint;
    QString m_control;
    QString m_why;
    QProcess m_process;
    int m_connection = -1;
    std::vector<std::thread> m_looks;
};
#endif // !Q_OS_WIN

} // namespace tarvello::test
