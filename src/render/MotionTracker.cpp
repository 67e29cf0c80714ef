#include "render/MotionTracker.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Metres in one frame beyond which a thing was put somewhere, not moved there.
constexpr float kJump = 6;
// How fast the eased speed follows the measured one, per second.
constexpr float kSpeedEase = 10;

}  // namespace

void MotionTracker::Track(LookCache::Motion& m, platform::Vec3 at, double now, uint64_t frame) {
    const bool seenLastFrame = m.time >= 0 && m.frame + 1 >= frame;
    const platform::Vec3 step = at - m.at;
    if (!seenLastFrame || step.Length() > kJump) {
        m = LookCache::Motion{};
        m.at = m.appearedAt = at;
        m.time = m.appearedTime = now;
        m.frame = frame;
        return;
    }
    m.frame = frame;
    const double dt = now - m.time;
    if (dt <= 0) return;
    const float metres = step.Length();
    const float ground = platform::Vec3{step.x, 0, step.z}.Length();
    const float blend = std::min(1.0f, static_cast<float>(dt) * kSpeedEase);
    m.speed += (ground / static_cast<float>(dt) - m.speed) * blend;
    if (metres > 1e-4f) m.heading = step / metres;
    m.travelled += metres;
    m.at = at;
    m.time = now;
}

}  // namespace render
