/*
 * A single pass keeps the best affordable offer by kind, then price; strict comparisons leave the
 * earlier of two equal offers chosen.
 */
#include "app/autoplay/ShopRule.h"

namespace app {

std::optional<size_t> ShopRule::Pick(const std::vector<Offer>& offers, int gold) {
    std::optional<size_t> best;
    for (size_t i = 0; i < offers.size(); ++i) {
        const Offer& o = offers[i];
        if (o.price > gold) continue;
        if (!best || o.kind < offers[*best].kind || (o.kind == offers[*best].kind && o.price < offers[*best].price))
            best = i;
    }
    return best;
}

}  // namespace app
