// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every window as the user sees it, run at 1x, 1.5x and 2x (the scale factor given as
// "-scale 1.5" by the test's entries in CMake), and once more with only the DejaVu fonts of a fresh
// Debian installed ("-only-dejavu"), where the program narrows its fallback font: each caption fits its
// control, the value boxes keep their borders beside their arrows, the folder pictures are drawn for the
// screen's pixel ratio, and every control that takes the focus shows it.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include "core/settings_store.h"
#include "platform/process.h"
#include "tests/support/every_window.h"
#include "tests/support/modal_answers.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_support.h"
#include "windows/list_controls.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;
using namespace tarvello;
using namespace tarvello::windows;
using namespace tarvello::test;

namespace {

/// The scale factor that the command line asked for, which the screen must then have.
QByteArray AskedScale = "1";

/// With "-only-dejavu": the fonts folder of the test's own, which holds only the DejaVu fonts that
/// a fresh Debian has (fonts-dejavu-core), and why it could not be made.
std::optional<QTemporaryDir> OnlyDejaVu;
QString OnlyDejaVuMissing;

// Debian's fonts-dejavu-core, the only fonts of a fresh desktop without fonts-liberation.
constexpr const char *DejaVuFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char *DejaVuCoreFiles[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                           "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf",
                                           "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};

// A fontconfig configuration that knows only links to those files, with its cache beside them, so
// that nothing outside the test's folder is read for fonts or written.
void UseOnlyDejaVu()
{
    OnlyDejaVu.emplace();
    const QDir folder(OnlyDejaVu->path());
    if (!OnlyDejaVu->isValid() || !folder.mkpath(u"fonts"_s) || !folder.mkpath(u"cache"_s)) {
        OnlyDejaVuMissing = u"no temporary folder for the fonts"_s;
        return;
    }
    for (const char *name : DejaVuCoreFiles) {
        const QString file = QDir(QString::fromLatin1(DejaVuFolder)).filePath(QString::fromLatin1(name));
        if (!QFileInfo(file).isFile()) {
            OnlyDejaVuMissing = file + u" is not installed (package fonts-dejavu-core)"_s;
            return;
        }
        if (!QFile::link(file, folder.filePath(u"fonts/"_s + QString::fromLatin1(name)))) {
            OnlyDejaVuMissing = u"cannot link "_s + file + u" into the test's fonts folder"_s;
            return;
        }
    }
    QFile config(folder.filePath(u"fonts.conf"_s));
    if (!config.open(QIODevice::WriteOnly)) {
        OnlyDejaVuMissing = u"cannot write "_s + config.fileName();
        return;
    }
    config.write(u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                 u"<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n</fontconfig>\n"_s
                     .arg(folder.filePath(u"fonts"_s), folder.filePath(u"cache"_s))
                     .toUtf8());
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
}

struct NamedWindow
{
    QString name;
    std::function<std::unique_ptr<Form>()> make;
};

QString Describe(const QWidget *control)
{
    QString caption;
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        caption = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(control))
        caption = label->text();
    else if (const auto *frame = qobject_cast<const QGroupBox *>(control))
        caption = frame->title();
    return u"%1 \"%2\""_s.arg(QString::fromLatin1(control->metaObject()->className()), caption);
}

// Why a control's caption does not fit it, or nothing when it does.
std::optional<QString> CaptionMisfit(const QWidget *control)
{
    const QFontMetrics metrics(control->font());
    const QStyle *style = control->style();
    const auto tooWide = [&](int needed, int room) -> std::optional<QString> {
        if (needed <= room)
            return std::nullopt;
        return u"%1 needs %2 px, has %3"_s.arg(Describe(control)).arg(needed).arg(room);
    };

    if (const auto *box = qobject_cast<const QAbstractButton *>(control); box && box->isCheckable()) {
        const bool option = qobject_cast<const QRadioButton *>(control) != nullptr;
        QStyleOptionButton styleOption;
        styleOption.initFrom(control);
        styleOption.text = box->text();
        const QRect text = style->subElementRect(
            option ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &styleOption, control);
        if (metrics.height() > text.height())
            return u"%1 is %2 px high, has %3"_s.arg(Describe(control))
                .arg(metrics.height())
                .arg(text.height());
        return tooWide(metrics.horizontalAdvance(box->text()), text.intersected(control->rect()).width());
    }
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton styleOption;
        styleOption.initFrom(control);
        styleOption.text = button->text();
        const QRect text = style->subElementRect(QStyle::SE_PushButtonContents, &styleOption, control);
        return tooWide(metrics.horizontalAdvance(button->text()), text.width());
    }
    if (const auto *label = qobject_cast<const QLabel *>(control); label && !label->text().isEmpty()) {
        const int indent = std::max(label->indent(), 0);
        const QRect room = label->contentsRect().adjusted(indent + label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = metrics.boundingRect(room, flags, label->text());
        if (needed.height() > room.height())
            return u"%1 is %2 px high, has %3"_s.arg(Describe(control))
                .arg(needed.height())
                .arg(room.height());
        return tooWide(needed.width(), room.width());
    }
    if (const auto *frame = qobject_cast<const QGroupBox *>(control); frame && !frame->title().isEmpty()) {
        // The caption stands in the top border line from 8 px on, with the line ending 2 px
        // inside the right edge.
        return tooWide(8 + metrics.horizontalAdvance(frame->title()), frame->width() - 3);
    }
    if (const auto *tabs = qobject_cast<const QTabWidget *>(control)) {
        const QTabBar *bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            if (tab.right() >= bar->width() ||
                tab.width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                return u"tab \"%1\" at %2 px of a bar %3 px wide"_s.arg(bar->tabText(i))
                    .arg(tab.right())
                    .arg(bar->width());
        }
    }
    return std::nullopt;
}

// A control must also lie inside its container, within a frame's border lines.
std::optional<QString> OutsideContainer(const QWidget *control)
{
    const QWidget *container = control->parentWidget();
    if (!container || control->isWindow())
        return std::nullopt;
    const int border = qobject_cast<const QGroupBox *>(container) ? 2 : 0;
    const QRect inside = container->rect().adjusted(border, 0, -border, -border);
    if (inside.contains(control->geometry()))
        return std::nullopt;
    return u"%1 at %2,%3 %4x%5 leaves its container %6x%7"_s.arg(Describe(control))
        .arg(control->x())
        .arg(control->y())
        .arg(control->width())
        .arg(control->height())
        .arg(container->width())
        .arg(container->height());
}

QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of two pictures of a control differ so much that an eye sees it.
int VisiblyChanged(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    int changed = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            if (most >= 60)
                ++changed;
        }
    }
    return changed;
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void captionsFit_data();
    void captionsFit();
    void valueBoxesKeepTheirBorders();
    void folderPicturesDrawnForThePixelRatio();
    void focusIsVisible_data();
    void focusIsVisible();

