#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0..1. Content writes it as
// [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".

#include <cstdio>
#include <string>

#include "platform/scene/TypeInfo.h"

namespace platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

template <>
struct Codec<Color> {
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Read(const Json& j, Color& c, const ValueContext&) {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            unsigned v[4] = {0, 0, 0, 255};
            int n = 0;
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                      s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
            if (ok) n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &v[0], &v[1], &v[2], &v[3]);
            if (!ok || n != static_cast<int>(s.size() - 1) / 2)
                throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
            return;
        }
        float f[4] = {1, 1, 1, 1};
        ReadFloats(j, f, j.is_array() && j.size() == 3 ? 3 : 4, "a colour [r, g, b] or [r, g, b, a]");
        c = {f[0], f[1], f[2], f[3]};
    }
};

}  // namespace platform
