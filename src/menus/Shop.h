#pragma once
// The home screen's shop: sells heroes 1 and 2, weapons 1 and 2 and buildings 1 to 4 for gold,
// and equips one of the three heroes and one of the three weapons for the levels. Everything it
// decides lives in the stored settings ("Hero1", "curWeapon", "Architecture3" …); the level's
// hero and its turret check read them there, and the panel rebuilds its controls from them
// every time the home scene starts.
//
// Lives on the root of the shop panel; its buttons call the operations below with the item's
// number, and so does the console (`call Shop.BuyHero 1`).

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class Home;

class Shop final : public platform::Component {
public:
    // Buy controls are hidden once their item is owned, and can be pressed only while the
    // balance pays for them (the others are drawn dimmed). Each lies over its item's equip
    // control, which shows only once the item is owned: an item not owned offers no equip
    // control to a finger or to the controller's focus.
    platform::Ref<platform::SceneObject> hero1Buy, hero2Buy;
    // The equipped hero's control is hidden, those of the other heroes owned shown.
    platform::Ref<platform::SceneObject> hero0Equipment, hero1Equipment, hero2Equipment;
    platform::Ref<platform::SceneObject> architecture1Buy, architecture2Buy, architecture3Buy, architecture4Buy;
    platform::Ref<platform::SceneObject> weapon1Buy, weapon2Buy;
    platform::Ref<platform::SceneObject> weapon0Equipment, weapon1Equipment, weapon2Equipment;
    // The marks in the same place: "equipped" on the equipped hero's and weapon's cards,
    // "owned" on a bought building's. Shown only where no buy control is, so none shows
    // through a dimmed one. Any may be null.
    platform::Ref<platform::SceneObject> hero0Equipped, hero1Equipped, hero2Equipped;
    platform::Ref<platform::SceneObject> weapon0Equipped, weapon1Equipped, weapon2Equipped;
    platform::Ref<platform::SceneObject> architecture1Owned, architecture2Owned, architecture3Owned, architecture4Owned;
    // Gold; entry id − 1 is the price of item id. Authored with the panel.
    std::vector<int32_t> heroCoins;
    std::vector<int32_t> weaponCoins;
    std::vector<int32_t> architectureCoins;
    int32_t curHeroID = 0;    // equipped hero, 0 to 2
    int32_t curWeaponID = 0;  // equipped weapon, 0 to 2
    // The home screen whose gold text follows each purchase; null leaves only the balance.
    platform::Ref<Home> home;

    // Each time the panel shows, before it is first drawn: takes the stored choices, equips
    // them again (which sets the equip controls), hides the buy controls of what is owned and
    // lets press only those the balance pays for.
    void OnEnable() override;
    // The balance changes from purchases, the upgrade panel and the console alike; one
    // comparison a frame keeps the buy controls in step with all of them.
    void Update() override;

    // Equip hero or weapon `id` (0 to 2) and store the choice. One not owned, or a number with
    // no item, is refused with a log line and changes nothing.
    void EquipmentHero(int32_t id);
    void EquipmentWeapon(int32_t id);
    // Buy hero or weapon `id` (1 or 2), building `id` (1 to 4). Too little gold does nothing and
    // says nothing; a number outside the price list, or an item already owned, is refused with a
    // log line. Buying does not equip.
    void BuyHero(int32_t id);
    void BuyWeapon(int32_t id);
    void BuyArchitecture(int32_t id);
    // The close button: hides the panel.
    void Close();

    static void Describe(platform::Describer<Shop>& d);

    // One kind of goods: its stored keys and controls by number, and its prices.
    struct Goods;

private:
    void Equip(const Goods& goods, int32_t id);
    void Buy(const Goods& goods, int32_t id);
    void ShowCards(const Goods& goods);
    bool Owns(const Goods& goods, int32_t id) const;
    void RefreshBuyControls();

    int32_t _shownGold = 0;  // the balance the buy controls were last set for
};

}  // namespace game