private:
    void AddWindowRows();
    std::unique_ptr<Form> Open(const QString &name);

    std::optional<TestPlace> m_place;
    RecordingUi m_ui;
};

void TestScreens::initTestCase()
{
    // A scale factor that did not reach Qt would see the windows at 1x under another name.
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->devicePixelRatio(), AskedScale.toDouble());
    if (!OnlyDejaVuMissing.isEmpty())
        QSKIP(qPrintable(OnlyDejaVuMissing));
    ApplyProgramLook();
    // Only DejaVu must have reached the program, which then has no font of the layouts' metrics.
    if (OnlyDejaVu) {
        QCOMPARE(QFontInfo(QApplication::font()).family(), u"DejaVu Sans"_s);
        QVERIFY(ProgramFontIsFallback());
    }
    m_place.emplace();
    QVERIFY(m_place->IsValid());
    // A folder with subfolders for the folder list, and no first-run greeting.
    for (const QString &sub : {u"games/gb/roms"_s, u"games/gb/saves"_s})
        QVERIFY(QDir(m_place->Path()).mkpath(sub));
    QVERIFY(QDir::setCurrent(m_place->Path() + u"/games/gb"_s));
    QVERIFY(WriteSetting(Keys::FirstTime, u"0"_s).ok());
    QVERIFY(WriteSetting(Keys::LastDir, QDir::currentPath()).ok());
}

