// What the shop decides reaches the level: the equipped hero and weapon, and the turrets of a
// bought building. The shop panel is used on the home screen, then map 1 is loaded in the same
// world, as the home screen's start button does.

#include <gtest/gtest.h>

#include <vector>

#include "ShopScreen.h"
#include "helpers/TempFolder.h"
#include "hero/Detection.h"
#include "hero/Hero.h"
#include "menus/Shop.h"
#include "menus/TipsManager.h"
#include "platform/physics/Collider.h"
#include "weapons/Turret.h"

using game::GameManager;
using game::Shop;
using menustest::ShopScreen;

namespace {

class ShopInLevelTest : public ::testing::Test {
protected:
    void TearDown() override { GameManager::SetGold(0); }

    void Buy(std::initializer_list<const char*> presses) {
        screen.Open<Shop>();
        GameManager::SetGold(100000);
        for (const char* press : presses) screen.Press(press);
        screen.level.LoadScene(1);
    }
    game::Turret* TurretOfBuilding(int id) {
        std::vector<game::Turret*> turrets;
        screen.level.world.FindComponents(turrets);
        for (game::Turret* t : turrets)
            if (t->_id == id) return t;
        ADD_FAILURE() << "no turret of building " << id << " on map 1";
        return nullptr;
    }

    testhelpers::TempFolder data{"menus-shop-level"};
    ShopScreen screen{data.path(), "ShopPanel"};
};

TEST_F(ShopInLevelTest, TheLevelsHeroTakesTheEquippedHeroAndWeapon) {
    Buy({"hero2Buy", "weapon2Buy", "hero2Equipment", "weapon2Equipment"});
    screen.level.Run(0.2);  // the weapon is equipped 0.1 s after the hero's first frame
    game::Hero* hero = game::Hero::Singleton.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->curHero(), 2);
    ASSERT_EQ(hero->weaponSO.size(), 3u);
    EXPECT_EQ(hero->voidWeaponSO.typeOfWeapon, hero->weaponSO[2]->typeOfWeapon);
    EXPECT_NE(hero->weaponSO[2]->typeOfWeapon, hero->weaponSO[0]->typeOfWeapon);
}

TEST_F(ShopInLevelTest, ABoughtBuildingOpensItsOwnTurretsToTheHeroAndNoOthers) {
    Buy({"architecture3Buy"});
    game::Detection* detection = screen.level.world.FindComponent<game::Detection>();
    ASSERT_NE(detection, nullptr);
    game::Hero* hero = game::Hero::Singleton.get();

    detection->OnTriggerEnter(*TurretOfBuilding(1)->object().GetComponent<platform::Collider>());
    EXPECT_TRUE(hero->object().activeSelf()) << "building 1 is not bought";
    EXPECT_EQ(game::TipsManager::Instance->tipsText->text, "未解锁");

    detection->OnTriggerEnter(*TurretOfBuilding(3)->object().GetComponent<platform::Collider>());
    EXPECT_FALSE(hero->object().activeSelf()) << "aboard turret 3, the hero is hidden";
    EXPECT_EQ(hero->object().transform().parent(), &TurretOfBuilding(3)->transform());
}

}  // namespace
