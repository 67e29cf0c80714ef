#pragma once
// The values a test gives an enemy copied from a shipped template when the authored ones do not
// show what it tests (a walker that stands still, a hit that lands sooner). Every field left
// out keeps the template's value, so a tuning names only what its test depends on:
//
//   EnemyTuning{.health = 1000, .speedMove = 0}.ApplyTo(*tree->GetComponent<game::Enemy>());

#include <cstdint>
#include <optional>

#include "enemies/Enemy.h"

namespace testhelpers {

struct EnemyTuning {
    std::optional<float> health;
    std::optional<float> damage;
    std::optional<float> intervalAttack;        // seconds
    std::optional<float> intervalUpdateTarget;  // seconds
    std::optional<float> speedMove;             // metres per second
    std::optional<float> distanceToHero;        // metres
    std::optional<float> speedAnimation;
    std::optional<int32_t> gold;
    std::optional<bool> immortal;

    // Before the enemy's first frame: its set-up reads these.
    void ApplyTo(game::Enemy& e) const {
        Set(e._floatingValue.health, health);
        Set(e._floatingValue.damage, damage);
        Set(e._floatingValue.intervalAttack, intervalAttack);
        Set(e._floatingValue.intervalUpdateTarget, intervalUpdateTarget);
        Set(e._floatingValue.speedMove, speedMove);
        Set(e._floatingValue.distanceToHero, distanceToHero);
        Set(e._floatingValue.speedAnimation, speedAnimation);
        Set(e._floatingValue.gold, gold);
        Set(e._immortal, immortal);
    }

private:
    template <class T>
    static void Set(T& field, const std::optional<T>& value) {
        if (value) field = *value;
    }
};

}  // namespace testhelpers
