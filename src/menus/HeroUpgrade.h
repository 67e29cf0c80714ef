#pragma once
// The home screen's permanent hero upgrade: raises the stored "HeroLevel", shared by all
// heroes, one level per purchase up to 20. The level's hero turns the level into its bonuses
// (+50 health, +1 damage and 0.01 s off the attack interval per level); this panel shows the
// values now and after the next level, and that level's price.
//
// Lives on the root of the upgrade panel; its button calls Upgrade, and so does the console
// (`call HeroUpgrade.Upgrade`).

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class Home;

class HeroUpgrade final : public platform::Component {
public:
    static constexpr int32_t kBasePrice = 500;      // gold for level 0 → 1
    static constexpr int32_t kPricePerLevel = 100;  // gold added per level reached
    static constexpr const char* kFullyLevelled = "已满级";
    static constexpr const char* kNotEnoughGold = "金币不足";

    platform::Ref<platform::Text> hpCurText, hpNextText;
    platform::Ref<platform::Text> attackCurText, attackNextText;
    platform::Ref<platform::Text> attackSpeedCurText, attackSpeedNextText;
    platform::Ref<platform::Text> coinText;  // the next level's price, or "已满级"
    // Pressable until the last level, where it would do nothing and so is drawn dimmed. Too
    // little gold leaves it pressable: the press answers with "金币不足".
    platform::Ref<platform::Button> upgradeButton;
    // The home screen whose gold text follows each purchase; null leaves only the balance.
    platform::Ref<Home> home;

    // InitUI each time the panel shows, before it is first drawn.
    void OnEnable() override;

    // Fills the seven texts from the stored "HeroLevel", and sets the button for it.
    void InitUI();
    // Buys the next level: at level 20 nothing happens; too little gold shows "金币不足" and
    // changes nothing.
    void Upgrade();
    // The close button: hides the panel.
    void Close();

    // The level the panel works from: the stored "HeroLevel" held to 0..20, so a store written
    // by hand can neither overflow a price nor sell a level past the last.
    int32_t HeroLevel() const;
    static int32_t Price(int32_t level) { return kBasePrice + kPricePerLevel * level; }

    static void Describe(platform::Describer<HeroUpgrade>& d);
};

}  // namespace game
