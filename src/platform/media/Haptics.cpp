/*
 * Records each positive request, then passes it on if initialised and a device is set.
 */
#include "platform/media/Haptics.h"

namespace platform {

void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    _lastMilliseconds = milliseconds;
    ++_count;
    if (_initialised && _device) _device(milliseconds);
}

}  // namespace platform
