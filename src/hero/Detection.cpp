/*
 * Sorts what the hero touches into turret, weapon pickup or boost pickup and passes it to the
 * matching part of the hero. Those parts are copied from the hero's script at Start and once more
 * a frame later, and a missing one skips its effect. Flamethrower pickups also start the spawner's
 * countdown and are counted towards the next interstitial, whose threshold depends on the level.
 */
#include "hero/Detection.h"

#include <array>
#include <string>

#include "core/GameManager.h"
#include "enemies/Spawn.h"
#include "hero/Boost.h"
#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "hero/SwapWeapon.h"
#include "platform/io/Log.h"
#include "platform/media/SoundSource.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "round/UIManager.h"
#include "menus/TipsManager.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"
#include "weapons/Turret.h"
#include "services/MineSDKManager.h"

namespace game {

namespace {

// Flamethrower pickups per interstitial for Level 3 to 14; every other level takes 2.
constexpr std::array<int32_t, 12> kIntersEveryFlamethrower{4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6, 6};
// Level of the table's first entry; ShowIntersMaxNum subtracts it to get the index.
constexpr int32_t kIntersFirstLevel = 3;
constexpr int32_t kIntersOtherLevels = 2;
// Tip for a turret that is still locked; the text says "not unlocked".
constexpr const char* kLocked = "未解锁";

}  // namespace

void Detection::Start() {
    _hero = Hero::Singleton;
    TakeSiblings();
    StartRoutine(TakeSiblingsNextFrame());
}

void Detection::TakeSiblings() {
    const Hero* hero = _hero.get();
    // Without a hero the references keep what they had.
    if (!hero) return;
    _heroBoost = hero->script.heroBoost;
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
    // The kinds are tried in a fixed order and the first match ends the call, so an object with
    // several of these components counts as the first one found.
    if (Turret* turret = touched.GetComponent<Turret>()) {
        // Turret 2 is looked up as "Architecture2". Only a stored 1 opens it; a key never written
        // reads as 0 and the turret stays locked.
        const std::string key = "Architecture" + std::to_string(turret->_id);
        if (world().store().GetInt(key, 0) != 1) {
            if (TipsManager* tips = TipsManager::Instance.get()) tips->Show(kLocked);
            return;
        }
        if (HeroTurret* heroTurret = _heroTurret.get()) heroTurret->Turret(*turret);
        return;
    }
    if (const SwapWeapon* pickup = touched.GetComponent<SwapWeapon>()) {
        const WeaponSO* record = pickup->weaponSO();
        HeroTypeOfWeapon* arms = _heroTypeOfWeapon.get();
        if (!record) {
            platform::log::Debug("Detection: weapon pickup {} carries no weapon record", touched.name());
        } else if (arms) {
            // The routine keeps its own copy of the record, so the pickup can go at once.
            StartRoutine(arms->SwapWeapon(*record));
        }
        // The pickup goes even when it had no record or the hero has no weapon component to take
        // it.
        touched.Destroy();
        return;
    }
    if (Boost* boost = touched.GetComponent<Boost>()) BoostEffect(*boost);
}

void Detection::BoostEffect(Boost& boost) {
    const SetBoost& record = boost.getBoost();
    HeroBoost* boosts = _heroBoost.get();
    switch (record.typeOfboost) {
    case TypeOfBoost::Ult:
        if (boosts) boosts->Ult(record.ult.amount);
        break;
    case TypeOfBoost::Flamethrower:
        // Leaves before the countdown, the advert count, the sound and the removal, so a refused
        // pickup changes nothing and can be touched again later.
        if (boosts && boosts->isFlamethrower()) return;  // left lying until this one burns out
        if (Spawn* spawn = Spawn::Singleton.get()) spawn->FlamethrowerNum();
        ++flamethrowerEffectNum;
        // At least, not equal, because the threshold can drop between levels: a count of 5 carried
        // from level 9, which needs 6, to a level that needs 2 still triggers at the next pickup.
        if (flamethrowerEffectNum >= ShowIntersMaxNum()) {
            UIManager::showIntersTimer = 0;
            MineSDKManager::Instance().ShowInters();
            flamethrowerEffectNum = 0;
        }
        if (boosts) boosts->Flamethrower(record.timerBuff);
        break;
    case TypeOfBoost::Heal:
        if (boosts) boosts->Heal(record.heal.amount);
        break;
    case TypeOfBoost::Immortal:
        if (boosts) boosts->Immortal(record.timerBuff);
        break;
    }
    // The pickup's own sound says what it gave; it plays before the pickup goes.
    if (auto* sound = boost.object().GetComponent<platform::SoundSource>()) sound->Play();
    boost.object().Destroy();
}

int32_t Detection::ShowIntersMaxNum() const {
    // Computed in 64 bits so that no value of Level can overflow the subtraction. Level 3 gives
    // row 0 and 4 pickups, level 14 gives row 11 and 6; level 2 (row -1) and level 15 (row 12)
    // fall outside the table and take 2.
    const int64_t row = static_cast<int64_t>(GameManager::Level) - kIntersFirstLevel;
    if (row >= 0 && row < static_cast<int64_t>(kIntersEveryFlamethrower.size()))
        return kIntersEveryFlamethrower[static_cast<size_t>(row)];
    return kIntersOtherLevels;
}

void Detection::Describe(platform::Describer<Detection>& d) {
    // flamethrowerEffectNum is listed beside the references, so the running count is visible and
    // part of the description.
    d.Field("_hero", &Detection::_hero)
        .Field("_heroBoost", &Detection::_heroBoost)
        .Field("_heroTurret", &Detection::_heroTurret)
        .Field("_heroTypeOfWeapon", &Detection::_heroTypeOfWeapon)
        .Field("flamethrowerEffectNum", &Detection::flamethrowerEffectNum);
}

}  // namespace game
