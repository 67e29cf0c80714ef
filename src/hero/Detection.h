#pragma once
// The hero's contact volume: a trigger on a child of the hero that moves with it. It hands
// what the hero touches on to the sibling that deals with it (a weapon pickup to the weapon, a
// boost pickup to the boosts), and enemy bullets hurt the hero when they enter it (Bullet looks
// for this component).
//
// Lives on the hero template's "Detection" child. Links to the hero before its first frame and
// once more a frame later; the engine calls OnTriggerEnter.

#include <cstdint>

#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"

namespace game {

class Boost;
class Hero;
class HeroBoost;
class HeroTurret;
class HeroTypeOfWeapon;

class Detection final : public platform::Component {
public:
    platform::Ref<Hero> _hero;                          // Hero::Singleton, taken at Start
    platform::Ref<HeroBoost> _heroBoost;                // from the hero's script
    platform::Ref<HeroTurret> _heroTurret;              // from the hero's script
    platform::Ref<HeroTypeOfWeapon> _heroTypeOfWeapon;  // from the hero's script
    int32_t flamethrowerEffectNum = 0;  // flamethrower pickups since the last interstitial advert

    // Takes the hero and its siblings, and again one frame later.
    void Start() override;
    // A weapon pickup starts the weapon's swap routine here and is removed from the field; a
    // boost pickup goes to BoostEffect.
    void OnTriggerEnter(platform::Collider& other) override;
    // Applies a boost pickup and removes it, except a flamethrower touched while one burns.
    void BoostEffect(Boost& boost);
    // Flamethrower pickups per interstitial advert at the current Level.
    int32_t ShowIntersMaxNum() const;

    static void Describe(platform::Describer<Detection>& d);

private:
    void TakeSiblings();
    platform::Routine TakeSiblingsNextFrame();
};

}  // namespace game
