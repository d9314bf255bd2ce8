// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/help_window.h"

#include <QPointer>

#include "core/emulator_paths.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "windows/message_box.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

frmHelp::frmHelp(QWidget *parent) : Form(parent, 3435, 2190, TitleBar::CloseOnly)
{
    CreateLayout();
    ConnectHandlers();
}

void frmHelp::CreateLayout()
{
    setWindowTitle(u"Help"_s);
    Label1 = Make<Label>(this, Twips{225, 240, 2925, 390}, u"View the following file in NOTEPAD:"_s);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The program's own font (MS Sans Serif 8.25 pt where installed), in bold.
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    cmdtarvellotxt = Make<CommandButton>(this, Twips{720, 960, 1935, 375}, u"Tarvello.txt"_s);
    cmdtarvellotxt->setToolTip(u"Info on Tarvello"_s);
    cmdvgbtxt = Make<CommandButton>(this, Twips{720, 1560, 1935, 375}, u"VGB.txt"_s);
    cmdvgbtxt->setToolTip(u"Info on VGB-DOS"_s);
    SetTabOrder({cmdtarvellotxt, cmdvgbtxt});
    cmdtarvellotxt->setFocus();
}

void frmHelp::ConnectHandlers()
{
    connect(cmdtarvellotxt, &QPushButton::clicked, this, &frmHelp::cmdtarvellotxt_Click);
    connect(cmdvgbtxt, &QPushButton::clicked, this, &frmHelp::cmdvgbtxt_Click);
}

void frmHelp::Form_Load()
{
    CentreOnScreen();
    TxtDir = ReadSetting(Keys::VgbFolder);
}

void frmHelp::cmdtarvellotxt_Click()
{
    OpenInViewer(ProgramDescriptionPath(ProgramFolder()));
}

void frmHelp::cmdvgbtxt_Click()
{
    OpenInViewer(JoinFolder(TxtDir, EmulatorDocumentationName));
}

void frmHelp::OpenInViewer(const QString &path)
{
    // The desktop's viewer says nothing the user sees about a file that is not there, so it is
    // told here, with the path looked for; Notepad tells it itself.
    if (!platform::viewerTellsOfMissingFile()) {
        const platform::Result<platform::PathKind> kind = platform::pathKind(path);
        if (!kind) {
            MessageBox::Show(this, kind.error().message());
            return;
        }
        if (kind.value() != platform::PathKind::File) {
            MessageBox::Show(this, platform::runTimeError(platform::ErrorNumber::FileNotFound).message() +
                                       Messages::MissingFileBeforePath + path);
            return;
        }
    }
    // A missing viewer is told, and the window stays open for another try; so is a viewer that
    // ends saying that no program opens the file, once it has.
    const QPointer<frmHelp> window(this);
    const auto refused = [window](const platform::RunTimeError &error) {
        if (window)
            MessageBox::Show(window, error.message());
    };
    if (const platform::Outcome opened = platform::openTextFile(path, refused); !opened)
        MessageBox::Show(this, opened.error().message());
}

} // namespace tarvello::windows
