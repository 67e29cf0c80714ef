/*
 * Picks the window's safe area: insets given by the caller win as a whole, never mixed edge by
 * edge with stored ones.
 */
#include "app/window/StoredSafeArea.h"

#include "platform/io/Store.h"

namespace app {

namespace {

int Inset(const platform::Store& store, const char* key) {
    const int v = store.GetInt(key, 0);
    // 5000 becomes 0, not 4096.
    return v >= 0 && v <= StoredSafeArea::kMaxInset ? v : 0;
}

}  // namespace

SafeArea StoredSafeArea::Choose(const std::optional<SafeArea>& given, const platform::Store& store) {
    if (given) return *given;
    return {Inset(store, kLeftKey), Inset(store, kTopKey), Inset(store, kRightKey), Inset(store, kBottomKey)};
}

}  // namespace app
