// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QStringList>

#include "core/game_launch.h"

namespace tarvello::test {

/// Stands in for the windows of a launch: records every message, and plays the GameGenie
/// window's part by running the action while that window would be shown.
class RecordingUi final : public LaunchUi
{
public:
    void ShowMessage(const QString &text) override { messages << text; }
    void ShowCheatWindow() override
    {
        ++cheatWindows;
        if (whileCheatWindowShown)
            whileCheatWindowShown();
    }

    QStringList messages;
    int cheatWindows = 0;
    std::function<void()> whileCheatWindowShown;
};

} // namespace tarvello::test
