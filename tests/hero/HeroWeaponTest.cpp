// The hero's weapon and fire: equipping with the level bonus, the scan and the volleys, the
// weapon pickup's swap, and the ultimate blast.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ArmedWorld.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/media/Haptics.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

using game::Enemy;
using game::Hero;
using game::HeroTurret;
using game::HeroTypeOfWeapon;
using game::TypeOfWeapon;
using game::WeaponSO;
using herotest::ArmedWorld;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Each test arms a hero in an ArmedWorld, lets simulated time pass with Run or Step, and reads the
// state that the hero, HeroTypeOfWeapon and HeroTurret share. Equipping copies a weapon record
// with the level bonus into voidWeaponSO, hangs the model on the mount and collects its muzzles in
// pointBullet. The turret's scan then fills enemies and sets isAttack, and its volley fires from
// those muzzles after waiting the interval. The run lengths are chosen to fall between these
// events, so changing a delay in the hero's code can move a check to the wrong side of one. The
// firing and ultimate tests set the static PlayGame themselves.
TEST(HeroTypeOfWeapon, EquipsTheStoredWeaponATenthOfASecondInWithTheLevelBonus) {
    struct Case {
        int curWeapon, heroLevel;
        TypeOfWeapon kind;
        size_t muzzles;
        float damage, interval;
    };
    // Each hero level adds 1 damage and takes 0.01 s off the interval. Level 10 turns 3 and 0.5 s
    // into 13 and 0.4 s; level 3 gives 6 and 0.47 s.
    for (Case c : {Case{0, 0, TypeOfWeapon::Pistol, 1, 3, 0.5f}, Case{0, 10, TypeOfWeapon::Pistol, 1, 13, 0.4f},
                   Case{2, 3, TypeOfWeapon::Plasma, 2, 6, 0.47f}}) {
        ArmedWorld w({.curWeapon = c.curWeapon, .heroLevel = c.heroLevel});
        w.Run(0.05f);
        EXPECT_FALSE(w.arms->weapon) << "not before 0.1 s";
        w.Run(0.1f);
        const WeaponSO& working = w.hero().voidWeaponSO;
        EXPECT_EQ(working.typeOfWeapon, c.kind);
        EXPECT_FLOAT_EQ(working.damage, c.damage) << "level " << c.heroLevel;
        EXPECT_NEAR(working.intervalAttack, c.interval, 1e-6) << "level " << c.heroLevel;
        // The working copy refers to the same weapon template as its record; only the numbers are
        // its own.
        EXPECT_EQ(working.weapon.get(), w.records[c.curWeapon]->weapon.get());
        EXPECT_FLOAT_EQ(w.records[c.curWeapon]->damage, 3) << "the record is never written";
        ASSERT_TRUE(w.arms->weapon);
        EXPECT_EQ(w.arms->weapon->parent(), &w.mount->object());
        ASSERT_EQ(w.arms->pointBullet.size(), c.muzzles);
        EXPECT_EQ(w.arms->pointBullet[0].get(), w.arms->weapon->transform().children()[0]);
        EXPECT_GT(game::PoolBullet::Count(static_cast<int32_t>(c.kind)), 0u) << "bullets pooled for the kind";
    }
}

TEST(HeroTypeOfWeapon, ReequippingReplacesTheModelAndAddsTheBonusOnlyOnce) {
    ArmedWorld w({.heroLevel = 2});
    w.Run(0.2f);
    // The Ref is kept to watch the old model: it turns false once that object is destroyed.
    platform::Ref<SceneObject> first = w.arms->weapon;
    w.arms->InitWeapon(*w.records[1].get());
    w.Step();
    EXPECT_FALSE(first) << "the old model is destroyed";
    EXPECT_EQ(w.hero().voidWeaponSO.typeOfWeapon, TypeOfWeapon::Revolver);
    // The bonus is added to the record's 3, giving 3 + 2 = 5. Building on the already raised
    // working copy would count the level twice.
    EXPECT_FLOAT_EQ(w.hero().voidWeaponSO.damage, 5);
    EXPECT_EQ(w.mount->children().size(), 1u);
}

