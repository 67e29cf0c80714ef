// The explosion manager, explosive prop, respawner and loose prop templates of assets/, loaded
// as content and placed by a small scene the way a map scene places them.

#include <gtest/gtest.h>

#include <string>

#include "helpers/AssetsFolder.h"
#include "helpers/LevelWorld.h"
#include "hero/CameraMove.h"
#include "hero/HeroTypes.h"
#include "platform/Builtins.h"
#include "platform/media/ParticleEffect.h"
#include "platform/media/SoundSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "weapons/Bomb.h"
#include "weapons/Explosion.h"
#include "weapons/ExplosionDetection.h"
#include "weapons/ExplosionTypes.h"

using namespace platform;
using game::Explosion;
using game::TypeOfExplosion;

namespace {

// These are the templates copied into the temporary assets folder, so one that kScene places must
// be listed here too. The two plain barrels are listed although kScene does not place them
// directly.
constexpr const char* kTemplates[] = {"ExplosionManager", "ExplosiveBarrel", "IceBarrel", "Bomb_ExplosiveBarrel",
                                      "Bomb_IceBarrel",   "LooseBox",        "LooseBall", "CameraRig"};

// The floor is 1 thick and centred at -0.5, so its top lies at height 0. Box and Ball sit 2 units
// from the origin on different axes, which lets the blast test check each push along a single
// axis. The respawner spots stand apart at x = -4.
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "Collider", "shape": "Box", "size": [30, 1, 30]}]},
  {"name": "CameraRig", "template": "CameraRig"},
  {"name": "Explosion", "template": "ExplosionManager"},
  {"name": "BarrelSpot", "template": "Bomb_ExplosiveBarrel", "position": [-4, 0, 0]},
  {"name": "IceSpot", "template": "Bomb_IceBarrel", "position": [-4, 0, 4]},
  {"name": "Box", "template": "LooseBox", "position": [2, 0.4, 0]},
  {"name": "Ball", "template": "LooseBall", "position": [0, 0.4, -2]}
]})";

struct TemplateWorld : testhelpers::LevelWorld {
    testhelpers::AssetsFolder assets{"explosion-templates"};
    Explosion* manager = nullptr;

    // The folder must be complete before LoadContent reads it, and content must be loaded before
    // the scene that names its templates. The manager is taken last, because it exists only once
    // the scene is loaded.
    TemplateWorld() {
        for (const char* name : kTemplates) assets.CopyTemplate(name);
        assets.WriteScene(1, kScene);
        // The flag is static and outlives a world, so a value left by an earlier test would turn
        // the first blast here into a bomb blast.
        Explosion::Bomb = false;
        LoadContent(assets.path());
        LoadScene(1);
        manager = Explosion::Singleton.get();
    }
};

// A failed ASSERT leaves this helper but not the calling test, which goes on to check the next
// set. The trace adds the kind to a failure, since the three calls share these lines.
void ExpectIdleSet(const std::vector<Ref<ParticleEffect>>& set, const char* kind) {
    SCOPED_TRACE(kind);
    ASSERT_FALSE(set.empty());
    for (const auto& e : set) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, kind);
        EXPECT_FALSE(e->isPlaying());  // a set that plays on load would hide the first blasts
    }
}

