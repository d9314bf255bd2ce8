// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/cheat_window.h"

#include "core/game_launch.h"
#include "core/messages.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {
// A GameGenie code is at most 11 characters ("ABC-DEF-GHI").
constexpr int CodeLength = 11;
} // namespace

FrmCheat::FrmCheat(LaunchUi &ui, QWidget *parent) : Form(parent, 2775, 3255, TitleBar::CloseOnly), m_ui(ui)
{
    CreateLayout();
    ConnectHandlers();
}

void FrmCheat::CreateLayout()
{
    setWindowTitle(u"GameGenie"_s);
    Label1 = Make<Label>(this, Twips{120, 0, 2535, 855},
                         u"Enter your GameGenie code(s) in the boxes below.  "
                         u"Leave blank if you don't want to use any help with this game."_s);
    Frame1 = Make<Frame>(this, Twips{120, 840, 2535, 1815}, u"GameGenie"_s);
    TxtGG1 = Make<TextBox>(Frame1, Twips{600, 360, 1335, 285}, CodeLength);
    TxtGG2 = Make<TextBox>(Frame1, Twips{600, 840, 1335, 285}, CodeLength);
    TxtGG3 = Make<TextBox>(Frame1, Twips{600, 1320, 1335, 285}, CodeLength);
    CmdGGOK = Make<CommandButton>(this, Twips{120, 2760, 1215, 375}, u"OK"_s);
    CmdGGOK->setToolTip(u"Launch the game"_s);
    CmdGGCancel = Make<CommandButton>(this, Twips{1440, 2760, 1215, 375}, u"Cancel"_s);
    CmdGGCancel->setToolTip(u"Return to Tarvello"_s);

    // No default and no cancel button: Enter in a box must not launch, Esc must not close.
    SetTabOrder({TxtGG1, TxtGG2, TxtGG3, CmdGGOK, CmdGGCancel});
    TxtGG1->setFocus();
}

void FrmCheat::ConnectHandlers()
{
    connect(TxtGG1, &TextBox::Change, this, &FrmCheat::TxtGG1_Change);
    connect(TxtGG2, &TextBox::Change, this, &FrmCheat::TxtGG2_Change);
    connect(TxtGG1, &TextBox::Change, this, [this] { TxtGG_Validate(TxtGG1); });
    connect(TxtGG2, &TextBox::Change, this, [this] { TxtGG_Validate(TxtGG2); });
    connect(TxtGG3, &TextBox::Change, this, [this] { TxtGG_Validate(TxtGG3); });
    connect(CmdGGOK, &QPushButton::clicked, this, &FrmCheat::CmdGGOK_Click);
    connect(CmdGGCancel, &QPushButton::clicked, this, &FrmCheat::CmdGGCancel_Click);
}

void FrmCheat::Form_Load()
{
    CentreOnScreen();
    setWindowTitle(ApplicationTitle);
    TxtGG2->setEnabled(false);
    TxtGG3->setEnabled(false);
}

void FrmCheat::TxtGG1_Change()
{
    // A box opens only behind a box that holds a code; closing one keeps its text.
    if (TxtGG1->text().isEmpty()) {
        TxtGG2->setEnabled(false);
        TxtGG3->setEnabled(false);
        return;
    }
    TxtGG2->setEnabled(true);
    TxtGG3->setEnabled(!TxtGG2->text().isEmpty());
}

void FrmCheat::TxtGG2_Change()
{
    // The second box can change only while the first holds a code, so it alone decides here.
    TxtGG3->setEnabled(!TxtGG2->text().isEmpty());
}

void FrmCheat::TxtGG_Validate(TextBox *box)
{
    // A hint only: the text stays as typed, and OK takes it whatever it is.
    const QString code = box->text();
    box->setToolTip(code.isEmpty() || IsGameGenieCode(code) ? QString() : QString(Messages::GameGenieForm));
}

void FrmCheat::CmdGGOK_Click()
{
    // The launch reports its own failures; the window closes after it either way.
    LaunchWithCheats(m_ui, TxtGG1->text(), TxtGG2->text(), TxtGG3->text());
    Unload();
}

void FrmCheat::CmdGGCancel_Click()
{
    Unload();
}

} // namespace tarvello::windows