TEST(HeroTypeOfWeapon, AStoredWeaponNumberWithoutARecordLeavesTheHeroUnarmed) {
    // The records are numbered 0 to 3, so these values fall below, just past and well past them.
    // The 0.3 s run goes beyond the 0.1 s at which a weapon would appear.
    for (int curWeapon : {-1, 4, 9}) {
        ArmedWorld w({.curWeapon = curWeapon});
        w.Run(0.3f);
        EXPECT_FALSE(w.arms->weapon) << curWeapon;
        EXPECT_TRUE(w.arms->pointBullet.empty());
    }
}

TEST(HeroTurret, FiresAtEnemiesWithinTenUnitsOnePistolBulletOrTwoPlasmaBulletsAShot) {
    struct Case {
        int curWeapon;
        float distance;
        int bulletsAfterFirstShot;
    };
    for (Case c : {Case{0, 8, 1}, Case{2, 8, 2}, Case{0, 10.5f, 0}}) {
        ArmedWorld w({.curWeapon = c.curWeapon});
        game::UIManager::PlayGame = true;
        Enemy& enemy = w.AddEnemy({c.distance, 0, 0});
        w.Run(0.25f);  // the scan at 0.2 s started a volley when the enemy was in reach
        EXPECT_EQ(w.hero().isAttack, c.bulletsAfterFirstShot > 0);
        EXPECT_EQ(w.FlyingBullets(), 0) << "the shot waits for the interval";
        // This brings the clock to 0.75 s. The volley began at 0.2 s and waits 0.5 s, so its first
        // shot falls at 0.7 s and a second is not yet due.
        w.Run(0.5f);
        EXPECT_EQ(w.FlyingBullets(), c.bulletsAfterFirstShot) << "weapon " << c.curWeapon << " at " << c.distance;
        EXPECT_EQ(w.turret->enemy.get(), c.bulletsAfterFirstShot > 0 ? &enemy : nullptr);
    }
}

TEST(HeroTurret, AnEnemyEnteringTheRadiusIsFoundAtTheNextScan) {
    ArmedWorld w;
    game::UIManager::PlayGame = true;
    Enemy& enemy = w.AddEnemy({12, 0, 0});
    w.Run(0.5f);
    EXPECT_FALSE(w.hero().isAttack);
    enemy.transform().SetPosition({9, 0, 0});
    // The wait is long enough to take in the next scan, which sees the enemy at 9 units.
    w.Run(0.35f);
    EXPECT_TRUE(w.hero().isAttack);
}

TEST(HeroTurret, APlasmaWithOneMuzzleFiresItThenGivesUpTheTarget) {
    ArmedWorld w({.curWeapon = 2, .plasmaMuzzles = 1});
    game::UIManager::PlayGame = true;
    // The run stops after equipping at 0.1 s, so the muzzle exists, and before the scan at 0.2 s,
    // so the bullets are queued before any volley starts.
    w.Run(0.15f);
    // The pool makes no Plasma bullets for a model short of a muzzle; queue some under the one.
    const platform::Ref<platform::Transform> muzzle = w.arms->pointBullet.at(0);
    const std::vector<platform::Ref<platform::Transform>> twice{muzzle, muzzle};
    game::PoolBullet::BulletInstan(w.hero().voidWeaponSO, twice);
    w.AddEnemy({8, 0, 0});
    w.Run(0.6f);
    // The shot is due at 0.7 s and the clock stands at 0.75 s. The first muzzle has fired; with no
    // second one to use, the turret drops its target.
    EXPECT_EQ(w.FlyingBullets(), 1);
    EXPECT_FALSE(w.turret->enemy);
}

