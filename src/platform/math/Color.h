#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0..1. Content writes it as
// [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA" (read by the codec in scene/MathCodecs).

namespace platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace platform
