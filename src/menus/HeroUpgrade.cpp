/*
 * Shows the hero's current and next level values with the price between them, and sells the next
 * level for gold. The level is read from the store each time rather than kept here, so the panel
 * is redrawn from the store whenever it is enabled and after each purchase. Upgrade checks the
 * level, then the gold, and changes nothing if either check fails.
 */
#include "menus/HeroUpgrade.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/StoredSettings.h"
#include "menus/Home.h"
#include "menus/TipsManager.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

namespace {

// The shown values at level L, as the level's hero applies them.
constexpr int32_t Health(int32_t level) { return 200 + 50 * level; }
constexpr int32_t Attack(int32_t level) { return level + 1; }
constexpr int32_t AttackSpeed(int32_t level) { return level + 1; }

void Write(const platform::Ref<platform::Text>& text, const std::string& value) {
    if (platform::Text* t = text.get()) t->text = value;
}

}  // namespace

void HeroUpgrade::OnEnable() { InitUI(); }

int32_t HeroUpgrade::HeroLevel() const {
    // A stored level outside the range is read as the nearest end: -2 shows as level 0 with 200
    // health. The store itself is not corrected.
    return std::clamp(world().store().GetInt(StoredSettings::HeroLevel, 0), 0, StoredSettings::kHeroLevelMax);
}

void HeroUpgrade::InitUI() {
    const int32_t level = HeroLevel();
    const bool full = level >= StoredSettings::kHeroLevelMax;
    // At the last level there is no next one: "next" shows what the hero has.
    const int32_t next = full ? level : level + 1;
    // At level 3, below the last, this shows health 350 then 400, attack 4 then 5, and Price(3),
    // the cost of reaching level 4.
    Write(hpCurText, std::to_string(Health(level)));
    Write(hpNextText, std::to_string(Health(next)));
    Write(attackCurText, std::to_string(Attack(level)));
    Write(attackNextText, std::to_string(Attack(next)));
    Write(attackSpeedCurText, std::to_string(AttackSpeed(level)));
    Write(attackSpeedNextText, std::to_string(AttackSpeed(next)));
    Write(coinText, full ? std::string(kFullyLevelled) : std::to_string(Price(level)));
    if (platform::Button* button = upgradeButton.get()) button->interactable = !full;
}

void HeroUpgrade::Upgrade() {
    const int32_t level = HeroLevel();
    // Checked here as well as through the disabled button, because Upgrade is also a described
    // operation and can be reached without it.
    if (level >= StoredSettings::kHeroLevelMax) return;
    const int32_t price = Price(level);
    if (GameManager::Gold() < price) {
        if (TipsManager* tips = TipsManager::Instance.get()) tips->Show(kNotEnoughGold);
        return;
    }
    // Stored before the payment, whose flush then writes the level and the balance together:
    // a crash keeps both or neither.
    world().store().SetInt(StoredSettings::HeroLevel, level + 1);
    // The result is not tested because the balance was compared with this same price just above.
    GameManager::TrySpendGold(price);
    // The home screen's gold text is not among those InitUI writes, so it is updated here, after
    // the payment.
    if (Home* h = home.get()) Write(h->coinText, std::to_string(GameManager::Gold()));
    // Must follow SetInt, since InitUI reads the new level back from the store.
    InitUI();
}

// Only hides the panel; OnEnable refreshes the values when it is shown again.
void HeroUpgrade::Close() { object().SetActive(false); }

void HeroUpgrade::Describe(platform::Describer<HeroUpgrade>& d) {
    d.Field("hpCurText", &HeroUpgrade::hpCurText);
    d.Field("hpNextText", &HeroUpgrade::hpNextText);
    d.Field("attackCurText", &HeroUpgrade::attackCurText);
    d.Field("attackNextText", &HeroUpgrade::attackNextText);
    d.Field("attackSpeedCurText", &HeroUpgrade::attackSpeedCurText);
    d.Field("attackSpeedNextText", &HeroUpgrade::attackSpeedNextText);
    d.Field("coinText", &HeroUpgrade::coinText);
    d.Field("upgradeButton", &HeroUpgrade::upgradeButton);
    d.Field("home", &HeroUpgrade::home);
    d.Operation("InitUI", &HeroUpgrade::InitUI);
    d.Operation("Upgrade", &HeroUpgrade::Upgrade);
    d.Operation("Close", &HeroUpgrade::Close);
}

}  // namespace game