TEST(HeroTurret, AWeaponTheHeroCannotFireLogsOncePerTargetAndShootsNothing) {
    // The capture is opened before the world, so it also sees lines logged while the hero is being
    // set up and armed.
    platform::LogCapture log;
    ArmedWorld w({.curWeapon = 3});
    game::UIManager::PlayGame = true;
    w.AddEnemy({8, 0, 0});
    w.AddEnemy({0, 0, 8});
    // Only the scan at 0.2 s fits in this run. Its two targets give one line each, well before a
    // 0.5 s interval could pass.
    w.Run(0.25f);
    const auto lines = log.Drain();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("DefaultHeroAttack") != std::string::npos; }),
              2);
    EXPECT_EQ(w.FlyingBullets(), 0);
}

TEST(HeroTurret, TwoCollidersOfOneEnemyDrawTwoShotsAVolley) {
    ArmedWorld w;
    game::UIManager::PlayGame = true;
    Enemy& enemy = w.AddEnemy({8, 0, 0});
    // The scan collects colliders, not enemies, so an enemy with two of them is listed twice.
    auto& second = enemy.object().AddComponent<platform::Collider>();
    second.SetShape(platform::ColliderShape::Sphere);
    second.SetRadius(0.3f);
    w.Run(0.25f);
    ASSERT_EQ(w.turret->enemies.size(), 2u);
    // The shots fall at 0.7 s and 1.2 s, one for each entry in the list, and the clock ends at
    // 1.25 s.
    w.Run(1.0f);  // two intervals of 0.5 s
    EXPECT_EQ(w.FlyingBullets(), 2);
}

TEST(HeroTurret, AnIntervalTheBonusTakesBelowZeroFiresOncePerFramePerTarget) {
    ArmedWorld w({.heroLevel = 60});  // 0.5 − 0.6 s
    game::UIManager::PlayGame = true;
    w.AddEnemy({8, 0, 0});
    w.AddEnemy({0, 0, 8});
    w.AddEnemy({-8, 0, 0});
    // Steps up to the very frame of the first scan, so the shots can be counted frame by frame
    // from there. The limit of 30 frames lets a turret that finds nobody fail the check below
    // instead of looping forever.
    for (int frame = 0; frame < 30 && w.turret->enemies.empty(); ++frame) w.Step();
    ASSERT_EQ(w.turret->enemies.size(), 3u);
    EXPECT_EQ(w.FlyingBullets(), 0);
    // A negative wait is over by the next frame, so the three targets are shot at in three frames
    // running, not all at once.
    for (int shots = 1; shots <= 3; ++shots) {
        w.Step();
        EXPECT_EQ(w.FlyingBullets(), shots);
    }
}

TEST(HeroTurret, AScanFindingNobodyEndsTheVolleyFlagAndIsCheckFalseStopsScanning) {
    ArmedWorld w;
    game::UIManager::PlayGame = true;
    Enemy& enemy = w.AddEnemy({8, 0, 0});
    w.Run(0.25f);
    ASSERT_TRUE(w.hero().isAttack);
    enemy.transform().SetPosition({14, 0, 0});
    // The clock reaches 0.6 s, short of the first shot at 0.7 s, so it is the empty scan that
    // clears the flag and not the end of the volley.
    w.Run(0.35f);
    EXPECT_FALSE(w.hero().isAttack) << "cleared while the volley still waits";
    w.turret->IsCheck(false);
    // Back within reach, the enemy would be found by any scan in the next second.
    enemy.transform().SetPosition({8, 0, 0});
    w.Run(1.0f);
    EXPECT_FALSE(w.hero().isAttack) << "no scan runs";
}

TEST(Hero, StandingInAVolleyFacesTheTargetWithAnimationOne) {
    ArmedWorld w;
    game::UIManager::PlayGame = true;
    w.AddEnemy({0, 0, 8});
    w.Run(0.9f);
    ASSERT_TRUE(w.turret->enemy);
    // Animation 1 belongs to standing in a volley, as opposed to 10 for idling and 2 for running.
    EXPECT_EQ(w.hero()._numberAnimation, 1);
    EXPECT_NEAR(w.hero().transform().forward().z, 1.0f, 1e-3);
}

