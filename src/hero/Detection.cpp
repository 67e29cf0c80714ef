#include "hero/Detection.h"

#include "hero/Hero.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "hero/SwapWeapon.h"
#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void Detection::Start() {
    _hero = Hero::Singleton;
    TakeSiblings();
    StartRoutine(TakeSiblingsNextFrame());
}

void Detection::TakeSiblings() {
    const Hero* hero = _hero.get();
    if (!hero) return;
    _heroTurret = hero->script.heroTurret;
    _heroTypeOfWeapon = hero->script.heroTypeOfWeapon;
}

platform::Routine Detection::TakeSiblingsNextFrame() {
    // The hero fills its script at its own Start, which may come after this one.
    co_await platform::NextFrame();
    TakeSiblings();
}

void Detection::OnTriggerEnter(platform::Collider& other) {
    platform::SceneObject& touched = other.object();
    if (const SwapWeapon* pickup = touched.GetComponent<SwapWeapon>()) {
        const WeaponSO* record = pickup->weaponSO();
        HeroTypeOfWeapon* arms = _heroTypeOfWeapon.get();
        if (!record) {
            platform::log::Debug("Detection: weapon pickup {} carries no weapon record", touched.name());
        } else if (arms) {
            // The routine keeps its own copy of the record, so the pickup can go at once.
            StartRoutine(arms->SwapWeapon(*record));
        }
        touched.Destroy();
    }
}

void Detection::Describe(platform::Describer<Detection>& d) {
    d.Field("_hero", &Detection::_hero)
        .Field("_heroTurret", &Detection::_heroTurret)
        .Field("_heroTypeOfWeapon", &Detection::_heroTypeOfWeapon)
        .Field("flamethrowerEffectNum", &Detection::flamethrowerEffectNum);
}

}  // namespace game
