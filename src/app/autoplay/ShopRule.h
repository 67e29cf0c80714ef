#pragma once
// What the bot buys on the home screen: hero levels first while one is affordable, then
// buildings, then weapons, then heroes; within a kind the cheapest first. Pure, so that the
// order is tested apart from the panels it reads the offers from.

#include <optional>
#include <string_view>
#include <vector>

namespace app {

class ShopRule {
public:
    enum class Kind { HeroLevel, Building, Weapon, Hero };  // in the order they are bought
    struct Offer {
        Kind kind = Kind::HeroLevel;
        int price = 0;                // gold shown on the control
        std::string_view control;     // the object to tap
    };

    // The index in `offers` of the one to buy with `gold`, or none when nothing is affordable.
    static std::optional<size_t> Pick(const std::vector<Offer>& offers, int gold);
};

}  // namespace app