TEST(HeroTypeOfWeapon, APickupOfTheEquippedKindChangesNothingAndAnotherSwapsWithAPause) {
    ArmedWorld w;
    game::UIManager::PlayGame = true;
    w.Run(0.25f);
    platform::Ref<SceneObject> pistol = w.arms->weapon;
    // The handle is copied so that a restarted scan can be told apart from the one that was
    // already running.
    const platform::RoutineHandle scan = w.turret->routineCheckEnemy;
    w.turret->StartRoutine(w.arms->SwapWeapon(*w.records[0].get()));
    w.Step();
    EXPECT_TRUE(pistol);
    EXPECT_EQ(w.turret->routineCheckEnemy, scan);
    EXPECT_TRUE(w.level.world.routines().IsRunning(scan)) << "no pause in scanning";

    w.hero().isAttack = true;
    w.turret->StartRoutine(w.arms->SwapWeapon(*w.records[2].get()));
    // No frame has passed since StartRoutine: the swap runs at once up to its first wait, clearing
    // the flag and stopping the scan before the old weapon is replaced.
    EXPECT_FALSE(w.hero().isAttack);
    EXPECT_FALSE(w.level.world.routines().IsRunning(scan));
    EXPECT_EQ(w.hero().voidWeaponSO.typeOfWeapon, TypeOfWeapon::Pistol) << "equipped a frame later";
    w.Step();
    EXPECT_EQ(w.hero().voidWeaponSO.typeOfWeapon, TypeOfWeapon::Plasma);
    EXPECT_EQ(w.arms->pointBullet.size(), 2u);
    w.Run(0.45f);
    // The field is read afresh here and below, because scanning resumes as a new routine and the
    // copy in scan stays stopped.
    EXPECT_FALSE(w.level.world.routines().IsRunning(w.turret->routineCheckEnemy));
    w.Run(0.1f);
    EXPECT_TRUE(w.level.world.routines().IsRunning(w.turret->routineCheckEnemy)) << "scanning again after 0.5 s";
    EXPECT_EQ(w.level.world.store().GetInt("curWeapon", 0), 0) << "the swap lasts only the scene";
}

// --- The ultimate --------------------------------------------------------------------------------

struct UltimateWorld : ArmedWorld {
    platform::ParticleEffect* charge = nullptr;
    platform::ParticleEffect* blast = nullptr;
    platform::Rigidbody* prop = nullptr;

    UltimateWorld() {
        // The order of the names matters: _boom[0] is the effect played at once and _boom[1] the
        // one played when the blast goes off.
        for (const char* name : {"BoomCharge", "BoomBlast"}) {
            auto& effect = level.world.CreateObject(name, &hero().object()).AddComponent<platform::ParticleEffect>();
            effect.playOnAwake = false;
            // Five seconds outlast the checks, so an effect that was started is still playing when
            // it is looked at. With playOnAwake off and the Stop below, only Ultimate can have
            // started it.
            effect.duration = 5;
            effect.Stop();
            hero()._boom.push_back(&effect);
        }
        charge = hero()._boom[0].get();
        blast = hero()._boom[1].get();
        SceneObject& box = level.world.CreateObject("Box");
        box.SetLayer(10);
        // The prop stands 5 units along +z from where the blast test puts the hero, so a push away
        // from the hero shows as a positive z velocity.
        box.transform().SetPosition({-12, 0.5f, 5});
        auto& c = box.AddComponent<platform::Collider>();
        c.SetShape(platform::ColliderShape::Box);
        c.SetSize({0.5f, 0.5f, 0.5f});
        prop = &box.AddComponent<platform::Rigidbody>();
        Step();
    }
};

TEST(HeroUltimate, OutsideARoundInPlayDoesNothingAtAll) {
    UltimateWorld w;
    game::UIManager::PlayGame = false;
    Enemy& near = w.AddEnemy({5, 0, 0});
    w.hero().Ultimate();
    // Long enough for the blast to have gone off had the call been accepted, as the next test
    // shows.
    w.Run(0.6f);
    EXPECT_FALSE(w.charge->isPlaying());
    EXPECT_FALSE(w.blast->isPlaying());
    EXPECT_FLOAT_EQ(w.hero().floatingValue.speedMove, 0.6f);
    EXPECT_FLOAT_EQ(near._floatingValue.health, 1000);
}

