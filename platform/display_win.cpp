#include "display.h"

namespace tarvello::platform {

std::optional<QString> missingDisplay(int, char **)
{
    // A Windows session always has its desktop.
    return std::nullopt;
}

} // namespace tarvello::platform
