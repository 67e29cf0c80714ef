#include "menus/Shop.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/CheckedMath.h"
#include "core/GameManager.h"
#include "core/StoredSettings.h"
#include "menus/Home.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

using Control = platform::Ref<platform::SceneObject> Shop::*;

// Everything by item number. Item 0 of heroes and weapons is owned from the start and has no
// key and no buy control; buildings are numbered from 1 like the turrets' `_id`.
struct Shop::Goods {
    std::string_view noun;                 // for log lines
    std::span<const std::string_view> keys;  // "owned" keys; "" for the item owned from the start
    std::span<const Control> buy;          // buy controls; null for the item owned from the start
    std::span<const Control> equip;        // empty for goods that are not equipped
    std::span<const Control> marks;        // "equipped" marks, or "owned" for goods not equipped
    std::vector<int32_t> Shop::*prices;    // entry id − 1
    int32_t Shop::*chosen = nullptr;       // the equipped number
    std::string_view chosenKey;            // where the choice is stored
};

namespace {

constexpr std::string_view kHeroKeys[] = {"", StoredSettings::Hero1, StoredSettings::Hero2};
constexpr std::string_view kWeaponKeys[] = {"", StoredSettings::Weapon1, StoredSettings::Weapon2};
constexpr Control kHeroBuy[] = {nullptr, &Shop::hero1Buy, &Shop::hero2Buy};
constexpr Control kHeroEquip[] = {&Shop::hero0Equipment, &Shop::hero1Equipment, &Shop::hero2Equipment};
constexpr Control kWeaponBuy[] = {nullptr, &Shop::weapon1Buy, &Shop::weapon2Buy};
constexpr Control kWeaponEquip[] = {&Shop::weapon0Equipment, &Shop::weapon1Equipment, &Shop::weapon2Equipment};
constexpr Control kArchitectureBuy[] = {nullptr, &Shop::architecture1Buy, &Shop::architecture2Buy,
                                        &Shop::architecture3Buy, &Shop::architecture4Buy};
constexpr Control kHeroMarks[] = {&Shop::hero0Equipped, &Shop::hero1Equipped, &Shop::hero2Equipped};
constexpr Control kWeaponMarks[] = {&Shop::weapon0Equipped, &Shop::weapon1Equipped, &Shop::weapon2Equipped};
constexpr Control kArchitectureMarks[] = {nullptr, &Shop::architecture1Owned, &Shop::architecture2Owned,
                                          &Shop::architecture3Owned, &Shop::architecture4Owned};

constexpr Shop::Goods kHeroes{"hero", kHeroKeys, kHeroBuy, kHeroEquip, kHeroMarks, &Shop::heroCoins, &Shop::curHeroID,
                              StoredSettings::curHero};
constexpr Shop::Goods kWeapons{"weapon", kWeaponKeys, kWeaponBuy, kWeaponEquip, kWeaponMarks, &Shop::weaponCoins, &Shop::curWeaponID,
                               StoredSettings::curWeapon};
constexpr Shop::Goods kArchitecture{"building", StoredSettings::Architecture, kArchitectureBuy, {}, kArchitectureMarks,
                                    &Shop::architectureCoins, nullptr, {}};

static_assert(std::size(StoredSettings::Architecture) == std::size(kArchitectureBuy));

void SetShown(platform::SceneObject* control, bool shown) {
    if (control) control->SetActive(shown);
}

}  // namespace

void Shop::OnEnable() {
    platform::Store& store = world().store();
    for (const Goods* goods : {&kHeroes, &kWeapons}) {
        int32_t stored = store.GetInt(goods->chosenKey, 0);
        // A choice that names no owned item (a store written by hand) falls back to the one
        // owned from the start, so the level and the panel agree on what is equipped.
        if (stored < 0 || static_cast<size_t>(stored) >= goods->keys.size() || !Owns(*goods, stored)) stored = 0;
        this->*(goods->chosen) = stored;
        Equip(*goods, stored);
    }
    ShowCards(kArchitecture);
    RefreshBuyControls();
}

void Shop::Update() {
    if (GameManager::Gold() != _shownGold) RefreshBuyControls();
}

void Shop::RefreshBuyControls() {
    _shownGold = GameManager::Gold();
    for (const Goods* goods : {&kHeroes, &kWeapons, &kArchitecture}) {
        const std::vector<int32_t>& prices = this->*(goods->prices);
        for (size_t id = 1; id < goods->buy.size(); ++id) {
            platform::SceneObject* control = (this->*(goods->buy[id])).get();
            auto* button = control ? control->GetComponent<platform::Button>() : nullptr;
            if (!button) continue;
            // An item with no price authored cannot be bought at any balance.
            button->interactable = id <= prices.size() && CheckedMath::Pay(_shownGold, prices[id - 1]).has_value();
        }
    }
}

bool Shop::Owns(const Goods& goods, int32_t id) const {
    const std::string_view key = goods.keys[static_cast<size_t>(id)];
    return key.empty() || world().store().GetInt(key, 0) == StoredSettings::kBoughtValue;
}

