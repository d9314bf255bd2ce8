// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

// What runOnVolume asks of each system (volume_calls_posix.cpp, volume_calls_win.cpp).
namespace tarvello::platform::system {

/// The volume that holds the path, worked out without asking any volume: the same text for
/// every path on it.
QString volumeOf(const QString &path);

/// Follows the path as the system resolves it, one name at a time, links included, and tells
/// each place it is about to look at (a path without links as far as it goes) before it asks
/// the volume there anything; called on the call's own thread, which it may hold up.
void followPath(const QString &path, const std::function<void(const QString &place)> &lookingAt);

/// Runs the work on a new thread that nobody waits for; false when no thread can be had.
bool startDetachedThread(std::function<void()> work);

/// What the calling thread may do (its user and its powers), a text that differs whenever that
/// does: a thread started by this one has the same.
QByteArray threadPowers();

/// The calling thread, in the form threadActivity takes; called on the thread itself.
std::uintptr_t currentThread();

/// Gives back what currentThread took, once the thread is no longer looked at.
void releaseThread(std::uintptr_t thread);

/// What the system has done for the thread so far, a text that changes whenever it does
/// something more; nothing when the thread runs now (or nothing can be told), which counts as
/// work too. A thread that waits for an answer that never comes shows the same text.
std::optional<QByteArray> threadActivity(std::uintptr_t thread);

} // namespace tarvello::platform::system
