#pragma once
// The insets of a display's safe area: what a notch, a camera hole or rounded corners hide,
// from each edge of the window, in window pixels.

#include <string>
#include <string_view>

namespace app {

struct SafeArea {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const SafeArea&) const = default;

    // "L,T,R,B", four whole numbers from 0 to 4096. False, with the reason in `why`, for
    // anything else; `out` is left as it was.
    static bool Parse(std::string_view text, SafeArea& out, std::string& why);
};

}  // namespace app
