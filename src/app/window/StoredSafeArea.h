#pragma once
// The display's safe area when the command line gives none. SDL 2 reports no inset of its own,
// so a player whose phone hides edges (a notch, rounded corners) stores them once under our
// own keys "SafeAreaLeft", "SafeAreaTop", "SafeAreaRight" and "SafeAreaBottom" (window pixels,
// 0 to 4096, through the console's `store set`); the window reads them when it opens.

#include <optional>

#include "app/SafeArea.h"

namespace platform {
class Store;
}

namespace app {

class StoredSafeArea {
public:
    static constexpr const char* kLeftKey = "SafeAreaLeft";
    static constexpr const char* kTopKey = "SafeAreaTop";
    static constexpr const char* kRightKey = "SafeAreaRight";
    static constexpr const char* kBottomKey = "SafeAreaBottom";
    static constexpr int kMaxInset = 4096;  // as --safe-area takes

    // The insets given on the command line, else the stored ones; a stored value outside
    // 0..kMaxInset (a store edited by hand) counts as no inset at that edge.
    static SafeArea Choose(const std::optional<SafeArea>& given, const platform::Store& store);
};

}  // namespace app
