#include "volume_calls.h"

namespace tarvello::platform {

// Windows asks a drive that may not answer (removable, optical) nothing unasked; a call here
// runs as it comes.
bool runOnVolume(const QString &, std::function<void()> call)
{
    call();
    return true;
}

} // namespace tarvello::platform
