#pragma once
#include <cstdint>

namespace platform {

// The clocks of one world. Written only by World::Step.
struct Time {
    int64_t frame = 0;       // frames stepped since the world began
    double time = 0;         // scaled seconds since the world began
    double realtime = 0;     // real seconds since the world began
    float dt = 0;            // scaled step of this frame, in seconds
    float realDt = 0;        // real step of this frame, in seconds (capped)
    float scale = 1;         // time scale; 0 pauses scaled time
    static constexpr float kMaxStep = 1.0f / 3.0f;  // longer frames are cut to this
};

}  // namespace platform
