// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QTimer>

#include "core/game_launch.h"
#include "windows/controls.h"
#include "windows/form.h"
#include "windows/list_controls.h"

namespace tarvello::windows {

/// The main window: the drive, folder and file lists, and the buttons that launch the chosen
/// cartridge and open the settings and About windows. Closing it ends the program.
/// ExeDir, SelectedFile and Shortname are the working values of the latest launch.
class Form1 final : public Form, public LaunchUi
{
    Q_OBJECT

    // Filled in by LaunchGame; declared first, as the names below refer to it.
    LaunchValues m_launch;

public:
    explicit Form1(QWidget *parent = nullptr);

    DriveList *Drive1;
    FolderList *Dir1;
    FileList *File1;
    CommandButton *Command1;
    CommandButton *Command2;
    CommandButton *Command3;

    // The context menus of the file list and of the folder list.
    QMenu *mnuFile;
    QAction *mnuFileLoad;
    QAction *mnuFileInfo;
    QAction *mnuFileTrash;
    QAction *mnuFileShow;
    QMenu *mnuFolder;
    QAction *mnuFolderOpen;

    // For reading: only the launch changes them.
    const QString &ExeDir = m_launch.ExeDir;
    const QString &SelectedFile = m_launch.SelectedFile;
    const QString &Shortname = m_launch.Shortname;

    /// The folder to open at start, as read from the settings store.
    QString StartupDir;

    /// Opens the lists at the cartridge's folder with the cartridge selected and loads it as
    /// "Load the selected game" does; for the command line and for a file dropped on the window.
    /// A path that names no cartridge the file list shows gets the message of a cartridge that
    /// has gone ("Error: No filename given"), and nothing is started.
    void OpenCartridge(const QString &path);

    // What the launch asks of the window.
    void ShowMessage(const QString &text) override;
    void ShowCheatWindow() override;

protected:
    void Form_Load() override;
    // A cartridge dragged from a file manager: one local file at a time.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CreateLayout();
    void ConnectHandlers();

    void Drive1_Change();
    void Dir1_Change();
    void Dir1_KeyPress(qint16 KeyAscii);
    void Dir1_OpenFailed(const platform::RunTimeError &error);
    void File1_DblClick();
    void File1_KeyPress(qint16 KeyAscii);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void DeleteRequest();
    void File1_ContextMenu(int row, const QPoint &globalPos);
    void Dir1_ContextMenu(int row, const QPoint &globalPos);
    void mnuFileInfo_Click();
    void mnuFileTrash_Click();
    void mnuFileShow_Click();
    void mnuFolderOpen_Click();

    /// Selects the cartridge that the latest launch started, where the file list shows it.
    void SelectLastFile();

    /// Tells the user of an error that no handler expects, unless errors are being ignored.
    void ReportUnhandled(const platform::RunTimeError &error);

    /// Reads the file list again once the volume that holds the folder answers again, if it
    /// still shows that folder then: what a call given up did meanwhile shows.
    void RefreshWhenVolumeAnswers(const QString &folder);

    // While the load ignores errors, a failing step is abandoned without a word.
    bool m_ignoringErrors = false;
    bool m_restoringFolder = false;
    QString m_menuFolder;           // the folder whose menu is open
    QTimer *m_volumeBack = nullptr; // looks whether the volume of m_waitedFolder answers again
    QString m_waitedFolder;
};

} // namespace tarvello::windows
