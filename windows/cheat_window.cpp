#include "windows/cheat_window.h"

namespace tarvello::windows {

FrmCheat::FrmCheat(LaunchUi &ui, QWidget *parent) : Form(parent, 4000, 2000, TitleBar::CloseOnly), m_ui(ui) {}

void FrmCheat::Form_Load() {}

} // namespace tarvello::windows
