#include "windows/settings_dialog.h"

namespace tarvello::windows {

frmOptions::frmOptions(QWidget *parent) : Form(parent, 6150, 4920, TitleBar::CloseOnly)
{
    setWindowTitle(QStringLiteral("Settings"));
}

void frmOptions::Form_Load()
{
    CentreOnScreen();
}

} // namespace tarvello::windows
