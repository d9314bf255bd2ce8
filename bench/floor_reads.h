// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

namespace tarvello::bench {

/// Names by their bytes as the folder gave them, none decoded: one buffer of NUL-ended names
/// and where each begins, in sorted order.
struct PlainNames
{
    std::string bytes;
    std::vector<std::size_t> starts;

    std::size_t size() const { return starts.size(); }
};

/// The least a file list can do: one readdir pass, a case-free test of ".gb" at the end of each
/// name on its bytes, and a sort that folds ASCII letters byte by byte. Plain C++ and POSIX,
/// sharing nothing with the lists it measures, decoding no name.
PlainNames PlainCartridgeRead(const QString &folder);

/// The same for a folder list: one readdir pass keeping the subfolders, and the same sort.
PlainNames PlainSubfolderRead(const QString &folder);

/// The least any per-folder work can do: one readdir pass; returns the last name ending in ".gb"
/// (in any case) that the folder lists.
QString LastCartridgeListed(const QString &folder);

} // namespace tarvello::bench