void TestScreens::cleanup()
{
    QVERIFY(QDir::setCurrent(m_place->Path() + u"/games/gb"_s));
    EndWindowTest();
}

void TestScreens::AddWindowRows()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"main", "settings", "GameGenie", "Help", "About", "Cartridge information"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

std::unique_ptr<Form> TestScreens::Open(const QString &name)
{
    std::unique_ptr<Form> form = MakeWindow(name, m_ui);
    form->Load();
    form->show();
    return form;
}

void TestScreens::captionsFit_data()
{
    AddWindowRows();
}

void TestScreens::captionsFit()
{
    QFETCH(QString, window);
    const std::unique_ptr<Form> form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList misfits;
    int measured = 0;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        // The parts that Qt's own controls are made of are measured with their control.
        const bool qtPart = QString::fromLatin1(control->metaObject()->className()).startsWith(u"Q"_s) &&
                            !qobject_cast<QLabel *>(control);
        if (qtPart || qobject_cast<QAbstractButton *>(control->parentWidget()))
            continue;
        control->ensurePolished();
        ++measured;
        if (const std::optional<QString> misfit = CaptionMisfit(control))
            misfits << *misfit;
        if (const std::optional<QString> outside = OutsideContainer(control))
            misfits << *outside;
    }
    QVERIFY(measured >= 3);
    QVERIFY2(misfits.isEmpty(),
             qPrintable(u"at %1x: "_s.arg(form->devicePixelRatioF()) + misfits.join(u"; "_s)));
}

void TestScreens::valueBoxesKeepTheirBorders()
{
    const std::unique_ptr<Form> form = Open(u"settings"_s);
    auto *dialog = static_cast<frmOptions *>(form.get());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const std::pair<Label *, int> boxes[] = {
        {dialog->LblVol, 0}, {dialog->LblIfreq, 0}, {dialog->LblUperiod, 1}};
    for (const auto &[box, tab] : boxes) {
        dialog->SSTab1->SetTab(tab);
        QWidget *frame = box->parentWidget();
        const QImage picture = Grab(frame);
        const qreal ratio = picture.devicePixelRatio();
        // The right border line of the box, in the picture's pixels, along the inner part of its
        // height (the corners may meet the arrows' own outline).
        const int right = box->geometry().right();
        const int firstColumn = static_cast<int>(std::floor(right * ratio));
        const int lastColumn = static_cast<int>(std::ceil((right + 1) * ratio)) - 1;
        const int top = static_cast<int>(std::ceil((box->y() + 2) * ratio));
        const int bottom = static_cast<int>(std::floor((box->geometry().bottom() - 2) * ratio));
        bool borderSeen = false;
        for (int x = firstColumn; x <= lastColumn && !borderSeen; ++x) {
            bool dark = true;
            for (int y = top; y <= bottom && dark; ++y)
                dark = QColor(picture.pixel(x, y)).lightness() < 100;
            borderSeen = dark;
        }
        QVERIFY2(
            borderSeen,
            qPrintable(u"the value box beside the arrows at %1,%2 has no right border at %3x"_s.arg(box->x())
                           .arg(box->y())
                           .arg(ratio)));
    }
}

