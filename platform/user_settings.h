// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/runtime_error.h"

namespace tarvello::platform {

/// The per-user store that keeps values between runs, addressed by application, section and key.
/// Every write reaches the disk before it returns.
class UserSettings
{
public:
    explicit UserSettings(QString application) : m_application(std::move(application)) {}

    /// The stored value, or nothing when the key does not exist. An empty value is a value.
    std::optional<QString> read(const QString &section, const QString &key) const;
    /// The stored values of the keys, in their order, each as read gives it, from one look at the
    /// store: where the store lies on a volume, every look is a call on it.
    QList<std::optional<QString>> readMany(const QString &section, const QStringList &keys) const;
    Outcome write(const QString &section, const QString &key, const QString &value) const;
    Outcome remove(const QString &section, const QString &key) const;

    /// Where the values live: a file path, or the name of the system's own store.
    QString location() const;

private:
    QString m_application;
};

/// Keeps every store under another place until it is called with the empty text, so that a test
/// never reads or writes the user's own values: on Windows a registry key below
/// HKEY_CURRENT_USER (such as "Software\\Tarvello tests\\1"), elsewhere the folder that stands in
/// for the user's configuration folder.
void redirectUserSettings(const QString &place);

} // namespace tarvello::platform
