// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QSettings>
#include <QString>

#include "platform/runtime_error.h"

// What the store is on each system: the per-user INI file on POSIX, the registry on Windows.
// Only user_settings.cpp and its _posix and _win files use these.
namespace tarvello::platform::store {

/// The store of the application, below the place a test has put the stores (empty for the
/// user's own).
std::unique_ptr<QSettings> open(const QString &application, const QString &place);

/// A run-time error when something other than a store stands in the store's place, which is
/// then neither read nor written; nothing when the store may be opened.
std::optional<RunTimeError> unusable(const QString &application, const QString &place);

/// Where the values live when the store cannot be opened to ask it.
QString locationOf(const QString &application, const QString &place);

/// Why a write that QSettings reports as failed did not take.
RunTimeError whyNotWritten(const QString &location);

} // namespace tarvello::platform::store