void TestScreens::folderPicturesDrawnForThePixelRatio()
{
    const std::unique_ptr<Form> form = Open(u"main"_s);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    FolderList *list = static_cast<Form1 *>(form.get())->Dir1;
    const qreal ratio = list->devicePixelRatioF();
    QVERIFY(list->ListCount() > list->ListIndex() + 1);
    for (const int row : {list->ListIndex() - 1, list->ListCount() - 1}) {
        const QModelIndex entry = list->model()->index(row, 0);
        list->scrollTo(entry);
        const QImage shown = Grab(list->viewport());
        const QIcon icon = entry.data(Qt::DecorationRole).value<QIcon>();
        const QPixmap picture = icon.pixmap(QSize(16, 16), ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), QSize(qRound(16 * ratio), qRound(16 * ratio)));

        // What the list shows of the picture holds only the picture's own colours and the list's
        // background: a picture scaled up for the screen would blend them at every edge.
        std::set<QRgb> colours = {list->palette().color(QPalette::Base).rgb()};
        const QImage own = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                if (qAlpha(own.pixel(x, y)) == 255)
                    colours.insert(own.pixel(x, y) | 0xff000000u);
            }
        }
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualRect(entry).adjusted(list->EntryIndent(row), 0, 0, 0);
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = QSize(16, 16);
        option.text = entry.data().toString();
        const QRect place = list->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, list);
        QVERIFY(list->viewport()->rect().contains(place));
        int foreign = 0;
        for (int y = qCeil(place.top() * ratio); y < qFloor((place.bottom() + 1) * ratio); ++y) {
            for (int x = qCeil(place.left() * ratio); x < qFloor((place.right() + 1) * ratio); ++x) {
                if (!colours.count(shown.pixel(x, y) | 0xff000000u))
                    ++foreign;
            }
        }
        QVERIFY2(foreign == 0, qPrintable(u"%1 blended pixels in the picture of \"%2\" at %3x"_s.arg(foreign)
                                              .arg(option.text)
                                              .arg(ratio)));
    }
}

void TestScreens::focusIsVisible_data()
{
    AddWindowRows();
}

void TestScreens::focusIsVisible()
{
    QFETCH(QString, window);
    const std::unique_ptr<Form> form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // A keyboard user has pressed Tab at least once: the window then shows where the focus is.
    form->setAttribute(Qt::WA_KeyboardFocusChange);
    auto *dialog = qobject_cast<frmOptions *>(form.get());
    QStringList unseen;
    int checked = 0;
    for (int tab = 0; tab < (dialog ? 3 : 1); ++tab) {
        if (dialog)
            dialog->SSTab1->SetTab(tab);
        for (QWidget *control : form->findChildren<QWidget *>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() || !control->isVisible())
                continue;
            // The focus elsewhere first: on the window itself.
            form->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            const QImage without = Grab(control);
            control->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            if (!control->hasFocus()) {
                unseen << Describe(control) + u" takes no focus"_s;
                continue;
            }
            ++checked;
            // A mark of a dozen clearly changed pixels at the least: a faint outline is no mark.
            if (const int changed = VisiblyChanged(Grab(control), without); changed < 12)
                unseen << Describe(control) + u" (%1 pixels)"_s.arg(changed);
        }
    }
    QVERIFY(checked > 0);
    QVERIFY2(unseen.isEmpty(),
             qPrintable(u"no focus shown at %1x: "_s.arg(form->devicePixelRatioF()) + unseen.join(u"; "_s)));
}

// QTEST_MAIN's steps, with "-only-dejavu" and "-scale F" taken first and given to Qt as QT_SCALE_FACTOR
// before the application is made: Wine passes no QT_* variable of the Unix environment to the program.
int main(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    if (arguments.size() >= 2 && qstrcmp(arguments[1], "-only-dejavu") == 0) {
        UseOnlyDejaVu();
        arguments.erase(arguments.begin() + 1);
    }
    if (arguments.size() >= 3 && qstrcmp(arguments[1], "-scale") == 0) {
        AskedScale = arguments[2];
        qputenv("QT_SCALE_FACTOR", AskedScale);
        arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
    } else if (const QByteArray given = qgetenv("QT_SCALE_FACTOR"); !given.isEmpty()) {
        AskedScale = given;
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    const int result = [&count, &arguments] {
        QApplication application(count, arguments.data());
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);
        TestScreens test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, count, arguments.data());
    }();
    return tarvello::platform::finishProgram(result);
}
#include "tst_screens.moc"
