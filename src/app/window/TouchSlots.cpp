/*
 * Looks for the finger's present slot before taking the lowest free one, so a repeated down never
 * holds two slots.
 */
#include "app/window/TouchSlots.h"

namespace app {

int TouchSlots::Slot(SDL_FingerID finger, bool create) {
    for (size_t i = 0; i < _used.size(); ++i)
        if (_used[i] && _fingers[i] == finger) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < _used.size(); ++i)
        if (!_used[i]) {
            _used[i] = true;
            _fingers[i] = finger;
            return static_cast<int>(i);
        }
    return -1;
}

}  // namespace app
