#pragma once
// A wave record: what one level of a map throws at the hero (regular wave, boss wave, pickups,
// an optional weapon pickup). Plain shared data; the spawner counts what it has placed.
//
//   {"type": "SpawnSO", "records": [{"name": "Map1_Level1", "_amount": {
//       "enemies": {"academic": 3, "goon": 1, "academicB": 1, "interval": 2},
//       "boost": {"heal": 1, "interval": 5}, "weapon": {"weapon": null}}}]}
//
// Loading refuses a record whose regular wave or boss wave would hold nobody (a wave ends only
// on the death of its last enemy, so such a level could never end) and any negative count.

#include <array>
#include <cstdint>
#include <string>

#include "platform/scene/Describable.h"
#include "platform/scene/TemplateRef.h"

namespace game {

struct SpawnSO {
    static constexpr const char* kAssetType = "SpawnSO";
    // The most of one kind a wave or a pass of pickups may hold: each is an object built, and
    // eleven kinds of this many still sum inside an int32.
    static constexpr int32_t kMaxCount = 10000;

    struct Enemies {
        int32_t academic = 0;
        int32_t operating = 0;
        int32_t goon = 0;
        int32_t pregnant = 0;
        int32_t miner = 0;
        int32_t academicImmortal = 0;
        int32_t viper = 0;
        int32_t academicB = 0;
        int32_t operatingB = 0;
        int32_t goonB = 0;
        int32_t pregnantB = 0;
        float interval = 0;  // scaled seconds after each pass of the regular wave

        // Regular counts by the spawner's template position: goon (2) comes before pregnant (3).
        std::array<int32_t, 7> Type() const;
        int32_t Amount() const;
        std::array<int32_t, 4> TypeOfBoss() const;
        int32_t AmountBoss() const;

        static void Describe(platform::Describer<Enemies>& d);
    };

    // Pickup counts; a plain record, not the pickup component.
    struct Boost {
        int32_t damageW = 0;
        int32_t flamethrower = 0;
        int32_t heal = 0;
        int32_t shield = 0;
        float interval = 0;  // scaled seconds after each pass of the pickups

        std::array<int32_t, 4> Type() const;
        int32_t Amount() const;

        static void Describe(platform::Describer<Boost>& d);
    };

    struct Weapon {
        platform::TemplateRef weapon;  // weapon-swap pickup placed once per level; may be empty
        static void Describe(platform::Describer<Weapon>& d);
    };

    struct Amount {
        Enemies enemies;
        Boost boost;
        Weapon weapon;
        static void Describe(platform::Describer<Amount>& d);
    };

    const Amount& amount() const { return _amount; }

    // Why a record could not be played, or "" when it can.
    static std::string Problem(const Amount& amount);

    std::string name;
    Amount _amount;
    bool _amountGiven = false;  // loading only: whether the file gave "_amount"

    static void Describe(platform::Describer<SpawnSO>& d);
};

}  // namespace game
