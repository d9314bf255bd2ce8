// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/about_window.h"

#include <QApplication>

#include "core/messages.h"
#include "core/program_version.h"
#include "windows/program_look.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

// Builds the window in two stages. The constructor creates the controls and then connects the
// button, in that order because the connection needs the button to exist; Form_Load later centres
// the window and replaces the placeholder title and version with the real ones. The single button
// is both default and cancel button, so its click handler, which unloads the form, is where the
// window is closed.
void SetTextColour(QLabel *label, const QColor &colour)
{
    // The label's own palette is copied, changed and set back, so its other colour roles stay as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

QString VersionLine(int major, int minor)
{
    // Each arg fills the lowest-numbered marker left, so major must come first.
    return u"Version %1.%2"_s.arg(major).arg(minor);
}

frmAbout::frmAbout(QWidget *parent) : Form(parent, 5730, 1980, TitleBar::CloseOnly)
{
    CreateLayout();
    ConnectHandlers();
}

void frmAbout::CreateLayout()
{
    setWindowTitle(u"About"_s);

    // The 32-pixel icon in a sunken picture box that fits around it.
    picIcon = Make<QLabel>(this, Twips{240, 240, 540, 540});
    picIcon->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // 480 twips are a third of an inch: 32 pixels at 96 dpi, 48 at 144.
    const int iconPixels = TwipsToPixels(480);
    picIcon->setPixmap(ProgramIcon().pixmap(QSize(iconPixels, iconPixels), devicePixelRatio()));
    picIcon->setAlignment(Qt::AlignCenter);
    // A picture has no caption; a screen reader names it after the program it stands for.
    picIcon->setAccessibleName(ApplicationTitle);
    // Read after setFrameStyle, which decides the width. The frame does not grow with the dpi, so
    // the size comes from the icon: with a 2-pixel frame, 32 + 4 = 36.
    const int border = 2 * picIcon->frameWidth();
    picIcon->resize(iconPixels + border, iconPixels + border);

    cmdOK = Make<CommandButton>(this, Twips{4320, 360, 1260, 345}, u"OK"_s);
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdOK);

    lblTitle = Make<Label>(this, Twips{1080, 240, 3045, 480}, u"Application Title"_s);
    QFont titleFont = ProgramFont({u"Times New Roman"_s, u"Liberation Serif"_s, u"Tinos"_s}, 15.75, true);
    titleFont.setItalic(true);
    lblTitle->setFont(titleFont);
    SetTextColour(lblTitle, Qt::black);

    lblVersion = Make<Label>(this, Twips{1080, 780, 3045, 225}, u"Version"_s);
    SetTextColour(lblVersion, QApplication::palette().color(QPalette::Highlight));

    Label1 =
        Make<Label>(this, Twips{1080, 1200, 3975, 615},
                    u"Tarvello is a frontend for VGB-DOS v.88(Final).  Hope you enjoy using Tarvello!"_s);

    cmdOK->setFocus();
}

void frmAbout::ConnectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load()
{
    CentreOnScreen();
    setWindowTitle(u"About "_s + ApplicationTitle);
    lblVersion->setText(VersionLine(ProgramVersionMajor, ProgramVersionMinor));
    lblTitle->setText(ApplicationTitle);
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

} // namespace tarvello::windows
