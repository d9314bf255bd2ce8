// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/controls.h"
#include "windows/form.h"

namespace tarvello::windows {

/// What a cartridge's header says, for the file list's context menu: the file's name and the
/// facts, in a text that can be selected and copied. OK, Enter and Esc close it.
class frmCartridge final : public Form
{
    Q_OBJECT

public:
    /// The name as the list shows it, and the lines of DescribeCartridge (or why there are none).
    frmCartridge(const QString &name, const QStringList &facts, QWidget *parent = nullptr);

    Label *lblName;
    Label *lblFacts;
    CommandButton *cmdOK;

protected:
    void Form_Load() override;

private:
    void CreateLayout();
    void ConnectHandlers();

    void cmdOK_Click();

    QString m_name;
    QStringList m_facts;
};

} // namespace tarvello::windows
