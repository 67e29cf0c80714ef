// The hero's contact volume: linking to the hero, and weapon pickups touched by the hero. Enemy
// bullets hurting the hero through it are in BulletTest and the contact_volume script.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArmedWorld.h"
#include "hero/Detection.h"
#include "hero/SwapWeapon.h"
#include "platform/io/Log.h"

using game::Detection;
using game::TypeOfWeapon;
using herotest::ArmedWorld;
using platform::SceneObject;
using platform::Vec3;

namespace {

// The armed hero with the volume the hero template gives it: an upright trigger capsule on a
// child, from the feet to above the height bullets fly at.
struct ContactWorld : ArmedWorld {
    Detection* detection = nullptr;

    ContactWorld() {
        SceneObject& volume = level.world.CreateObject("Detection", &hero().object());
        auto& c = volume.AddComponent<platform::Collider>();
        c.SetShape(platform::ColliderShape::Capsule);
        c.SetCenter({0, 1.2f, 0});
        c.SetRadius(0.6f);
        c.SetHeight(2.6f);
        c.SetTrigger(true);
        detection = &volume.AddComponent<Detection>();
        hero().script.detection = detection;
    }

    // A weapon pickup as the spawner places it; record -1 names none.
    platform::Ref<SceneObject> AddPickup(int record, Vec3 at) {
        SceneObject& pickup = level.world.CreateObject("SwapWeapon");
        pickup.transform().SetPosition(at);
        auto& c = pickup.AddComponent<platform::Collider>();
        c.SetRadius(0.6f);
        c.SetTrigger(true);
        auto& swap = pickup.AddComponent<game::SwapWeapon>();
        if (record >= 0) swap._weaponSO = records[static_cast<size_t>(record)];
        return &pickup;
    }
};

// Debug lines on for one test.
struct DebugLines {
    platform::log::Level saved = platform::log::GetLevel();
    DebugLines() { platform::log::SetLevel(platform::log::Level::Debug); }
    ~DebugLines() { platform::log::SetLevel(saved); }
};

TEST(Detection, TakesTheHeroAtOnceAndTheHerosSiblingsAgainAFrameLater) {
    ContactWorld w;
    const game::Hero::Scripts linked = w.hero().script;
    // As when the hero's own first frame, which fills its script, comes after the volume's.
    w.hero().script.heroTurret.Reset();
    w.hero().script.heroTypeOfWeapon.Reset();
    w.Step();
    EXPECT_EQ(w.detection->_hero.get(), &w.hero());
    EXPECT_FALSE(w.detection->_heroTypeOfWeapon);
    w.hero().script = linked;
    w.Step();
    EXPECT_EQ(w.detection->_heroTypeOfWeapon.get(), w.arms);
    EXPECT_EQ(w.detection->_heroTurret.get(), w.turret);
}

TEST(Detection, ATouchedWeaponPickupIsRemovedAndSwapsOnlyToAKindNotEquipped) {
    struct Case {
        const char* what;
        int record;
        TypeOfWeapon equipped;
        bool swapped;
        long debugLines;
    };
    const DebugLines debug;
    for (Case c : {Case{"another kind", 2, TypeOfWeapon::Plasma, true, 0},
                   Case{"the equipped kind", 0, TypeOfWeapon::Pistol, false, 0},
                   Case{"no record", -1, TypeOfWeapon::Pistol, false, 1}}) {
        ContactWorld w;
        game::UIManager::PlayGame = true;
        w.Run(0.25f);  // the pistol is equipped and the scan runs
        const platform::Ref<SceneObject> pistol = w.arms->weapon;
        const platform::RoutineHandle scan = w.turret->routineCheckEnemy;
        ASSERT_TRUE(w.level.world.routines().IsRunning(scan));

        platform::LogCapture log;  // from here on
        const platform::Ref<SceneObject> pickup = w.AddPickup(c.record, {4, 0.5f, 0});
        w.Step();
        ASSERT_TRUE(pickup) << c.what << ": out of reach it stays";
        pickup->transform().SetPosition({0.8f, 0.5f, 0.3f});
        w.Step();
        EXPECT_FALSE(pickup) << c.what;
        w.Step();  // a swap equips one frame after the touch
        EXPECT_EQ(w.hero().voidWeaponSO.typeOfWeapon, c.equipped) << c.what;
        EXPECT_EQ(!pistol, c.swapped) << c.what << ": the old model goes with a swap only";
        EXPECT_EQ(w.level.world.routines().IsRunning(scan), !c.swapped) << c.what << ": no pause without a swap";
        const auto lines = log.Drain();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("carries no weapon record") != std::string::npos; }),
                  c.debugLines)
            << c.what;
    }
}

}  // namespace
