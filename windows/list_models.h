// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>

#include "platform/folder_listing.h"
#include "platform/native_names.h"

namespace tarvello::windows {

/// The folder list's entries carry their depth in this role.
inline constexpr int LevelRole = Qt::UserRole + 1;

/// The entry as the list shows it; the entry itself keeps the exact bytes of its name.
QString DisplayName(const QString &path);

/// The folder list's entries: full paths, their depth, and which is the open folder.
class FolderEntryModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void SetEntries(QStringList paths, int openRow)
    {
        beginResetModel();
        m_paths = std::move(paths);
        m_openRow = openRow;
        endResetModel();
    }
    const QStringList &Paths() const { return m_paths; }
    int OpenRow() const { return m_openRow; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_paths.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_paths.size())
            return {};
        const int row = index.row();
        switch (role) {
        case Qt::DisplayRole:
            return DisplayName(m_paths.at(row));
        case Qt::DecorationRole:
            return FolderIcon(row <= m_openRow);
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return m_paths.at(row);
        case LevelRole:
            return row <= m_openRow ? row : m_openRow + 1;
        default:
            return {};
        }
    }

private:
    // The list draws its own two folder pictures, as folder lists always have: asking the
    // desktop's icon theme for them read the theme from disk and took a good part of the start.
    static QIcon FolderIcon(bool open);

    QStringList m_paths;
    int m_openRow = 0;
};

/// The file list's names, kept as the folder's bytes; a name is decoded only when it is drawn or
/// asked for.
class FileNameModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void SetNames(platform::NameList names)
    {
        beginResetModel();
        m_names = std::move(names);
        endResetModel();
    }
    const platform::NameList &Names() const { return m_names; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_names.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_names.size())
            return {};
        return platform::readableName(m_names.textAt(index.row()));
    }

private:
    platform::NameList m_names;
};

} // namespace tarvello::windows
