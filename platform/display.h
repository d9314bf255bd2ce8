// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace tarvello::platform {

/// Why the windows could not be shown, worked out before Qt is started (which would abort on
/// a missing display): the platform asked for by "-platform" or QT_QPA_PLATFORM, or Qt's own
/// choice, needs a display that the environment does not name. Nothing when one is there, or
/// when the platform needs none (offscreen, for instance).
std::optional<QString> missingDisplay(int argc, char **argv);

/// The displays the environment names, and the platform asked for, as the user would look them
/// up ("WAYLAND_DISPLAY=wayland-0, DISPLAY=:0"): what Qt tries to open.
QString displaysTried(int argc, char **argv);

/// While it lives (around the making of the application object), a display that Qt cannot open
/// (no platform it tries starts: a compositor or X server that is gone, a Wayland display without
/// Qt's Wayland plug-in and no X display beside it) ends the program through `failed` and exit
/// status 1, instead of Qt's abort and its lines of advice. What Qt says while it tries is held
/// back and passed on when the display has opened.
class DisplayOpening
{
public:
    explicit DisplayOpening(std::function<void()> failed);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening &) = delete;
    DisplayOpening &operator=(const DisplayOpening &) = delete;
};

} // namespace tarvello::platform
