// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/cartridge_window.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

// Keeps copies of the name and facts from construction until Form_Load puts them into the two
// labels, which CreateLayout makes empty. The layout comes first because the handler connects to
// its button. That button takes the focus and, as default and cancel button, leads to the unload.
frmCartridge::frmCartridge(const QString &name, const QStringList &facts, QWidget *parent)
    : Form(parent, 7560, 2775, TitleBar::CloseOnly), m_name(name), m_facts(facts)
{
    CreateLayout();
    ConnectHandlers();
}

void frmCartridge::CreateLayout()
{
    setWindowTitle(u"Cartridge information"_s);
    lblName = Make<Label>(this, Twips{120, 120, 7320, 255}, QString());
    lblFacts = Make<Label>(this, Twips{120, 420, 7320, 1800}, QString());
    cmdOK = Make<CommandButton>(this, Twips{6240, 2280, 1200, 375}, u"OK"_s);

    // Plain text that the user can select with the mouse or the keyboard, and copy.
    for (Label *label : {lblName, lblFacts}) {
        // Left to detect the format itself, a label would render a name such as "<b>x</b>" as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdOK);
    SetTabOrder({cmdOK, lblName, lblFacts});
    cmdOK->setFocus();
}

void frmCartridge::ConnectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmCartridge::cmdOK_Click);
}

void frmCartridge::Form_Load()
{
    CentreOnScreen();
    lblName->setText(m_name);
    // One fact per line; an empty list leaves the label blank.
    lblFacts->setText(m_facts.join(u'\n'));
}

void frmCartridge::cmdOK_Click()
{
    Unload();
}

} // namespace tarvello::windows
