// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/controls.h"
#include "windows/form.h"

namespace tarvello::windows {

/// Offers Tarvello's own description and the emulator's documentation for reading in the
/// desktop's text viewer. Only its close box closes it.
class frmHelp final : public Form
{
    Q_OBJECT

public:
    explicit frmHelp(QWidget *parent);

    Label *Label1;
    CommandButton *cmdtarvellotxt;
    CommandButton *cmdvgbtxt;

    /// The emulator folder as it stood when the window opened.
    QString TxtDir;

protected:
    void Form_Load() override;

private:
    void CreateLayout();
    void ConnectHandlers();

    void cmdtarvellotxt_Click();
    void cmdvgbtxt_Click();
    void OpenInViewer(const QString &path);
};

} // namespace tarvello::windows
