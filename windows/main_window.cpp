// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/main_window.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTimer>

#include "core/cartridge_header.h"
#include "core/emulator_paths.h"
#include "core/messages.h"
#include "core/settings_store.h"
#include "platform/drives.h"
#include "platform/file_actions.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"
#include "windows/about_window.h"
#include "windows/cartridge_window.h"
#include "windows/cheat_window.h"
#include "windows/message_box.h"
#include "windows/settings_dialog.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

constexpr qint16 EnterKey = 13;
constexpr qint16 FullStop = 46;

/// The one local file that a drag brings, or the empty text when it brings anything else.
QString DroppedFile(const QMimeData *data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return {};
    return platform::localFileOfUrl(data->urls().first());
}

} // namespace

Form1::Form1(QWidget *parent) : Form(parent, 4680, 3495, TitleBar::MinimiseAndClose)
{
    CreateLayout();
    ConnectHandlers();
    setAcceptDrops(true);
}

void Form1::CreateLayout()
{
    Drive1 = Make<DriveList>(this, Twips{120, 120, 1455, 315});
    // The folder list hands each of its reads to the file list, so that a folder is read once.
    auto *sharedRead = new SharedFolderRead(this);
    Dir1 = Make<FolderList>(this, Twips{120, 480, 1455, 1665}, sharedRead);
    File1 = Make<FileList>(this, Twips{1680, 120, 2895, 2040}, u"*.gb"_s, sharedRead);
    Command1 = Make<CommandButton>(this, Twips{360, 2400, 3855, 495}, u"Load the selected game"_s);
    Command2 = Make<CommandButton>(this, Twips{360, 3000, 1815, 375}, u"Settings"_s);
    Command3 = Make<CommandButton>(this, Twips{2400, 3000, 1815, 375}, u"About"_s);

    SetTabOrder({Command1, Command2, Command3, Drive1, Dir1, File1});
    Command1->setFocus();

    mnuFile = new QMenu(this);
    mnuFileLoad = mnuFile->addAction(u"Load the selected game"_s);
    mnuFileInfo = mnuFile->addAction(u"Cartridge information..."_s);
    mnuFile->addSeparator();
    mnuFileTrash = mnuFile->addAction(u"Move to Trash"_s);
    mnuFileShow = mnuFile->addAction(u"Show in folder"_s);
    mnuFolder = new QMenu(this);
    mnuFolderOpen = mnuFolder->addAction(u"Open in file manager"_s);
}

