// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/list_controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "core/cartridge_header.h"
#include "core/emulator_paths.h"
#include "platform/drives.h"
#include "platform/file_actions.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/native_names.h"
#include "platform/volume_calls.h"
#include "windows/list_models.h"

using namespace Qt::StringLiterals;

namespace tarvello::windows {

namespace {

/// Shifts each entry of the folder list to the right by its depth, so that the list reads
/// as the path it shows; the text itself stays bare, for the type-a-letter search.
class LevelIndent final : public QStyledItemDelegate
{
public:
    explicit LevelIndent(FolderList *list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->rect.adjust(m_list->EntryIndent(index.row()), 0, 0, 0);
    }

private:
    FolderList *m_list;
};

// The folder that holds the path; a root is its own.
QString ParentOf(const QString &path)
{
    return QDir::toNativeSeparators(platform::folderOfPath(QDir::fromNativeSeparators(path)));
}

// A typed character moves to the next entry whose text begins with it, without regard to case,
// going round at the end; every press is a search of its own, as in a Windows list box.
// The texts are read straight from the list's own names, so that a search through a hundred
// thousand of them stays immediate.
template <typename RowBeginsWith>
void JumpToNextBeginningWith(QAbstractItemView *view, const QString &typed, RowBeginsWith rowBeginsWith)
{
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return;
    const QAbstractItemModel *model = view->model();
    const int rows = model->rowCount();
    const int from = view->currentIndex().isValid() ? view->currentIndex().row() + 1 : 0;
    const QString letter = typed.left(1);
    for (int step = 0; step < rows; ++step) {
        const int row = (from + step) % rows;
        if (rowBeginsWith(row, letter)) {
            view->setCurrentIndex(model->index(row, 0));
            return;
        }
    }
}

} // namespace

std::optional<qint16> KeyAsciiOf(const QKeyEvent &event)
{
    // Delete types no character here, whatever code the keyboard layer gives it.
    if (event.key() == Qt::Key_Delete || event.text().isEmpty())
        return std::nullopt;
    const char16_t code = event.text().at(0).unicode();
    if (code == 0x7f)
        return std::nullopt;
    return static_cast<qint16>(code);
}

void SharedFolderRead::Offer(const QString &folder, platform::FolderListing listing)
{
    m_folder = folder;
    m_listing = std::move(listing);
    m_offered = true;
    const quint64 generation = ++m_generation;
    // Gone once the handler that read it has ended: a wait for a volume within it is no end.
    platform::callLater(this, [this, generation] {
        if (m_generation == generation) {
            m_offered = false;
            m_listing.clear();
        }
    });
}

bool SharedFolderRead::Take(const QString &folder, platform::FolderListing &listing)
{
    if (!m_offered || m_folder != folder)
        return false;
    listing = std::move(m_listing);
    m_offered = false;
    m_listing.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------

DriveList::DriveList(QWidget *parent) : DropDownList(parent)
{
    setAccessibleName(u"Drives"_s);
    m_drive = platform::driveOf(platform::currentFolder());
    if (const std::optional<platform::Volume> volume = platform::volumeNamed(m_drive))
        m_drive = platform::driveText(*volume);
    Fill();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::CurrentItemChanged);
}

void DriveList::Fill()
{
    m_filling = true;
    clear();
    const QList<platform::Volume> volumes = platform::volumes();
    for (const platform::Volume &volume : volumes)
        addItem(platform::driveText(volume));
    // A drive that has gone away stays shown while it is the current one.
    if (findText(m_drive, Qt::MatchExactly) < 0)
        addItem(m_drive);
    setCurrentIndex(findText(m_drive, Qt::MatchExactly));
    m_filling = false;
}

void DriveList::showPopup()
{
    platform::refreshVolumes();
    Fill();
    QComboBox::showPopup();
}

platform::Outcome DriveList::SetDrive(const QString &drive)
{
    const std::optional<platform::Volume> volume = platform::volumeNamed(drive);
    if (!volume)
        return platform::runTimeError(platform::ErrorNumber::DeviceUnavailable);
    const QString text = platform::driveText(*volume);
    if (findText(text, Qt::MatchExactly) < 0)
        Fill(); // a volume that came after the list was filled
    const int row = findText(text, Qt::MatchExactly);
    if (row < 0)
        return platform::runTimeError(platform::ErrorNumber::DeviceUnavailable);
    setCurrentIndex(row);
    return {};
}

void DriveList::CurrentItemChanged(int index)
{
    if (m_filling || index < 0 || itemText(index) == m_drive)
        return;
    m_drive = itemText(index);
    Q_EMIT Change();
}

// ---------------------------------------------------------------------------------------------

// Settings every list shares: one item per name from a model, one column, nothing to edit.
ListBox::ListBox(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
}

bool ListBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleDescription(toolTip());
    return QListView::event(event);
}

