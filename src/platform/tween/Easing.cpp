/*
 * Computes eased progress for a tween from a curve choice and linear progress, as pure arithmetic
 * with no stored state. Evaluate settles the ends first, so each formula, including the OutBounce
 * helper, only sees t strictly between 0 and 1.
 */
#include "platform/tween/Easing.h"

#include <cmath>

#include "platform/math/Math.h"

namespace platform {

namespace {

constexpr float kBack = 1.70158f;           // the usual overshoot of about 10 %
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that each reach 1 where the next begins: at t = 1/2.75 the first gives 7.5625 /
// 7.5625 = 1, and the second then dips to 0.75 at t = 1.5/2.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// The negated test also sends a NaN t to 0.
float Easing::Evaluate(Ease ease, float t) {
    // The ends are returned as they stand so that a finished tween lands on its value exactly.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(kPi * t));
        // Goes negative first, to about -0.1 near t = 0.42.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: { float u = t - 1; return 1 + u * u * ((kBack + 1) * u + kBack); }
        case Ease::InOutBack: {
            float s = kBackInOut;
            // Both halves give 0.5 at t = 0.5, whatever s is.
            if (t < 0.5f) { float u = 2 * t; return 0.5f * u * u * ((s + 1) * u - s); }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::OutElastic:
            // At t = 1 this would give about 1.0005, so the early return is needed for an exact
            // end.
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::OutBounce: return OutBounce(t);
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return t;
}

}  // namespace platform
