// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QComboBox>
#include <QListView>

#include "platform/folder_listing.h"
#include "platform/runtime_error.h"
#include "windows/controls.h"

class QKeyEvent;

namespace tarvello::windows {

class FolderEntryModel;
class FileNameModel;

/// The folder list's latest read, kept for the file list when it goes on to list the same
/// folder: one read of a folder then serves both lists. The window that shows both lists owns
/// it and hands it to each. The file list takes it once, and it lasts at most until the event
/// loop turns, so no list ever shows an older read.
class SharedFolderRead final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Keeps the folder's read until the file list takes it or the handler that read it ends.
    void Offer(const QString &folder, platform::FolderListing listing);
    /// Takes the read of the folder, when one is offered; true when it was.
    bool Take(const QString &folder, platform::FolderListing &listing);

private:
    QString m_folder;
    platform::FolderListing m_listing;
    bool m_offered = false;
    quint64 m_generation = 0;
};

/// The character code that a key press delivers to a list's KeyPress, as a 16-bit number;
/// nothing for keys that type no character (arrows, Delete, function keys).
std::optional<qint16> KeyAsciiOf(const QKeyEvent &event);

/// The drive list: the machine's volumes, one of them current. Change is raised whenever the
/// current drive changes, by the user or by an assignment, inside that assignment.
class DriveList final : public DropDownList
{
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent);

    /// The current drive's text: on Linux its mount point, with its label in brackets.
    QString Drive() const { return m_drive; }
    /// Makes the drive that the text names (a drive's text or its root) the current one. A
    /// text that names no listed drive fails with 68 and changes nothing.
    platform::Outcome SetDrive(const QString &drive);

    /// The volumes are read again whenever the user opens the list.
    void showPopup() override;

Q_SIGNALS:
    void Change();

private:
    void Fill();
    void CurrentItemChanged(int index);

    QString m_drive;
    bool m_filling = false;
};

/// What the folder and file lists have in common: the folder they show, their entries by
/// index with one of them highlighted, and the typed character that KeyPress passes on before
/// the list moves to the next entry that begins with it.
class ListBox : public QListView
{
    Q_OBJECT

public:
    /// The folder the list shows, a full path.
    QString Path() const { return m_path; }
    /// Shows the folder. One that does not exist or cannot be listed fails with its run-time
    /// error, and the list stays as it was.
    virtual platform::Outcome SetPath(const QString &folder) = 0;

    int ListCount() const;
    virtual QString List(int index) const = 0;
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;

    /// A typed character moves to the next entry that begins with it.
    void keyboardSearch(const QString &search) final;

Q_SIGNALS:
    void KeyPress(qint16 KeyAscii);
    /// The user asked for the context menu of the entry (-1 for none) by the right button, the
    /// Menu key or Shift+F10; the menu belongs at the point given, in screen coordinates.
    void ContextMenu(int row, const QPoint &globalPos);

protected:
    explicit ListBox(QWidget *parent);

    void keyPressEvent(QKeyEvent *event) final;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A screen reader reads the list's tool tip as its description.
    bool event(QEvent *event) override;
    /// A key that the list handles in a way of its own, after KeyPress; true when it did.
    virtual bool OwnKey(const QKeyEvent &) { return false; }
    /// Whether the entry's text, as the list shows it, begins with the letter, in either case.
    virtual bool EntryBeginsWith(int row, const QString &letter) const = 0;

    QString m_path;
};

/// The folder list: the open folder's parent folders, the open folder, then its subfolders,
/// each entry a full path with an index, its tool tip. A double-click on an entry opens it; a
/// folder that cannot be opened is reported by OpenFailed, and the list stays where it was.
/// Change is raised whenever the path changes, inside the assignment that changed it; KeyPress
/// before the list handles a typed character as usual.
class FolderList final : public ListBox
{
    Q_OBJECT

public:
    explicit FolderList(QWidget *parent);
    /// A folder list that offers each of its reads to the file list beside it.
    FolderList(SharedFolderRead *sharedRead, QWidget *parent);

    /// Opens the folder.
    platform::Outcome SetPath(const QString &folder) override;
    /// Opens the drive at its current folder; a drive that is not ready fails with 68.
    platform::Outcome OpenDrive(const QString &drive);

    /// How far the entry stands right of the list's edge, in pixels, for its depth.
    int EntryIndent(int row) const;

    /// The entry's full path; the open folder for an index outside the list.
    QString List(int index) const override;
    /// The highlighted entry.
    int ListIndex() const override;
    void SetListIndex(int index) override;

Q_SIGNALS:
    void Change();
    /// A double-clicked folder could not be opened; telling the user is the window's to do.
    void OpenFailed(const tarvello::platform::RunTimeError &error);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool EntryBeginsWith(int row, const QString &letter) const override;

private:
    FolderEntryModel *m_entries;
    SharedFolderRead *m_sharedRead;
};

/// The file list: the names of the files in its folder that match its pattern, sorted without
/// regard to case; at most one is selected. Each name keeps the exact bytes of the file's name
/// (platform/native_names.h); only what the list shows is the readable form.
class FileList final : public ListBox
{
    Q_OBJECT

public:
    FileList(const QString &pattern, QWidget *parent);
    /// A file list that lists a folder from the folder list's read of it, when there is one.
    FileList(const QString &pattern, SharedFolderRead *sharedRead, QWidget *parent);

    /// Lists the folder.
    platform::Outcome SetPath(const QString &folder) override;
    QString Pattern() const;
    /// Reads the folder again; the selection is cleared. A folder that cannot be read any more
    /// leaves the list empty.
    platform::Outcome Refresh();

    /// The selected file's name without its folder; empty when none is selected.
    QString FileName() const;
    QString List(int index) const override;
    /// The selected entry, -1 when none is.
    int ListIndex() const override;
    void SetListIndex(int index) override;

    /// The index of the entry that List gives as the name; -1 when none does.
    int IndexOf(const QString &name) const;
    /// The full path of the entry's file.
    QString FilePath(int index) const;

Q_SIGNALS:
    void DblClick();
    /// The header read for a tool tip came back (shown, or not when the pointer had moved on or
    /// the file could not be read).
    void ToolTipAnswered(bool shown);

protected:
    bool OwnKey(const QKeyEvent &event) override;
    // Resting the pointer on an entry shows what the cartridge's header says.
    bool viewportEvent(QEvent *event) override;
    bool EntryBeginsWith(int row, const QString &letter) const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    platform::Outcome Show(const QString &path, platform::FolderListing &listing);
    void AskForToolTip(const QPoint &at);
    void ShowToolTip(int row, const QString &path, const QByteArray &start);

    FileNameModel *m_names;
    QString m_pattern;
    SharedFolderRead *m_sharedRead;
    quint64 m_toolTipAsked = 0; // the latest tool tip asked for; an older answer is dropped
};

} // namespace tarvello::windows
