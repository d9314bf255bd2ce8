// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/runtime_error.h"

// What the store is on each system: the per-user INI file on POSIX, the registry on Windows.
// Only user_settings.cpp and its _posix and _win files use these. The place is where a test
// has put the stores (empty for the user's own).
namespace tarvello::platform::store {

/// The stored values of the keys in their order, each nothing when the key does not exist or the
/// store cannot be read; one look at the store for all of them.
QList<std::optional<QString>> read(const QString &application, const QString &place, const QString &section,
                                   const QStringList &keys);

/// Stores the value, on disk before it returns; a value already stored as it stands is left.
Outcome write(const QString &application, const QString &place, const QString &section, const QString &key,
              const QString &value);

/// Removes the key; a key that is not there is no failure.
Outcome remove(const QString &application, const QString &place, const QString &section, const QString &key);

/// Where the values live: a file path, or the name of the system's own store.
QString location(const QString &application, const QString &place);

} // namespace tarvello::platform::store
