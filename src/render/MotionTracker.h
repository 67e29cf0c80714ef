#pragma once
// Follows where a drawn thing moves from frame to frame: its speed over the ground (which
// scales a figure's walk), its heading and the way it has come since it appeared (a shot's
// trail), and where and when it appeared (a shot's muzzle flash). A thing appears when it is
// drawn after a frame it was not drawn in (a pooled shot back in play) or when it jumps
// further in one frame than anything flies.

#include <cstdint>

#include "platform/math/Math.h"
#include "render/LookCache.h"

namespace render {

class MotionTracker {
public:
    // `now` is world time in seconds, `frame` the world's frame count; a frame of no world time
    // (paused) leaves everything but the frame as it was.
    static void Track(LookCache::Motion& m, platform::Vec3 at, double now, uint64_t frame);
};

}  // namespace render
