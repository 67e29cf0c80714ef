// The hero and camera rig templates of assets/, loaded as content and placed by a small scene
// the way a map scene places them: the hero linked to the HUD's joystick, the rig to the hero,
// armed with the weapon records and their weapon and bullet templates.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "helpers/AssetsFolder.h"
#include "helpers/LevelWorld.h"
#include "hero/CameraMove.h"
#include "hero/Detection.h"
#include "hero/FloatingJoystick.h"
#include "hero/Hero.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "hero/HeroTypes.h"
#include "platform/Builtins.h"
#include "platform/io/Store.h"
#include "platform/media/Animator.h"
#include "platform/media/Camera.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/ui/Joystick.h"
#include "weapons/ExplosionTypes.h"
#include "weapons/WeaponsTypes.h"

using namespace platform;
using game::CameraMove;
using game::Hero;

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "Collider", "shape": "Box", "size": [30, 1, 30]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "joystick", "components": [{"type": "RectTransform"}, {"type": "Joystick"}, {"type": "FloatingJoystick"}]}]},
  {"name": "Hero", "template": "Hero", "components": [{"type": "Hero", "script": {"floatingJoystick": "Canvas/joystick"}}]},
  {"name": "CameraRig", "template": "CameraRig", "components": [{"type": "CameraMove", "_player": "Hero"}]}
]})";

// Assets made of the two templates as they stand, the weapon and bullet templates and records,
// and the scene above.
struct TemplateWorld : testhelpers::LevelWorld {
    testhelpers::AssetsFolder assets{"hero-templates"};

    explicit TemplateWorld(int curHero) {
        assets.CopyTemplate("Hero");
        assets.CopyTemplate("CameraRig");
        assets.CopyTemplatesStartingWith("Weapon_");
        assets.CopyTemplatesStartingWith("Bullet_");
        assets.CopyRecords("Weapons.json");
        assets.WriteScene(1, kScene);
        LoadContent(assets.path());
        world.store().SetInt("curHero", curHero);
        LoadScene(1);
    }
};

TEST(HeroTemplates, PlaceAHeroThatRunsWithTheHudJoystickAndACameraThatFollowsIt) {
    TemplateWorld t(1);
    Hero* hero = Hero::Singleton.get();
    CameraMove* rig = CameraMove::Singleton.get();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(rig, nullptr);
    // Poison clouds look for the hero on its own layer, apart from the enemies' layer 8.
    EXPECT_EQ(hero->object().layer(), 9);
    EXPECT_NE(hero->_component.characterController.get(), nullptr);
    EXPECT_NE(hero->_amountHPBar.get(), nullptr);
    EXPECT_EQ(hero->_boom.size(), 2u);
    EXPECT_GT(hero->floatingValue.health(), 0.0f);

    // "curHero" 1 shows child 2, and its animator and mount are the shown model's own.
    SceneObject& shown = *hero->object().GetChild(2);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hero->object().GetChild(0)->activeSelf());
    EXPECT_FALSE(hero->object().GetChild(1)->activeSelf());
    EXPECT_EQ(hero->_component.animator.at(1).get(), shown.GetComponent<Animator>());
    EXPECT_TRUE(hero->pointWeapon.at(1)->IsChildOf(shown.transform()));

    // The three hero weapons in "curWeapon" order, and the siblings linked before the first frame.
    ASSERT_EQ(hero->weaponSO.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<size_t>(hero->weaponSO[i]->typeOfWeapon), i);
    EXPECT_EQ(hero->script.heroTypeOfWeapon.get(), game::HeroTypeOfWeapon::Singleton.get());
    EXPECT_EQ(hero->script.heroTurret.get(), game::HeroTurret::Singleton.get());
    ASSERT_NE(hero->script.heroTypeOfWeapon.get(), nullptr);
    ASSERT_NE(hero->script.heroTurret.get(), nullptr);

    // The contact volume, on a child of the hero's layer, holds the point above the hero's feet
    // that enemy bullets fly to.
    game::Detection* detection = hero->script.detection.get();
    ASSERT_NE(detection, nullptr);
    EXPECT_TRUE(detection->transform().IsChildOf(hero->transform()));
    EXPECT_EQ(detection->object().layer(), 9);
    std::vector<Collider*> found;
    t.world.physics().OverlapSphere(hero->transform().position() + Vec3(0, 2, 0), 0.01f, 1u << 9, found);
    EXPECT_NE(std::find(found.begin(), found.end(), detection->object().GetComponent<Collider>()), found.end());

    // Screen up is world −x, screen right world +z.
    const Vec3 forward = rig->transform().forward();
    EXPECT_LT(forward.x, -0.3f);
    EXPECT_LT(forward.y, -0.3f);
    EXPECT_NEAR(forward.z, 0, 1e-4f);
    EXPECT_NEAR(rig->transform().right().z, 1, 1e-4f);
    const Vec3 offset = rig->_starDistance;

    t.world.FindComponent<Joystick>()->SetValue({0, 1});
    t.Step(60);
    const Vec3 at = hero->transform().position();
    EXPECT_LT(at.x, -1.0f) << "ran up the screen";
    EXPECT_EQ(hero->_component.animator[1]->GetInteger("Animation"), 2);
    const Vec3 gap = rig->transform().position() - (at + offset);
    EXPECT_LT(gap.Length(), 1.5f) << "the camera keeps up, lagging a little";

    // By now the stored weapon hangs under the shown model's mount; its muzzles are its children.
    game::HeroTypeOfWeapon& arms = *hero->script.heroTypeOfWeapon.get();
    ASSERT_TRUE(arms.weapon);
    EXPECT_EQ(arms.weapon->parent(), &hero->pointWeapon[1]->object());
    EXPECT_EQ(arms.pointBullet.size(), 1u) << "the pistol has one muzzle";
    EXPECT_EQ(detection->_heroTypeOfWeapon.get(), &arms);
    EXPECT_EQ(detection->_heroTurret.get(), hero->script.heroTurret.get());
}

}  // namespace
