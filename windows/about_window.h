// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/controls.h"
#include "windows/form.h"

namespace tarvello::windows {

/// "Version " and major.minor as plain numbers: 1 and 14 read "Version 1.14", 1 and 5 "Version 1.5".
QString VersionLine(int major, int minor);

/// Shows the program's title, version and what it is for. OK, Enter and Esc close it.
class frmAbout final : public Form
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *picIcon;
    CommandButton *cmdOK;
    Label *lblTitle;
    Label *lblVersion;
    Label *Label1;

protected:
    void Form_Load() override;

private:
    void CreateLayout();
    void ConnectHandlers();

    void cmdOK_Click();
};

} // namespace tarvello::windows
