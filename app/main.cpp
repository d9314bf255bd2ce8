// Tarvello's start: the main window, and the message loop until it closes.

#include "platform/display.h"
#include "windows/controls.h"
#include "windows/main_window.h"

#include <QApplication>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    // Qt would abort without a display, or with one it cannot open; the user is better served
    // by one plain line.
    if (const std::optional<QString> missing = tarvello::platform::missingDisplay(argc, argv)) {
        std::fprintf(stderr, "tarvello: no display found (%s); start it from a desktop session.\n",
                     qPrintable(*missing));
        return 1;
    }
    const QString tried = tarvello::platform::displaysTried(argc, argv);
    std::optional<tarvello::platform::DisplayOpening> opening(std::in_place, [&tried] {
        std::fprintf(stderr, "tarvello: cannot open the display (%s); start it from a desktop session.\n",
                     qPrintable(tried));
    });
    QApplication application(argc, argv);
    opening.reset();
    tarvello::windows::ApplyProgramLook();
    QApplication::setWindowIcon(tarvello::windows::ProgramIcon());

    tarvello::windows::Form1 main;
    main.ShowModeless();
    return application.exec();
}