TEST(HeroUltimate, HoldsTheHeroThenBurnsHurtsAndThrowsEveryEnemyWithinTwentyUnits) {
    UltimateWorld w;
    game::UIManager::PlayGame = true;
    // The turret is silenced so that its bullets cannot add to the damage; the boss has to lose
    // exactly 1.
    w.turret->IsCheck(false);
    // From x = −12 the near enemy is 15 units away, the boss 12 and the far one 22.5, which puts
    // enemies on both sides of the 20 unit limit without leaving the floor.
    w.hero().transform().SetPosition({-12, 0, 0});  // the floor is 30 units across
    Enemy& near = w.AddEnemy({3, 0, 0});
    Enemy& boss = w.level.AddEnemy("Boss_1", {-12, 0, 12}, {.health = 1000, .speedMove = 0});
    Enemy& far = w.AddEnemy({10.5f, 0, 0});
    w.Step();
    ASSERT_FALSE(far._fire->isPlaying());
    auto* body = boss.object().GetComponent<platform::Rigidbody>();

    w.hero().Ultimate();
    EXPECT_TRUE(w.charge->isPlaying());
    w.Run(0.35f);
    EXPECT_FLOAT_EQ(w.hero().floatingValue.speedMove, 0) << "held while the blast builds";
    EXPECT_FALSE(near._fire->isPlaying());
    w.Run(0.25f);
    EXPECT_TRUE(w.blast->isPlaying());
    EXPECT_TRUE(near._fire->isPlaying()) << "a fire death";
    EXPECT_FALSE(near._alive);
    EXPECT_TRUE(boss._fire->isPlaying()) << "a boss only shows the flames";
    EXPECT_FLOAT_EQ(boss._floatingValue.health, 999) << "and takes the 1 damage";
    // A kinematic body ignores forces, so the blast hands the boss over to physics for the throw;
    // the last checks see it handed back.
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_GT(w.prop->velocity().z, 0.0f) << "the prop is pushed away";
    EXPECT_FALSE(far._fire->isPlaying()) << "beyond 20 units";
    EXPECT_TRUE(far._alive);
    EXPECT_EQ(w.level.world.haptics().lastMilliseconds(), 200);

    w.Run(1.0f);
    EXPECT_FLOAT_EQ(w.hero().floatingValue.speedMove, 0.6f);
    EXPECT_TRUE(body->isKinematic) << "the blasted bodies follow their agents again";
    EXPECT_FALSE(body->useGravity);
}

// The settings' vibration switch, stored off, holds for the ultimate's blast as for every hit.
TEST(HeroUltimate, TheBlastDoesNotVibrateWithVibrationSwitchedOff) {
    UltimateWorld w;
    game::UIManager::PlayGame = true;
    game::UIManager::Vibration = false;
    w.hero().Ultimate();
    w.Run(0.6f);
    // The switch is static and goes back on before the checks, so later tests find vibration as
    // they expect it.
    game::UIManager::Vibration = true;
    EXPECT_TRUE(w.blast->isPlaying());
    EXPECT_EQ(w.level.world.haptics().vibrateCount(), 0);
}

TEST(HeroUltimate, OverlappingUltimatesGiveBackTheSpeedTheHeroHadBeforeTheFirst) {
    UltimateWorld w;
    game::UIManager::PlayGame = true;
    w.hero().Ultimate();
    w.Run(0.5f);
    // The second call comes while speedMove is already 0. Remembering that value as the one to
    // restore would leave the hero stuck, so the 0.6 from before the first call has to survive.
    w.hero().Ultimate();
    w.Run(1.2f);
    // At 1.7 s the first hold would have run out, but the second, begun at 0.5 s, has not; the
    // speed returns only after the later one ends.
    EXPECT_FLOAT_EQ(w.hero().floatingValue.speedMove, 0) << "the second still holds";
    w.Run(0.6f);
    EXPECT_FLOAT_EQ(w.hero().floatingValue.speedMove, 0.6f);
}

}  // namespace
