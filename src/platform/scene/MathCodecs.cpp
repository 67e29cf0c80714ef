/*
 * Reads vectors, rotations and colours through one routine that checks the list's length and each
 * element, and adds the index to errors about a number's value.
 */
#include "platform/scene/MathCodecs.h"

#include <cstdio>
#include <string>

#include "platform/scene/FieldError.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

void ReadFloats(const Json& j, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) throw FieldError(std::string("expected ") + what + ", got " + JsonKindName(j));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw FieldError(std::string("expected ") + what + ", element " + std::to_string(i) + " is " + JsonKindName(j[i]));
        try {
            // Elements are stored as they pass, so a failure leaves `out` partly filled; the
            // codecs pass a local array and assign their target afterwards.
            out[i] = ReadFinite<float>(j[i]);
        } catch (FieldError& e) {
            e.InIndex(i);
            throw;
        }
    }
}

void Codec<Color>::Read(const Json& j, Color& c, const ValueContext&) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        unsigned v[4] = {0, 0, 0, 255};
        int n = 0;
        // The digits are checked first because sscanf's %x would also take spaces and signs.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok) n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &v[0], &v[1], &v[2], &v[3]);
        // Two digits per channel: 7 characters must give 3 values, 9 must give 4.
        if (!ok || n != static_cast<int>(s.size() - 1) / 2)
            throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    // A list of 3 leaves alpha at 1; any other length asks for 4 and is refused unless it has
    // them.
    ReadFloats(j, f, j.is_array() && j.size() == 3 ? 3 : 4, "a colour [r, g, b] or [r, g, b, a]");
    c = {f[0], f[1], f[2], f[3]};
}

}  // namespace platform
