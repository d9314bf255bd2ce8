// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QIcon>
#include <QStringList>

class QWidget;

namespace tarvello::windows {

/// The fonts of the whole program: the system font at 8.25 pt, so that every caption fits the
/// sizes the layouts give; applied once at start-up (and by the tests).
void ApplyProgramLook();
/// Whether the program font is a fallback: neither MS Sans Serif nor a font of Arial's metrics
/// was found, so that a window narrows it until its captions fit.
bool ProgramFontIsFallback();
/// Whether the control's caption fits it whole, as it is drawn in the control's font.
bool CaptionFits(const QWidget *control);
/// The first installed family of the list, or the system's own of that kind.
QFont ProgramFont(const QStringList &families, qreal pointSize, bool serif = false);

/// Tarvello's own icon in every size it is drawn in (16 to 256 pixels); every window carries
/// it, and start-up gives it to the application for the desktop's task list.
QIcon ProgramIcon();

// The narrowest a fallback font is made, as a percentage of its width.
inline constexpr int NarrowestStretch = 60;

/// With a fallback font, narrows the window's font (and each of its controls' own fonts) just
/// so far that every caption fits; the window does this at load, after its controls are made.
void NarrowFallbackUntilCaptionsFit(QWidget *window);

} // namespace tarvello::windows
