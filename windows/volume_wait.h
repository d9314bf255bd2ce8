// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tarvello::windows {

/// Makes every wait for a volume on the windows' thread keep the windows painting under the busy
/// cursor, with no user input reaching a handler meanwhile; Esc gives the wait up, and closing
/// the main window ends the program at once. Called by every window as it is made.
void ShowVolumeWaits();

} // namespace tarvello::windows
