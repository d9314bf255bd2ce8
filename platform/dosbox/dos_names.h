// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The 8.3 names that DOSBox gives the entries of a host folder, worked out from the host names
// alone as DOSBox works them out: nothing here reads a folder (README.md says how it numbers).
namespace tarvello::platform::dos {

/// A DOS name as FolderNames gives it: at most 12 characters, held without the heap, since a
/// folder of many entries gives as many names.
class DosName
{
public:
    explicit DosName(QByteArrayView text) : m_size(quint8(std::min<qsizetype>(text.size(), kMaxSize)))
    {
        if (m_size > 0)
            std::memcpy(m_text, text.data(), m_size);
    }
    QByteArrayView view() const { return {m_text, m_size}; }
    friend bool operator==(const DosName &a, const DosName &b) { return a.view() == b.view(); }

private:
    static constexpr qsizetype kMaxSize = 12; // eight, a dot and three
    char m_text[kMaxSize];
    quint8 m_size;
};

/// The names that DOSBox gives the entries of one folder. DOSBox names each entry as it reads the
/// folder, so the entries must be added in the order the folder lists them. Each entry costs
/// about the logarithm of the folder's size, so a whole folder costs about one read of it.
class FolderNames
{
public:
    /// The numbered names are kept in blocks of at most this many (tests make them small).
    explicit FolderNames(int namesPerBlock = 512);
    ~FolderNames();
    FolderNames(const FolderNames &) = delete;
    FolderNames &operator=(const FolderNames &) = delete;

    /// The DOS name of the next entry that the folder lists, given by its host name.
    QByteArray add(QByteArrayView hostName) { return addEntry(hostName).view().toByteArray(); }
    /// The same, for the many entries of a whole folder.
    DosName addEntry(QByteArrayView hostName);

private:
    class Kept;     // the names given so far as they were
    class Numbered; // the "~N" names given so far, in DOSBox's order

    int nextNumber(QByteArrayView name) const;

    std::unique_ptr<Kept> m_kept;
    std::unique_ptr<Numbered> m_numbered;
};

/// True for the DOSBox versions whose "~N" numbering FolderNames gives: 0.74 and its updates.
bool numbersAsDosBox074(const QString &version);

/// An entry of a folder: its host name and the DOS name DOSBox gives it.
struct ListedName
{
    QByteArray host;
    QByteArray dos;
};

/// Whether the DOS name of the entry at the index (of a whole folder, in its listing order)
/// depends on how DOSBox numbers names: a "~2" or higher; a "~1", or a name kept as it was, for
/// which another entry of the folder competes (the same name before numbering, or a numbered
/// name whose text before its "~" begins the other's).
bool dependsOnNumbering(const std::vector<ListedName> &folder, qsizetype index);

} // namespace tarvello::platform::dos
