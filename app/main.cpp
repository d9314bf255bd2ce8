// A stand-in start-up until the main window exists: shows the About window and ends.

#include "windows/about_window.h"
#include "windows/controls.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tarvello::windows::ApplyProgramLook();
    QApplication::setWindowIcon(tarvello::windows::ProgramIcon());
    tarvello::windows::frmAbout about;
    about.ShowModal();
    return 0;
}
