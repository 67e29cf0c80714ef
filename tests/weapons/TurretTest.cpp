// The turrets of map 1 boarded by the hero: the ride's timings, the cool-down, the laser's ray,
// the tank's move points, and the hero's side (refused while the flamethrower burns, a volley
// cut off by boarding carried on after).

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "hero/BoostScene.h"
#include "weapons/Laser.h"
#include "weapons/MachineGun.h"
#include "weapons/PoolBullet.h"
#include "weapons/Tank.h"
#include "weapons/Turret.h"

using game::Turret;
using herotest::BoostScene;
using platform::Vec3;

namespace {

class TurretScene : public BoostScene {
protected:
    template <class Kind>
    Kind& Find(std::string_view name) const {
        return *world.Find(name)->GetComponent<Kind>();
    }
    // As the contact volume does for a bought turret.
    void Board(Turret& turret) { hero().script.heroTurret->Turret(turret); }
    bool Aboard() const { return !hero().object().activeSelf(); }
    size_t PooledMachineGunBullets() const {
        return game::PoolBullet::Count(static_cast<int32_t>(game::TypeOfWeapon::MachineGun));
    }
};

TEST_F(TurretScene, AMachineGunFiresFrom1p7SPutsTheHeroBackAt3p7SAndIsFreeAgainAfter16TPlus1p7S) {
    auto& gun = Find<game::MachineGun>("TurretMachineGun");
    gun._timerAttack = 2;
    gun._voidWeaponSO.intervalAttack = 0.5f;
    const size_t pooled = PooledMachineGunBullets();
    ASSERT_GE(pooled, 4u);
    Board(gun);
    EXPECT_TRUE(Aboard());
    Step(101);
    EXPECT_EQ(PooledMachineGunBullets(), pooled);
    Step(1);  // 1.7 s
    EXPECT_EQ(PooledMachineGunBullets(), pooled - 2) << "two bullets a shot";
    Step(29);
    const size_t beforeSecond = PooledMachineGunBullets();
    Step(1);  // 2.2 s; spent bullets come back to the pool meanwhile, so only this frame counts
    EXPECT_EQ(PooledMachineGunBullets(), beforeSecond - 2);

    Step(89);  // 3.68 s
    EXPECT_TRUE(Aboard());
    Step(2);
    ASSERT_FALSE(Aboard()) << "off at 3.7 s";
    const Vec3 off = hero().transform().position() - gun.transform().position();
    for (float d : {off.x, off.z}) {
        EXPECT_GE(d, -3);
        EXPECT_LE(d, 2);
        EXPECT_EQ(d, std::round(d));
    }
    EXPECT_FLOAT_EQ(off.y, 0) << "at the turret's height";
    EXPECT_EQ(hero().object().parent(), nullptr);
    EXPECT_FALSE(gun._capsuleCollider->enabled()) << "cooling down";
    EXPECT_FALSE(gun._activeObject->activeSelf());
    EXPECT_TRUE(gun._smoke[0]->isPlaying());

    Run(16 * 2 + 1.7 - 3.7 - 0.05);
    EXPECT_FALSE(gun._capsuleCollider->enabled());
    Run(0.1);
    EXPECT_TRUE(gun._capsuleCollider->enabled()) << "free again at 16 T + 1.7 s";
    EXPECT_TRUE(gun._activeObject->activeSelf());
    EXPECT_FALSE(gun._smoke[0]->isPlaying());
}

TEST_F(TurretScene, TheLasersFirstRayKillsTheFirstEnemyOnIt1p8SAfterBoarding) {
    auto& laser = Find<game::Laser>("TurretLaser");
    const Vec3 at = laser.transform().position();
    const platform::Ref<game::Enemy> first = &AddEnemy(at + Vec3(0, 0, 5));
    const platform::Ref<game::Enemy> behind = &AddEnemy(at + Vec3(0, 0, 8));
    Step();
    Board(laser);
    Step(107);
    EXPECT_TRUE(first);
    EXPECT_TRUE(laser._ray->object().activeSelf()) << "the beam shows while it fires";
    Step(1);  // 1.8 s
    EXPECT_FALSE(first);
    EXPECT_TRUE(behind) << "the beam does not pierce";
}

TEST_F(TurretScene, ATankBoardedThreeTimesDrivesToMovePoints0Then1Then0) {
    auto& tank = Find<game::Tank>("TurretTank");
    tank._timerAttack = 1;
    ASSERT_EQ(tank._pointTargetMove.size(), 2u);
    for (int point : {0, 1, 0}) {
        Board(tank);
        Run(1.7 + 1.05);
        EXPECT_EQ(tank.transform().position(), tank._pointTargetMove[static_cast<size_t>(point)]->position())
            << "move point " << point;
        Run(15 * 1 + 0.1);  // cooled down
        ASSERT_TRUE(tank._capsuleCollider->enabled());
    }
}

TEST_F(TurretScene, BoardingIsRefusedWhileTheFlamethrowerBurnsAndTakenAfter) {
    auto& gun = Find<game::MachineGun>("TurretMachineGun");
    boosts().Flamethrower(1);
    Board(gun);
    EXPECT_FALSE(Aboard());
    EXPECT_EQ(hero().object().parent(), nullptr);
    Run(1.1);
    ASSERT_FALSE(boosts().isFlamethrower());
    Board(gun);
    EXPECT_TRUE(Aboard());
}

TEST_F(TurretScene, AVolleyCutOffByBoardingCarriesOnAfterGettingOff) {
    auto& gun = Find<game::MachineGun>("TurretMachineGun");
    gun._timerAttack = 1;
    game::HeroTurret& targeting = *hero().script.heroTurret;
    // Three targets within reach, standing still: a volley at all three takes 3 × the interval.
    // Within reach of the hero's start and of wherever it gets off the machine gun.
    for (float z : {-1.0f, -2.0f, -3.0f}) AddEnemy({-4, 0, z});
    for (int i = 0; i < 60 && !hero().isAttack; ++i) Step();
    ASSERT_TRUE(hero().isAttack);
    Step(5);
    const size_t cutOff = targeting.enemies.size();
    ASSERT_GE(cutOff, 3u);
    Board(gun);
    EXPECT_EQ(targeting.enemies.size(), cutOff) << "the cut-off volley's targets are kept";
    Run(2.75);
    ASSERT_FALSE(Aboard());
    EXPECT_TRUE(hero().object().activeSelf());
    for (int i = 0; i < 60 && targeting.enemies.size() <= cutOff; ++i) Step();
    EXPECT_GT(targeting.enemies.size(), cutOff) << "the next scan appends to the cut-off volley";
}

}  // namespace
