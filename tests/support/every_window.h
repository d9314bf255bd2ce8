// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

#include "windows/about_window.h"
#include "windows/cheat_window.h"
#include "windows/controls.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/settings_dialog.h"

namespace tarvello::test {

/// Tarvello's five windows by the names the tests' tables give them, made afresh (not loaded).
inline std::unique_ptr<windows::Form> MakeWindow(const QString &name, LaunchUi &ui)
{
    if (name == QLatin1String("main"))
        return std::make_unique<windows::Form1>();
    if (name == QLatin1String("settings"))
        return std::make_unique<windows::frmOptions>(nullptr);
    if (name == QLatin1String("GameGenie"))
        return std::make_unique<windows::FrmCheat>(ui);
    if (name == QLatin1String("Help"))
        return std::make_unique<windows::frmHelp>(nullptr);
    return std::make_unique<windows::frmAbout>(nullptr);
}

} // namespace tarvello::test
