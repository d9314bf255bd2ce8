#pragma once

#include <QString>

#include <optional>

namespace tarvello::platform {

/// Why the windows could not be shown, worked out before Qt is started (which would abort on
/// a missing display): the platform asked for by "-platform" or QT_QPA_PLATFORM, or Qt's own
/// choice, needs a display that the environment does not name. Nothing when one is there, or
/// when the platform needs none (offscreen, for instance).
std::optional<QString> missingDisplay(int argc, char **argv);

} // namespace tarvello::platform
