#pragma once
// Easing curves for tweens: each maps the linear progress of one loop, 0 to 1, to the progress
// applied to the value. Every curve gives exactly 0 at 0 and exactly 1 at 1; the Back and
// Elastic curves leave the 0..1 range in between (they overshoot on purpose).

namespace platform {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    OutElastic, OutBounce,
};

class Easing {
public:
    // Progress t is clamped to 0..1 first.
    static float Evaluate(Ease ease, float t);
};

}  // namespace platform