int ListBox::ListCount() const
{
    return model()->rowCount();
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    // The keys that ask for a context menu ask for the entry that has the focus.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QModelIndex entry = currentIndex();
        const QRect place = entry.isValid() ? visualRect(entry) : QRect();
        const QPoint at = place.isValid() ? place.bottomLeft() : QPoint(0, 0);
        Q_EMIT ContextMenu(entry.isValid() ? entry.row() : -1, viewport()->mapToGlobal(at));
        return;
    }
    if (const std::optional<qint16> KeyAscii = KeyAsciiOf(*event))
        Q_EMIT KeyPress(*KeyAscii);
    if (!OwnKey(*event))
        QListView::keyPressEvent(event);
}

void ListBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Mouse) {
        // A menu key that reached the list past keyPressEvent: the entry with the focus.
        const QModelIndex entry = currentIndex();
        Q_EMIT ContextMenu(entry.isValid() ? entry.row() : -1, event->globalPos());
        return;
    }
    // The event comes by the viewport, in its coordinates.
    const QModelIndex entry = indexAt(event->pos());
    Q_EMIT ContextMenu(entry.isValid() ? entry.row() : -1, event->globalPos());
}

void ListBox::keyboardSearch(const QString &search)
{
    JumpToNextBeginningWith(this, search,
                            [this](int row, const QString &letter) { return EntryBeginsWith(row, letter); });
}

// ---------------------------------------------------------------------------------------------

FolderList::FolderList(QWidget *parent) : FolderList(nullptr, parent) {}

FolderList::FolderList(SharedFolderRead *sharedRead, QWidget *parent)
    : ListBox(parent), m_entries(new FolderEntryModel(this)), m_sharedRead(sharedRead)
{
    setAccessibleName(u"Folders"_s);
    // The folder pictures are 16 pixels square at every scale, as the list was laid out for.
    setIconSize(QSize(16, 16));
    setItemDelegate(new LevelIndent(this));
    setModel(m_entries);
    // The list starts on the process's current folder; one that cannot be read shows alone.
    if (!SetPath(platform::currentFolder()))
        m_path = platform::absoluteFolder(platform::currentFolder());
    if (m_entries->rowCount() == 0)
        m_entries->SetEntries({m_path}, {});
}

platform::Outcome FolderList::SetPath(const QString &folder)
{
    const QString path = platform::absoluteFolder(folder);
    if (path == m_path)
        return {};
    platform::Result<platform::FolderListing> read = platform::readFolder(path);
    if (!read)
        return read.error();
    QStringList folderAndParents{path};
    for (QString parent = ParentOf(path); parent != folderAndParents.first(); parent = ParentOf(parent))
        folderAndParents.prepend(parent);

    m_path = path;
    platform::rememberFolder(m_path);
    m_entries->SetEntries(std::move(folderAndParents), read.value().sortedFolders());
    setCurrentIndex(m_entries->index(m_entries->OpenRow()));
    if (m_sharedRead)
        m_sharedRead->Offer(path, std::move(read).value());
    Q_EMIT Change();
    return {};
}

platform::Outcome FolderList::OpenDrive(const QString &drive)
{
    const platform::Result<QString> folder = platform::currentFolderOf(drive);
    if (!folder)
        return folder.error();
    return SetPath(folder.value());
}

int FolderList::EntryIndent(int row) const
{
    if (row < 0 || row >= ListCount())
        return 0;
    // A level steps by a character's width, as folder lists always have, while the deepest entry
    // stays within a fifth of the list; deeper trees take smaller steps, so the open folder and
    // its subfolders keep most of the width for their names at any depth.
    const qreal budget = viewport()->width() / 5.0;
    const int deepest = std::max(1, m_entries->index(ListCount() - 1).data(LevelRole).toInt());
    const qreal step = std::min<qreal>(fontMetrics().averageCharWidth(), budget / deepest);
    return qRound(m_entries->index(row).data(LevelRole).toInt() * step);
}

QString FolderList::List(int index) const
{
    if (index < 0 || index >= ListCount())
        return m_path;
    return m_entries->Path(index);
}

int FolderList::ListIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : m_entries->OpenRow();
}

void FolderList::SetListIndex(int index)
{
    setCurrentIndex(m_entries->index(index));
}

bool FolderList::EntryBeginsWith(int row, const QString &letter) const
{
    return m_entries->ShownBeginsWith(row, letter);
}

void FolderList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex entry = indexAt(event->position().toPoint());
    if (!entry.isValid())
        return;
    if (const platform::Outcome opened = SetPath(List(entry.row())); !opened)
        Q_EMIT OpenFailed(opened.error());
}

// ---------------------------------------------------------------------------------------------

FileList::FileList(const QString &pattern, QWidget *parent) : FileList(pattern, nullptr, parent) {}