void Form1::ConnectHandlers()
{
    connect(Drive1, &DriveList::Change, this, &Form1::Drive1_Change);
    connect(Dir1, &FolderList::Change, this, &Form1::Dir1_Change);
    connect(Dir1, &FolderList::KeyPress, this, &Form1::Dir1_KeyPress);
    connect(Dir1, &FolderList::OpenFailed, this, &Form1::Dir1_OpenFailed);
    connect(File1, &FileList::DblClick, this, &Form1::File1_DblClick);
    connect(File1, &FileList::KeyPress, this, &Form1::File1_KeyPress);
    connect(File1, &FileList::ContextMenu, this, &Form1::File1_ContextMenu);
    connect(Dir1, &FolderList::ContextMenu, this, &Form1::Dir1_ContextMenu);
    connect(mnuFileLoad, &QAction::triggered, this, &Form1::Command1_Click);
    connect(mnuFileInfo, &QAction::triggered, this, &Form1::mnuFileInfo_Click);
    connect(mnuFileTrash, &QAction::triggered, this, &Form1::mnuFileTrash_Click);
    connect(mnuFileShow, &QAction::triggered, this, &Form1::mnuFileShow_Click);
    connect(mnuFolderOpen, &QAction::triggered, this, &Form1::mnuFolderOpen_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
}

void Form1::Form_Load()
{
    CentreOnScreen();
    setWindowTitle(ApplicationTitle);

    StartupDir =
        ReadSetting(Keys::AlwaysFolder) == u"1"_s ? ReadSetting(Keys::StartIn) : ReadSetting(Keys::LastDir);

    // From opening a startup folder to the end of the load, a step that fails is abandoned
    // without a message; the drive change keeps its own messages all the same.
    const QScopedValueRollback ignoring(m_ignoringErrors, !StartupDir.isEmpty());
    if (!StartupDir.isEmpty()) {
        (void)Drive1->SetDrive(platform::driveOf(StartupDir));
        (void)Dir1->SetPath(StartupDir);
    }
    SelectLastFile();

    // Without a startup folder no step is guarded; a failure is told, and the load goes on.
    if (const platform::Outcome saved = WriteSetting(Keys::LastDir, Dir1->Path()); !saved)
        ReportUnhandled(saved.error());

    if (ReadSetting(Keys::FirstTime) == u"1"_s) {
        MessageBox::Show(this, Messages::Welcome);
        frmOptions settings(this);
        settings.ShowModal();
    }
}

void Form1::Drive1_Change()
{
    // Errors here are this handler's own, also while the load ignores everything else.
    const QScopedValueRollback ownHandling(m_ignoringErrors, false);

    platform::Outcome outcome = Dir1->OpenDrive(Drive1->Drive());
    if (outcome)
        outcome = WriteSetting(Keys::LastDir, Dir1->Path());
    if (outcome)
        return;

    if (outcome.number() == platform::ErrorNumber::DeviceUnavailable) {
        MessageBox::Show(this, Messages::DriveNotReady);
        // Back to the drive of the folder still shown; this runs Drive1_Change once more.
        (void)Drive1->SetDrive(platform::driveOf(Dir1->Path()));
    } else {
        MessageBox::Show(this, outcome.error().message());
    }
}

void Form1::Dir1_Change()
{
    const platform::Outcome saved = WriteSetting(Keys::LastDir, Dir1->Path());
    const platform::Outcome listed = File1->SetPath(Dir1->Path());
    if (!listed && !m_restoringFolder) {
        // Both lists go back to the folder that the file list still shows.
        const QScopedValueRollback restoring(m_restoringFolder, true);
        (void)Dir1->SetPath(File1->Path());
    }
    if (!saved)
        ReportUnhandled(saved.error());
    else if (!listed)
        ReportUnhandled(listed.error());
}

void Form1::Dir1_KeyPress(qint16 KeyAscii)
{
    if (KeyAscii != EnterKey)
        return;
    if (const platform::Outcome opened = Dir1->SetPath(Dir1->List(Dir1->ListIndex())); !opened)
        ReportUnhandled(opened.error());
}

void Form1::Dir1_OpenFailed(const platform::RunTimeError &error)
{
    // Told always: the user has just asked for this folder.
    MessageBox::Show(this, error.message());
}

void Form1::File1_DblClick()
{
    Command1_Click();
}

void Form1::File1_KeyPress(qint16 KeyAscii)
{
    if (KeyAscii == EnterKey)
        Command1_Click();
    else if (KeyAscii == FullStop)
        DeleteRequest();
}

void Form1::DeleteRequest()
{
    const QString name = File1->FileName();
    if (!MessageBox::AskYesNo(this, Messages::DeleteQuestionStart + platform::readableName(name) +
                                        Messages::DeleteQuestionEnd))
        return;
    // Failures from here on are not reported; the list is read again all the same. With no
    // file selected there is nothing to delete: the path would name the folder itself. A volume
    // that does not answer is told, the list stays as it was, and it is read again once the
    // volume answers, when the delete that was given up may have been done after all.
    if (!name.isEmpty()) {
        const QString folder = File1->Path();
        const platform::Outcome deleted = platform::deleteFile(AppendToFolder(folder, name));
        if (!deleted && deleted.number() == platform::ErrorNumber::DeviceUnavailable) {
            MessageBox::Show(this, Messages::DriveNotReady);
            RefreshWhenVolumeAnswers(folder);
            return;
        }
    }
    (void)File1->Refresh();
}

void Form1::RefreshWhenVolumeAnswers(const QString &folder)
{
    m_waitedFolder = folder;
    if (m_volumeBack == nullptr) {
        m_volumeBack = new QTimer(this);
        m_volumeBack->setInterval(250);
        connect(m_volumeBack, &QTimer::timeout, this, [this] {
            if (platform::volumeBusy(m_waitedFolder))
                return;
            m_volumeBack->stop();
            if (File1->Path() == m_waitedFolder)
                (void)File1->Refresh();
        });
    }
    m_volumeBack->start();
}

void Form1::SelectLastFile()
{
    // Only the list just read is looked at: a cartridge that is not in it is not there.
    const QString last = ReadSetting(Keys::LastFile);
    qsizetype split = last.size();
    while (split > 0 && !platform::isPathSeparator(last.at(split - 1)))
        --split;
    if (split == 0 || split == last.size())
        return;
    const QString name = last.mid(split);
    if (platform::absoluteFolder(last.left(split)) != File1->Path())
        return;
    if (const int row = File1->IndexOf(name); row >= 0) {
        File1->SetListIndex(row);
        File1->scrollTo(File1->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

void Form1::File1_ContextMenu(int row, const QPoint &globalPos)
{
    if (row < 0)
        return;
    // The menu is the entry's: it is the selected one while the menu acts.
    File1->SetListIndex(row);
    mnuFile->popup(globalPos);
}

void Form1::Dir1_ContextMenu(int row, const QPoint &globalPos)
{
    if (row < 0)
        return;
    m_menuFolder = Dir1->List(row);
    mnuFolder->popup(globalPos);
}

void Form1::mnuFileInfo_Click()
{
    const QString name = File1->FileName();
    if (name.isEmpty())
        return;
    const platform::Result<QByteArray> start =
        platform::readFileStart(JoinFolder(File1->Path(), name), CartridgeHeaderSize);
    if (!start) {
        MessageBox::Show(this, start.error().number == platform::ErrorNumber::DeviceUnavailable
                                   ? QString(Messages::DriveNotReady)
                                   : start.error().message());
        return;
    }
    frmCartridge information(platform::readableName(name),
                             DescribeCartridge(ReadCartridgeHeader(start.value())), this);
    information.ShowModal();
}

void Form1::mnuFileTrash_Click()
{
    const QString name = File1->FileName();
    if (name.isEmpty())
        return;
    if (!MessageBox::AskYesNo(this, Messages::TrashQuestionStart + platform::readableName(name) +
                                        Messages::TrashQuestionEnd))
        return;
    const platform::Outcome moved = platform::moveToTrash(JoinFolder(File1->Path(), name));
    if (!moved && moved.number() == platform::ErrorNumber::DeviceUnavailable) {
        // The list stays as it is: reading it again would wait on the same silent volume.
        MessageBox::Show(this, Messages::DriveNotReady);
        return;
    }
    if (!moved)
        MessageBox::Show(this, Messages::NoTrash);
    (void)File1->Refresh();
}

void Form1::mnuFileShow_Click()
{
    const QString name = File1->FileName();
    if (name.isEmpty())
        return;
    if (const platform::Outcome shown = platform::showInFileManager(JoinFolder(File1->Path(), name)); !shown)
        MessageBox::Show(this, shown.error().message());
}

void Form1::mnuFolderOpen_Click()
{
    if (const platform::Outcome opened = platform::openInFileManager(m_menuFolder); !opened)
        MessageBox::Show(this, opened.error().message());
}

void Form1::Command1_Click()
{
    LaunchGame(*this, m_launch, File1->Path(), File1->FileName());
}

void Form1::Command2_Click()
{
    frmOptions settings(this);
    settings.ShowModal();
}

void Form1::Command3_Click()
{
    frmAbout about(this);
    about.ShowModal();
}

void Form1::OpenCartridge(const QString &path)
{
    // Looked at through the door: a cartridge on a volume that stopped answering is told as
    // such, and nothing is opened or started.
    const QString absolute = QDir::cleanPath(platform::absolutePath(path));
    const QString folder = QDir::toNativeSeparators(platform::folderOfPath(absolute));
    const QString name = platform::nameInPath(absolute);
    const platform::Result<platform::PathKind> folderKind = platform::pathKind(folder);
    if (!folderKind) {
        MessageBox::Show(this, folderKind.error().message());
        return;
    }
    if (folderKind.value() == platform::PathKind::Folder) {
        // As the load opens its startup folder: the drive first, then the folder on it.
        (void)Drive1->SetDrive(platform::driveOf(folder));
        if (Dir1->Path() != folder) {
            if (const platform::Outcome opened = Dir1->SetPath(folder); !opened) {
                ReportUnhandled(opened.error());
                return;
            }
        }
    }
    const platform::Result<platform::PathKind> fileKind = platform::pathKind(absolute);
    if (!fileKind) {
        MessageBox::Show(this, fileKind.error().message());
        return;
    }
    bool selected = false;
    if (const int row = fileKind.value() == platform::PathKind::File ? File1->IndexOf(name) : -1; row >= 0) {
        File1->SetListIndex(row);
        selected = File1->FileName() == name;
    }
    if (!selected) {
        MessageBox::Show(this, Messages::NoFilenameGiven);
        return;
    }
    File1->setFocus();
    Command1_Click();
}

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The file manager waits for the drop to end, so the launch and its windows come after it.
    platform::callLater(this, [this, path] { OpenCartridge(path); });
}

void Form1::ShowMessage(const QString &text)
{
    MessageBox::Show(this, text);
}

void Form1::ShowCheatWindow()
{
    FrmCheat cheat(*this, this);
    cheat.ShowModal();
}

void Form1::ReportUnhandled(const platform::RunTimeError &error)
{
    if (!m_ignoringErrors)
        MessageBox::Show(this, error.message());
}

} // namespace tarvello::windows
