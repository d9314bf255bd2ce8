// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/list_models.h"

#include <algorithm>

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include "core/emulator_paths.h"
#include "platform/file_system.h"

namespace tarvello::windows {

QString DisplayName(const QString &path)
{
    const QString name = platform::nameInPath(path);
    return platform::readableName(name.isEmpty() ? path : name);
}

bool ShownNameBeginsWith(QByteArrayView name, const QString &letter)
{
    // A name that begins with an ASCII character, as most do, is its own text there.
    if (!name.isEmpty() && static_cast<unsigned char>(name.front()) < 0x80)
        return QLatin1StringView(name.first(1)).startsWith(letter, Qt::CaseInsensitive);
    const QString start = platform::textOfName(name.first(std::min<qsizetype>(name.size(), 4)));
    return platform::readableName(start).startsWith(letter, Qt::CaseInsensitive);
}

QString FolderEntryModel::Path(int row) const
{
    if (row < m_folderAndParents.size())
        return m_folderAndParents.at(row);
    return JoinFolder(m_folderAndParents.last(), m_subfolders.textAt(row - m_folderAndParents.size()));
}

bool FolderEntryModel::ShownBeginsWith(int row, const QString &letter) const
{
    if (row < m_folderAndParents.size())
        return DisplayName(m_folderAndParents.at(row)).startsWith(letter, Qt::CaseInsensitive);
    return ShownNameBeginsWith(m_subfolders.nameAt(row - m_folderAndParents.size()), letter);
}

QVariant FolderEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int openRow = OpenRow();
    switch (role) {
    case Qt::DisplayRole:
        // A subfolder's name is the entry's own; a folder above it shows its last name.
        if (row > openRow)
            return platform::readableName(m_subfolders.textAt(row - openRow - 1));
        return DisplayName(m_folderAndParents.at(row));
    case Qt::DecorationRole:
        return FolderIcon(row <= openRow);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return Path(row);
    case LevelRole:
        return row <= openRow ? row : openRow + 1;
    default:
        return {};
    }
}

namespace {

/// A folder picture, open or closed, drawn on a grid of 16 by 16 for whatever size and pixel
/// ratio it is shown at, so that it stays sharp on a screen of any scale.
class FolderPicture final : public QIconEngine
{
public:
    explicit FolderPicture(bool open) : m_open(open) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        const QColor outline(128, 96, 0), back(230, 190, 60), front(255, 225, 110);
        painter->setPen(outline);
        painter->setBrush(back);
        painter->drawPolygon(QPolygon(
            {QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(14, 4), QPoint(14, 13), QPoint(1, 13)}));
        painter->setBrush(front);
        if (m_open)
            painter->drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        else
            painter->drawRect(1, 6, 13, 7);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }

    QIconEngine *clone() const override { return new FolderPicture(m_open); }

private:
    bool m_open;
};

} // namespace

QIcon FolderEntryModel::FolderIcon(bool open)
{
    static const QIcon openIcon(new FolderPicture(true));
    static const QIcon closedIcon(new FolderPicture(false));
    return open ? openIcon : closedIcon;
}

} // namespace tarvello::windows
