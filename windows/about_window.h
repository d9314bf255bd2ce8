#pragma once

#include "windows/controls.h"

namespace tarvello::windows {

/// Shows the program's title and version.
class frmAbout : public Form
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

protected:
    void Form_Load() override;
};

} // namespace tarvello::windows
