// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: what it shows once loaded (caption, title, the build's version, fonts and
// colours) and the three ways it closes.

#include <functional>

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include "tests/support/modal_answers.h"
#include "tests/support/test_main.h"
#include "windows/about_window.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {
/// How the user closes the window.
enum class Way { OK, Enter, KeypadEnter, Esc };
} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void versionLine_data();
    void versionLine();
    void showsTitleAndTheBuildsVersion();
    void closes_data();
    void closes();

private:
    /// Shows the window modally and gives it to the action; returns whether it was still open
    /// after the action (it is then closed by its close box).
    static bool ShowAndDo(frmAbout &window, const std::function<void()> &action);
};

void TestAboutWindow::initTestCase()
{
    ApplyProgramLook();
}

void TestAboutWindow::cleanup()
{
    EndWindowTest();
}

bool TestAboutWindow::ShowAndDo(frmAbout &window, const std::function<void()> &action)
{
    bool stillOpen = false;
    OnNextModal([&](QWidget *shown) {
        if (shown == &window)
            action();
        stillOpen = shown->isVisible();
        if (stillOpen)
            shown->close();
    });
    window.ShowModal();
    return stillOpen;
}

void TestAboutWindow::versionLine_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("line");

    QTest::newRow("1.14") << 1 << 14 << u"Version 1.14"_s;
    QTest::newRow("a minor below 10 has no leading zero") << 1 << 5 << u"Version 1.5"_s;
    QTest::newRow("minor 0") << 2 << 0 << u"Version 2.0"_s;
    QTest::newRow("large numbers") << 10 << 100 << u"Version 10.100"_s;
}

void TestAboutWindow::versionLine()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, line);
    QCOMPARE(VersionLine(major, minor), line);
}

void TestAboutWindow::showsTitleAndTheBuildsVersion()
{
    // The version the build was configured with, major.minor of "major.minor.revision".
    const QStringList projectVersion = QStringLiteral(TARVELLO_PROJECT_VERSION).split(u'.');
    QCOMPARE(projectVersion.size(), 3);
    const QString expectedVersion =
        u"Version %1.%2"_s.arg(projectVersion.at(0).toInt()).arg(projectVersion.at(1).toInt());

    frmAbout window;
    QString title, shownTitle, version, description;
    QWidget *focus = nullptr;
    const bool stillOpen = ShowAndDo(window, [&] {
        title = window.windowTitle();
        shownTitle = window.lblTitle->text();
        version = window.lblVersion->text();
        description = window.Label1->text();
        // The focus arrives with the window's activation, which a busy machine may deliver a
        // moment after the window shows.
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
        focus = QApplication::focusWidget();
        window.cmdOK->click();
    });
    QVERIFY(!stillOpen);

    QCOMPARE(title, u"About Tarvello"_s);
    QCOMPARE(shownTitle, u"Tarvello"_s);
    QCOMPARE(version, expectedVersion);
    QCOMPARE(description,
             u"Tarvello is a frontend for VGB-DOS v.88(Final).  Hope you enjoy using Tarvello!"_s);
    QCOMPARE(focus, window.cmdOK);

    // The title in a large italic serif, black; the version in the highlight colour.
    const QFont titleFont = window.lblTitle->font();
    QVERIFY(titleFont.italic());
    QCOMPARE(titleFont.pointSizeF(), 15.75);
    QVERIFY(QFontInfo(titleFont).italic());
    QVERIFY2(QFontInfo(titleFont).styleHint() == QFont::Serif ||
                 QStringList({u"Times New Roman"_s, u"Liberation Serif"_s, u"Tinos"_s})
                     .contains(QFontInfo(titleFont).family()),
             qPrintable(QFontInfo(titleFont).family()));
    QCOMPARE(window.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::black));
    const QPalette system = QApplication::palette();
    QCOMPARE(window.lblVersion->palette().color(QPalette::WindowText), system.color(QPalette::Highlight));
    QCOMPARE(window.Label1->palette().color(QPalette::WindowText), system.color(QPalette::WindowText));
    QCOMPARE(window.Label1->font().pointSizeF(), 8.25);

    // The icon stands in its picture box, whole.
    const QPixmap icon = window.picIcon->pixmap();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.deviceIndependentSize().toSize(), QSize(TwipsToPixels(480), TwipsToPixels(480)));
    QVERIFY(
        window.picIcon->contentsRect().contains(QRect(QPoint(), icon.deviceIndependentSize().toSize())
                                                    .translated(window.picIcon->contentsRect().topLeft())));
}

void TestAboutWindow::closes_data()
{
    QTest::addColumn<Way>("way");

    QTest::newRow("OK") << Way::OK;
    QTest::newRow("Enter") << Way::Enter;
    QTest::newRow("keypad Enter") << Way::KeypadEnter;
    QTest::newRow("Esc") << Way::Esc;
}

void TestAboutWindow::closes()
{
    QFETCH(Way, way);

    frmAbout window;
    const bool stillOpen = ShowAndDo(window, [&] {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        switch (way) {
        case Way::OK:
            QTest::mouseClick(window.cmdOK, Qt::LeftButton);
            break;
        case Way::Enter:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case Way::KeypadEnter:
            QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Way::Esc:
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        }
    });
    QVERIFY(!stillOpen);
}

TARVELLO_TEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