TEST(ExplosionTemplates, ThePlacedManagerLinksItsIdleEffectsSoundsAndCameraWithTheLayersOfEnemiesAndProps) {
    TemplateWorld w;
    ASSERT_NE(w.manager, nullptr);
    EXPECT_EQ(&w.manager->object(), w.world.Find("Explosion"));
    ExpectIdleSet(w.manager->_explosionFire, "fire");
    ExpectIdleSet(w.manager->_explosionNothing, "explosion");
    ExpectIdleSet(w.manager->_explosionIce, "ice");
    ASSERT_TRUE(w.manager->_bubble);
    EXPECT_EQ(w.manager->_bubble->kind, "bubble");
    ASSERT_TRUE(w.manager->_bulletSong);
    ASSERT_TRUE(w.manager->boom);
    // Light and heavy blasts are told apart by which of the two sources plays, so one source
    // linked twice would blur them.
    EXPECT_NE(w.manager->_bulletSong.get(), w.manager->boom.get());
    // The reference must point into the placed copy. One that still led to the template's child
    // would have another parent.
    EXPECT_EQ(&w.manager->_bulletSong->object().parent()->transform(), &w.manager->transform());  // the copy's own
    EXPECT_EQ(w.manager->_cameraMove.get(), game::CameraMove::Singleton.get());
    EXPECT_GT(w.manager->_power, 0);
    EXPECT_GT(w.manager->_radius, 0);
    EXPECT_EQ(w.manager->layerEnemy, 1u << 8);  // enemies live on layer 8
    for (const char* prop : {"Box", "Ball"}) {
        SceneObject* o = w.world.Find(prop);
        // A mask holds one bit per layer, so shifting 1 by the object's layer picks the bit to
        // test. The props must be in the item mask and out of the enemy mask.
        EXPECT_TRUE(w.manager->layerItem & (1u << o->layer())) << prop;
        EXPECT_FALSE(w.manager->layerEnemy & (1u << o->layer())) << prop;
        ASSERT_NE(o->GetComponent<Rigidbody>(), nullptr) << prop;
        // A kinematic body ignores forces, so a blast could not push the prop.
        EXPECT_FALSE(o->GetComponent<Rigidbody>()->isKinematic) << prop;
    }
}

TEST(ExplosionTemplates, AnExplosivePropWatchedByItsRespawnerComesBackAfterItsCheckInterval) {
    TemplateWorld w;
    for (auto [spot, kind] : {std::pair{"BarrelSpot", TypeOfExplosion::Fire}, std::pair{"IceSpot", TypeOfExplosion::Ice}}) {
        SCOPED_TRACE(spot);
        SceneObject* holder = w.world.Find(spot);
        auto* respawner = holder->GetComponent<game::Bomb>();
        ASSERT_NE(respawner, nullptr);
        ASSERT_EQ(respawner->_bombs.size(), 1u);
        SceneObject* prop = respawner->_bombs[0].get();
        // The respawner watches its first child, so the linked prop has to be that very object.
        ASSERT_EQ(prop, holder->GetChild(0));
        auto* detection = prop->GetComponent<game::ExplosionDetection>();
        ASSERT_NE(detection, nullptr);
        EXPECT_EQ(detection->typeOfExplosion, kind);
        ASSERT_NE(prop->GetComponent<Collider>(), nullptr);
        EXPECT_GT(respawner->_timerCheck, 0);
        prop->SetActive(false);
        // Checks repeat at this interval, so a whole interval holds one wherever the timer stands,
        // which matters for the second spot, whose timer has been running during the first round.
        // The extra 0.05 s covers frame rounding.
        w.Run(respawner->_timerCheck + 0.05f);
        EXPECT_TRUE(prop->activeSelf());
    }
}

TEST(ExplosionTemplates, ABombBlastOfThePlacedManagerPushesTheLooseProps) {
    TemplateWorld w;
    ASSERT_NE(w.manager, nullptr);
    w.Run(0.5f);  // the props settle on the floor
    // The flag makes the next fire blast a bomb blast, which is why boom is the sound counted at
    // the end.
    Explosion::Bomb = true;
    w.manager->ActiveExplosion(TypeOfExplosion::Fire, {0, 0, 0}, false);
    // The blast only applies the pushes. The velocities change in the physics step that this one
    // frame runs.
    w.Run(1.0f / 60);
    // Box lies on the positive x side of the blast and Ball on the negative z side, so being
    // pushed outwards gives these signs.
    EXPECT_GT(w.world.Find("Box")->GetComponent<Rigidbody>()->velocity().x, 0.5f);
    EXPECT_LT(w.world.Find("Ball")->GetComponent<Rigidbody>()->velocity().z, -0.5f);
    EXPECT_EQ(w.manager->boom->playCount(), 1);
}

}  // namespace
