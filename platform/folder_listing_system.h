// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_listing.h"

// The system's own folder calls, each made at once; folder_listing.cpp runs them on a watched
// thread (volume_calls.h).
namespace tarvello::platform::system {

Result<FolderListing> readFolderNow(const QString &folder);
Outcome openFolderNow(const QString &folder);
Outcome deleteFileNow(const QString &path);

} // namespace tarvello::platform::system
