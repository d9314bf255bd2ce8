#include "windows/about_window.h"

namespace tarvello::windows {

frmAbout::frmAbout(QWidget *parent) : Form(parent, 4000, 2000, TitleBar::CloseOnly) {}

void frmAbout::Form_Load() {}

} // namespace tarvello::windows
