// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process.h"

// The start of a program as each system makes it (process_posix.cpp, process_win.cpp), at once
// on the calling thread; process.cpp makes it through runOnVolume.
namespace tarvello::platform::system {

Outcome startProgramNow(const CommandLine &command);

} // namespace tarvello::platform::system
