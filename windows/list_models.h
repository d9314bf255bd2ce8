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

/// Whether the name of those bytes, as a list shows it, begins with the letter in any case. Only
/// its first character is read, from at most its first four bytes, so that a search through a
/// hundred thousand names stays immediate.
bool ShownNameBeginsWith(QByteArrayView name, const QString &letter);

/// The folder list's entries: the open folder and each folder above it by their full paths, then
/// the open folder's subfolders by the bytes of their names, each made a path or a text only
/// when it is drawn or used; their depth, and which is the open folder.
class FolderEntryModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    /// The root first and the open folder last, then the open folder's subfolders.
    void SetEntries(QStringList folderAndParents, platform::NameList subfolders)
    {
        beginResetModel();
        m_folderAndParents = std::move(folderAndParents);
        m_subfolders = std::move(subfolders);
        endResetModel();
    }
    int OpenRow() const { return static_cast<int>(m_folderAndParents.size()) - 1; }
    /// The entry's full path.
    QString Path(int row) const;
    /// Whether the entry's name, as the list shows it, begins with the letter in any case.
    bool ShownBeginsWith(int row, const QString &letter) const;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_folderAndParents.size() + m_subfolders.size());
    }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    // The list draws its own two folder pictures, as folder lists always have: asking the
    // desktop's icon theme for them read the theme from disk and took a good part of the start.
    static QIcon FolderIcon(bool open);

    QStringList m_folderAndParents;
    platform::NameList m_subfolders;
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