void Shop::Equip(const Goods& goods, int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= goods.equip.size()) {
        platform::log::Info("Shop: no {} {} to equip", goods.noun, id);
        return;
    }
    // The controls keep an item not owned out of reach; this holds the line for a controller's
    // focus or the console, which can press a control that lies under another.
    if (!Owns(goods, id)) {
        platform::log::Info("Shop: {} {} is not owned", goods.noun, id);
        return;
    }
    this->*(goods.chosen) = id;
    world().store().SetInt(goods.chosenKey, id);
    ShowCards(goods);
}

void Shop::ShowCards(const Goods& goods) {
    // One state a card: buy while not owned, equip while owned and not equipped, the mark
    // otherwise. Nothing lies under a buy control, which a dimmed one would let show through.
    for (size_t i = 0; i < goods.keys.size(); ++i) {
        const bool owned = Owns(goods, static_cast<int32_t>(i));
        const bool chosen = goods.chosen && i == static_cast<size_t>(this->*(goods.chosen));
        if (Control buy = goods.buy[i]) SetShown((this->*buy).get(), !owned);
        if (i < goods.equip.size()) SetShown((this->*(goods.equip[i])).get(), owned && !chosen);
        if (Control mark = goods.marks[i]) SetShown((this->*mark).get(), goods.equip.empty() ? owned : chosen);
    }
}

void Shop::Buy(const Goods& goods, int32_t id) {
    const std::vector<int32_t>& prices = this->*(goods.prices);
    if (id < 1 || static_cast<size_t>(id) >= goods.keys.size() || static_cast<size_t>(id) > prices.size()) {
        platform::log::Info("Shop: no {} {} for sale", goods.noun, id);
        return;
    }
    if (Owns(goods, id)) {
        platform::log::Info("Shop: {} {} is owned already", goods.noun, id);
        return;
    }
    const int32_t price = prices[static_cast<size_t>(id - 1)];
    if (!CheckedMath::Pay(GameManager::Gold(), price)) return;
    // Stored before the payment, whose flush then writes the item and the balance together: a
    // crash keeps both or neither.
    world().store().SetInt(goods.keys[static_cast<size_t>(id)], StoredSettings::kBoughtValue);
    GameManager::TrySpendGold(price);
    if (Home* h = home.get())
        if (platform::Text* text = h->coinText.get()) text->text = std::to_string(GameManager::Gold());
    ShowCards(goods);
    RefreshBuyControls();
}

void Shop::EquipmentHero(int32_t id) { Equip(kHeroes, id); }
void Shop::EquipmentWeapon(int32_t id) { Equip(kWeapons, id); }
void Shop::BuyHero(int32_t id) { Buy(kHeroes, id); }
void Shop::BuyWeapon(int32_t id) { Buy(kWeapons, id); }
void Shop::BuyArchitecture(int32_t id) { Buy(kArchitecture, id); }
void Shop::Close() { object().SetActive(false); }

void Shop::Describe(platform::Describer<Shop>& d) {
    d.Field("hero1Buy", &Shop::hero1Buy);
    d.Field("hero2Buy", &Shop::hero2Buy);
    d.Field("hero0Equipment", &Shop::hero0Equipment);
    d.Field("hero1Equipment", &Shop::hero1Equipment);
    d.Field("hero2Equipment", &Shop::hero2Equipment);
    d.Field("architecture1Buy", &Shop::architecture1Buy);
    d.Field("architecture2Buy", &Shop::architecture2Buy);
    d.Field("architecture3Buy", &Shop::architecture3Buy);
    d.Field("architecture4Buy", &Shop::architecture4Buy);
    d.Field("weapon1Buy", &Shop::weapon1Buy);
    d.Field("weapon2Buy", &Shop::weapon2Buy);
    d.Field("weapon0Equipment", &Shop::weapon0Equipment);
    d.Field("weapon1Equipment", &Shop::weapon1Equipment);
    d.Field("weapon2Equipment", &Shop::weapon2Equipment);
    d.Field("hero0Equipped", &Shop::hero0Equipped);
    d.Field("hero1Equipped", &Shop::hero1Equipped);
    d.Field("hero2Equipped", &Shop::hero2Equipped);
    d.Field("weapon0Equipped", &Shop::weapon0Equipped);
    d.Field("weapon1Equipped", &Shop::weapon1Equipped);
    d.Field("weapon2Equipped", &Shop::weapon2Equipped);
    d.Field("architecture1Owned", &Shop::architecture1Owned);
    d.Field("architecture2Owned", &Shop::architecture2Owned);
    d.Field("architecture3Owned", &Shop::architecture3Owned);
    d.Field("architecture4Owned", &Shop::architecture4Owned);
    d.Field("heroCoins", &Shop::heroCoins).NotNegative();
    d.Field("weaponCoins", &Shop::weaponCoins).NotNegative();
    d.Field("architectureCoins", &Shop::architectureCoins).NotNegative();
    d.Field("curHeroID", &Shop::curHeroID);
    d.Field("curWeaponID", &Shop::curWeaponID);
    d.Field("home", &Shop::home);
    d.Operation("EquipmentHero", &Shop::EquipmentHero);
    d.Operation("EquipmentWeapon", &Shop::EquipmentWeapon);
    d.Operation("BuyHero", &Shop::BuyHero);
    d.Operation("BuyWeapon", &Shop::BuyWeapon);
    d.Operation("BuyArchitecture", &Shop::BuyArchitecture);
    d.Operation("Close", &Shop::Close);
}

}  // namespace game
