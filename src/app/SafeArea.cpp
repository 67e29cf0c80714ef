/*
 * Parses the insets left to right into a scratch array, copied to the result only once the whole
 * text has matched.
 */
#include "app/SafeArea.h"

#include <array>
#include <charconv>

namespace app {

bool SafeArea::Parse(std::string_view text, SafeArea& out, std::string& why) {
    constexpr int kMostPixels = 4096;
    std::array<int, 4> v{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < v.size(); ++i) {
        // from_chars skips no leading space, so "1, 2,3,4" fails at the second number.
        auto [stop, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc() || stop == p || v[i] < 0 || v[i] > kMostPixels) {
            why = "expected four whole numbers of pixels from 0 to 4096, as left,top,right,bottom";
            return false;
        }
        p = stop;
        // The last number needs no comma; "1,2,3" fails here at i = 2, with p at end.
        if (i + 1 < v.size()) {
            if (p == end || *p != ',') {
                why = "expected four numbers separated by commas, as left,top,right,bottom";
                return false;
            }
            ++p;
        }
    }
    // "1,2,3,4,5" leaves p at the fourth comma.
    if (p != end) {
        why = "expected four numbers and nothing after them, as left,top,right,bottom";
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace app
