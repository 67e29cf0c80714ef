#pragma once
// Equips the hero's weapon: copies a weapon record into the hero's working record, hangs a
// copy of the record's weapon model under the shown model's weapon mount, takes its children
// as muzzles, prepares the pooled bullets and adds the permanent "HeroLevel" bonus.
//
// Lives on the hero's object. Equips the stored "curWeapon" 0.1 s after its first frame; the
// pickup trigger runs SwapWeapon, the lent-weapon reward and the console call InitWeapon.

#include <vector>

#include "data/WeaponSO.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace game {

class Hero;

class HeroTypeOfWeapon final : public platform::Component {
public:
    static platform::Ref<HeroTypeOfWeapon> Singleton;  // set in Awake

    platform::Ref<Hero> _hero;                              // the hero on this object, taken at Start
    platform::Ref<platform::SceneObject> weapon;            // the equipped weapon model's copy
    std::vector<platform::Ref<platform::Transform>> pointBullet;  // muzzles: weapon's children in order

    void Awake() override;
    // Takes the hero and equips weaponSO["curWeapon"] 0.1 s later.
    void Start() override;

    // Equips `record`: working copy, model, muzzles, pooled bullets, level bonus. The record is
    // never written to.
    void InitWeapon(const WeaponSO& record);
    // Copies the record's six fields into the hero's working record.
    void CopyWeaponSO(const WeaponSO& record);
    // Adds the "HeroLevel" bonus to the working record: +L damage, −0.01 × L seconds interval.
    void BuffAttribute();
    // A weapon pickup: swaps to `record` unless its kind is already equipped, pausing the scan
    // meanwhile. Started by the pickup trigger on itself; the record is taken by value because
    // the pickup is destroyed as the routine starts.
    platform::Routine SwapWeapon(WeaponSO record);

    static void Describe(platform::Describer<HeroTypeOfWeapon>& d);

private:
    platform::Routine InitialWeapon();
};

}  // namespace game