FileList::FileList(const QString &pattern, SharedFolderRead *sharedRead, QWidget *parent)
    : ListBox(parent), m_names(new FileNameModel(this)), m_pattern(pattern), m_sharedRead(sharedRead)
{
    setAccessibleName(u"Files"_s);
    setModel(m_names);
    m_path = platform::absoluteFolder(platform::currentFolder());
    if (!SetPath(m_path))
        m_names->SetNames({});
}

platform::Outcome FileList::SetPath(const QString &folder)
{
    const QString path = platform::absoluteFolder(folder);
    platform::FolderListing listing;
    if (!m_sharedRead || !m_sharedRead->Take(path, listing)) {
        platform::Result<platform::FolderListing> read = platform::readFolder(path);
        if (!read)
            return read.error();
        listing = std::move(read).value();
    }
    return Show(path, listing);
}

platform::Outcome FileList::Show(const QString &path, platform::FolderListing &listing)
{
    platform::NameList names = listing.sortedFiles(platform::NamePattern(m_pattern));
    listing.clear(); // the names have a buffer of their own, and the read is done with
    m_path = path;
    m_names->SetNames(std::move(names));
    return {};
}

QString FileList::Pattern() const
{
    return m_pattern;
}

platform::Outcome FileList::Refresh()
{
    // A refresh reads the folder afresh, never a read that was made before it.
    platform::Result<platform::FolderListing> read = platform::readFolder(m_path);
    const platform::Outcome shown = read ? Show(m_path, read.value()) : read.outcome();
    // A folder that can no longer be read offers nothing: its old names may name files long gone.
    if (!shown)
        m_names->SetNames({});
    return shown;
}

QString FileList::FileName() const
{
    const int index = ListIndex();
    return index < 0 ? QString() : m_names->Names().textAt(index);
}

QString FileList::List(int index) const
{
    return index >= 0 && index < ListCount() ? m_names->Names().textAt(index) : QString();
}

int FileList::ListIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void FileList::SetListIndex(int index)
{
    if (index < 0)
        clearSelection();
    else
        setCurrentIndex(m_names->index(index));
}

int FileList::IndexOf(const QString &name) const
{
    return static_cast<int>(m_names->Names().indexOf(name));
}

QString FileList::FilePath(int index) const
{
    return JoinFolder(m_path, List(index));
}

bool FileList::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return ListBox::viewportEvent(event);
    AskForToolTip(static_cast<QHelpEvent *>(event)->pos());
    return true;
}

void FileList::AskForToolTip(const QPoint &at)
{
    const quint64 asked = ++m_toolTipAsked;
    const QModelIndex entry = indexAt(at);
    if (!entry.isValid()) {
        QToolTip::hideText();
        return;
    }
    // Only this entry's file is read, and only its header, on a thread of its own: a volume
    // that does not answer shows no tool tip, and the window goes on meanwhile.
    const int row = entry.row();
    const QString path = FilePath(row);
    platform::readFileStartLater(
        path, CartridgeHeaderSize, this,
        [this, asked, row, path](const std::optional<platform::Result<QByteArray>> &read) {
            if (asked != m_toolTipAsked || !read || !*read) {
                Q_EMIT ToolTipAnswered(false);
                return;
            }
            ShowToolTip(row, path, read->value());
        });
}

void FileList::ShowToolTip(int row, const QString &path, const QByteArray &start)
{
    // Only while the pointer still rests on the same entry of the same folder's list.
    const QPoint pointer = QCursor::pos();
    const QPoint at = viewport()->mapFromGlobal(pointer);
    const QModelIndex entry = indexAt(at);
    if (!isVisible() || !viewport()->rect().contains(at) || entry.row() != row || FilePath(row) != path) {
        Q_EMIT ToolTipAnswered(false);
        return;
    }
    // As markup made from plain text, since a title may hold anything that markup would take for
    // its own; with fixed blanks, since a tool tip of markup breaks its lines wherever it likes.
    QStringList lines = DescribeCartridge(ReadCartridgeHeader(start));
    for (QString &line : lines)
        line = line.toHtmlEscaped().replace(u' ', u"&nbsp;"_s);
    QToolTip::showText(pointer, u"<p>"_s + lines.join(u"<br>"_s) + u"</p>"_s, viewport(), visualRect(entry));
    Q_EMIT ToolTipAnswered(true);
}

bool FileList::OwnKey(const QKeyEvent &event)
{
    // With nothing selected yet, the first arrow selects the name that has the focus mark
    // rather than passing over it.
    const bool arrow = event.key() == Qt::Key_Down || event.key() == Qt::Key_Up;
    if (!arrow || event.modifiers() != Qt::NoModifier || ListIndex() >= 0 || !currentIndex().isValid())
        return false;
    setCurrentIndex(currentIndex());
    return true;
}

bool FileList::EntryBeginsWith(int row, const QString &letter) const
{
    return ShownNameBeginsWith(m_names->Names().nameAt(row), letter);
}

void FileList::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // An empty list with the focus shows the focus where its first name would stand.
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void FileList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

} // namespace tarvello::windows
