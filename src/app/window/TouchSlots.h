#pragma once
// SDL names fingers by ids of its own; platform::Input numbers touches 0 to kMaxTouches - 1.
// A finger keeps its slot from down to up; a finger beyond the slots is ignored.

#include <SDL.h>

#include <array>

#include "platform/io/Input.h"

namespace app {

class TouchSlots {
public:
    // The slot of `finger`, taking a free one when `create` (a finger going down); -1 when it
    // has none.
    int Slot(SDL_FingerID finger, bool create);
    void Free(int slot) { _used[static_cast<size_t>(slot)] = false; }
    void FreeAll() { _used.fill(false); }

private:
    std::array<SDL_FingerID, platform::Input::kMaxTouches> _fingers{};
    std::array<bool, platform::Input::kMaxTouches> _used{};
};

}  // namespace app
