#pragma once

#include "windows/controls.h"

namespace tarvello::windows {

/// The settings dialog: the emulator's options and Tarvello's own folders on three tabs.
class frmOptions final : public Form
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget *parent);

protected:
    void Form_Load() override;
};

} // namespace tarvello::windows
