#include "hero/HeroTypeOfWeapon.h"

#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTurret.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/World.h"
#include "weapons/PoolBullet.h"

namespace game {

platform::Ref<HeroTypeOfWeapon> HeroTypeOfWeapon::Singleton;

namespace {

constexpr float kEquipDelay = 0.1f;  // seconds after the first frame
constexpr float kSwapPause = 0.5f;   // seconds without scanning after a swap
constexpr float kIntervalPerLevel = -0.01f;

}  // namespace

void HeroTypeOfWeapon::Awake() { Singleton = this; }

void HeroTypeOfWeapon::Start() {
    _hero = object().GetComponent<Hero>();
    StartRoutine(InitialWeapon());
}

platform::Routine HeroTypeOfWeapon::InitialWeapon() {
    co_await platform::WaitSeconds(kEquipDelay);
    Hero* hero = _hero.get();
    if (!hero) co_return;
    const int curWeapon = world().store().GetInt("curWeapon", 0);
    if (curWeapon < 0 || curWeapon >= static_cast<int>(hero->weaponSO.size()) || !hero->weaponSO[curWeapon]) {
        // A stored number the scene has no record for: the hero stays unarmed rather than
        // reading past the list.
        platform::log::Debug("HeroTypeOfWeapon: no weapon record for curWeapon {}", curWeapon);
        co_return;
    }
    InitWeapon(*hero->weaponSO[static_cast<size_t>(curWeapon)].get());
}

void HeroTypeOfWeapon::CopyWeaponSO(const WeaponSO& record) {
    Hero* hero = _hero.get();
    if (!hero) return;
    // Every field of the record; a whole copy cannot miss one added later.
    hero->voidWeaponSO = record;
}

void HeroTypeOfWeapon::InitWeapon(const WeaponSO& record) {
    if (!_hero) _hero = object().GetComponent<Hero>();  // the reward may come before Start
    Hero* hero = _hero.get();
    if (!hero) return;
    CopyWeaponSO(record);
    if (platform::SceneObject* old = weapon.get()) old->Destroy();
    weapon.Reset();
    pointBullet.clear();

    platform::Transform* mount = hero->weaponMount();
    const platform::SceneObject* model = record.weapon.get();
    if (mount && model) {
        platform::SceneObject& copy = world().Instantiate(*model, &mount->object());
        weapon = copy;
        if (const HeroBoost* boosts = hero->script.heroBoost.get(); boosts && boosts->isFlamethrower())
            copy.SetActive(false);  // put away until the flamethrower burns out
        for (platform::Transform* muzzle : copy.transform().children()) pointBullet.emplace_back(muzzle);
    } else {
        // No model to hold (no mount for the shown hero, or a record without a model): the
        // working record still changes, and shots find no muzzle and are given up.
        platform::log::Debug("HeroTypeOfWeapon: weapon {} not placed (no weapon mount or model)",
                             static_cast<int>(record.typeOfWeapon));
    }
    // The values without the level bonus, which the boosts write back when they end.
    if (HeroBoost* boosts = hero->script.heroBoost.get())
        boosts->SetDamage(hero->voidWeaponSO.damage, hero->voidWeaponSO.intervalAttack);
    PoolBullet::BulletInstan(hero->voidWeaponSO, pointBullet);
    BuffAttribute();
}

void HeroTypeOfWeapon::BuffAttribute() {
    Hero* hero = _hero.get();
    if (!hero) return;
    const float level = static_cast<float>(world().store().GetInt("HeroLevel", 0));
    hero->voidWeaponSO.damage += level;
    hero->voidWeaponSO.intervalAttack += level * kIntervalPerLevel;
}

platform::Routine HeroTypeOfWeapon::SwapWeapon(WeaponSO record) {
    // Runs on the pickup trigger, not on this component: check this one is still there after
    // each wait.
    const platform::Ref<HeroTypeOfWeapon> self = this;
    Hero* hero = _hero.get();
    if (!hero || hero->voidWeaponSO.typeOfWeapon == record.typeOfWeapon) co_return;
    hero->isAttack = false;
    if (HeroTurret* turret = hero->script.heroTurret.get()) turret->IsCheck(false);
    co_await platform::NextFrame();
    if (!self) co_return;
    InitWeapon(record);
    co_await platform::WaitSeconds(kSwapPause);
    if (!self || !_hero) co_return;
    if (HeroTurret* turret = _hero->script.heroTurret.get()) turret->IsCheck(true);
}

void HeroTypeOfWeapon::Describe(platform::Describer<HeroTypeOfWeapon>& d) {
    d.Field("_hero", &HeroTypeOfWeapon::_hero)
        .Field("weapon", &HeroTypeOfWeapon::weapon)
        .Field("pointBullet", &HeroTypeOfWeapon::pointBullet);
}

}  // namespace game
