// The program's start without a usable display: which platform requests need one, and the one
// line that the real tarvello program says instead of Qt's abort, also for a display that is named
// but not there.

#include "platform/display.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Sets or clears an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

using Optional = std::optional<QByteArray>;

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDisplay_data();
    void missingDisplay();
    void programSaysSoInOneLine_data();
    void programSaysSoInOneLine();
};

void TestStart::missingDisplay_data()
{
    QTest::addColumn<Optional>("platform");
    QTest::addColumn<Optional>("argument");
    QTest::addColumn<Optional>("display");
    QTest::addColumn<Optional>("wayland");
    QTest::addColumn<bool>("missing");

    const Optional none;
    const auto set = [](const char *text) { return Optional(QByteArray(text)); };
    QTest::newRow("nothing at all") << none << none << none << none << true;
    QTest::newRow("empty DISPLAY") << none << none << set("") << none << true;
    QTest::newRow("X display") << none << none << set(":0") << none << false;
    QTest::newRow("Wayland display") << none << none << none << set("wayland-0") << false;
    QTest::newRow("xcb asked, no DISPLAY") << set("xcb") << none << none << set("wayland-0") << true;
    QTest::newRow("xcb asked, DISPLAY") << set("xcb") << none << set(":1") << none << false;
    QTest::newRow("wayland asked, no display") << set("wayland-egl") << none << set(":1") << none << true;
    QTest::newRow("either, one there") << set("wayland;xcb") << none << set(":1") << none << false;
    QTest::newRow("offscreen needs none") << set("offscreen") << none << none << none << false;
    QTest::newRow("argument over variable") << set("offscreen") << set("xcb") << none << none << true;
    QTest::newRow("argument offscreen") << set("xcb") << set("offscreen") << none << none << false;
}

void TestStart::missingDisplay()
{
    QFETCH(Optional, platform);
    QFETCH(Optional, argument);
    QFETCH(Optional, display);
    QFETCH(Optional, wayland);
    QFETCH(bool, missing);

    const ScopedVariable qpa("QT_QPA_PLATFORM", platform);
    const ScopedVariable x("DISPLAY", display);
    const ScopedVariable w("WAYLAND_DISPLAY", wayland);
    QByteArray program = "tarvello", option = "-platform", value = argument.value_or(QByteArray());
    char *argv[] = {program.data(), option.data(), value.data(), nullptr};
    const int argc = argument ? 3 : 1;

    const std::optional<QString> why = tarvello::platform::missingDisplay(argc, argv);
    QCOMPARE(why.has_value(), missing);
    if (why)
        QCOMPARE(*why, u"DISPLAY/WAYLAND_DISPLAY not set"_s);
}

void TestStart::programSaysSoInOneLine_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("line");

    const QString none = u"tarvello: no display found (DISPLAY/WAYLAND_DISPLAY not set); "
                         u"start it from a desktop session.\n"_s;
    QTest::newRow("Qt's own choice") << QString() << QString() << QString() << none;
    QTest::newRow("xcb asked") << u"xcb"_s << QString() << QString() << none;
    // Named, but not there: a compositor that is gone (its socket missing), an X server that
    // does not run.
    QTest::newRow("Wayland display that is not there")
        << QString() << QString() << u"wayland-gone"_s
        << u"tarvello: cannot open the display (WAYLAND_DISPLAY=wayland-gone); start it from a desktop session.\n"_s;
    QTest::newRow("X display that is not there")
        << QString() << u":987"_s << QString()
        << u"tarvello: cannot open the display (DISPLAY=:987); start it from a desktop session.\n"_s;
    QTest::newRow("neither is there")
        << QString() << u":987"_s << u"wayland-gone"_s
        << u"tarvello: cannot open the display (WAYLAND_DISPLAY=wayland-gone, DISPLAY=:987); "
           u"start it from a desktop session.\n"_s;
    QTest::newRow("xcb asked, X display not there")
        << u"xcb"_s << u":987"_s << QString()
        << u"tarvello: cannot open the display (QT_QPA_PLATFORM=xcb, DISPLAY=:987); start it from a desktop session.\n"_s;
}

void TestStart::programSaysSoInOneLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, line);
    if (!display.isEmpty() && (QFile::exists(u"/tmp/.X11-unix/X987"_s) || QFile::exists(u"/tmp/.X987-lock"_s)))
        QSKIP("an X server runs as :987 on this machine");

    // The Wayland display is looked for in a runtime folder of the test's own, where none is.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    if (!platform.isEmpty())
        environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty())
        environment.insert(u"DISPLAY"_s, display);
    if (!wayland.isEmpty())
        environment.insert(u"WAYLAND_DISPLAY"_s, wayland);

    QProcess tarvello;
    tarvello.setProcessEnvironment(environment);
    tarvello.start(QStringLiteral(TARVELLO_PROGRAM), {});
    QVERIFY(tarvello.waitForFinished(60000));
    QCOMPARE(tarvello.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tarvello.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(tarvello.readAllStandardError()), line);
    QCOMPARE(tarvello.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
