#pragma once

#include "core/game_launch.h"
#include "windows/controls.h"

namespace tarvello::windows {

/// Asks for up to three GameGenie codes before a launch.
class FrmCheat : public Form
{
    Q_OBJECT

public:
    explicit FrmCheat(LaunchUi &ui, QWidget *parent = nullptr);

protected:
    void Form_Load() override;

private:
    LaunchUi &m_ui;
};

} // namespace tarvello::windows
