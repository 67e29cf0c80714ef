// Boost pickups on map 1 and the hero's four boosts: what the shipped pickups give, heal, shield,
// flamethrower, and the interstitial asked for every so many flamethrowers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BoostScene.h"
#include "hero/Boost.h"
#include "hero/CameraMove.h"
#include "hero/PickupFloat.h"
#include "platform/media/Camera.h"
#include "platform/media/Look.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Bar.h"
#include "round/UIManager.h"

using game::Boost;
using game::TypeOfBoost;
using herotest::BoostScene;
using platform::SceneObject;
using platform::Vec3;

namespace {

// About 0.36 units from the origin, close enough to the hero for a pickup placed here to be
// touched in the next step.
constexpr Vec3 kAtTheHero{0.3f, 0, 0.2f};

TEST_F(BoostScene, TheSpawnersPickupsAreTheFourBoostsInOrderEachAFloatingModelOverATrigger) {
    const game::Spawn& spawn = *game::Spawn::Singleton;
    // Stops the test on a wrong count, since the code below indexes all four entries.
    ASSERT_EQ(spawn._boosts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const SceneObject* tree = spawn._boosts[static_cast<size_t>(i)].get();
        ASSERT_NE(tree, nullptr) << i;
        const Boost* boost = tree->GetComponent<Boost>();
        ASSERT_NE(boost, nullptr) << tree->name();
        // A pickup's place in the spawner's list must equal the number of its kind, so reordering
        // either the list or the enum breaks this.
        EXPECT_EQ(static_cast<int>(boost->getBoost().typeOfboost), i) << tree->name();
        const platform::Collider* volume = tree->GetComponent<platform::Collider>();
        ASSERT_NE(volume, nullptr) << tree->name();
        EXPECT_TRUE(volume->isTrigger()) << tree->name();
        // The root carries the trigger and draws nothing, while the visible model is its first
        // child. That split lets the model bob and turn without moving the volume the hero
        // touches.
        EXPECT_EQ(platform::Look::Of(*tree).model, platform::Look::Model::None) << tree->name() << ": the volume is not drawn";
        const SceneObject* model = tree->GetChild(0);
        ASSERT_NE(model, nullptr) << tree->name();
        EXPECT_NE(model->GetComponent<game::PickupFloat>(), nullptr) << tree->name();
        EXPECT_NE(platform::Look::Of(*model).model, platform::Look::Model::None) << tree->name();
    }
    const auto& ult = spawn._boosts[0].get()->GetComponent<Boost>()->getBoost();
    EXPECT_FLOAT_EQ(ult.ult.amount, 0.2f);
    EXPECT_GT(spawn._boosts[1].get()->GetComponent<Boost>()->getBoost().timerBuff, 0);
    EXPECT_GT(spawn._boosts[2].get()->GetComponent<Boost>()->getBoost().heal.amount, 0);
    EXPECT_GT(spawn._boosts[3].get()->GetComponent<Boost>()->getBoost().timerBuff, 0);
}

TEST_F(BoostScene, APickupModelTurnsAndBobsWhileItsTriggerStaysPut) {
    const auto pickup = Place("Boost_Heal", {5, 0, 5});
    SceneObject* model = pickup->GetChild(0);
    Step();
    // Measured after one step, so the later difference comes from the model's own motion and not
    // from its first placement.
    const float height = model->transform().localPosition().y;
    Run(0.4);
    EXPECT_EQ(pickup->transform().position(), Vec3(5, 0, 5));
    EXPECT_GT(std::fabs(model->transform().localPosition().y - height), 0.05f);
    EXPECT_GT(std::fabs(model->transform().localEulerAngles().y), 10.0f);
}

TEST_F(BoostScene, TouchingAPickupAppliesItsBoostAndTakesItOffTheField) {
    platform::Bar& ultBar = *game::UIManager::Singleton->_amountUltimateBar;
    ultBar.SetFill(0.5f);
    // Low health leaves room below the maximum, so the heal's full amount shows in the sum checked
    // below.
    hero()._healthValue = 10;

    auto ult = Place("Boost_Ult", kAtTheHero);
    Step();
    // The reference turns false once its object is gone, which is how each pickup here is seen to
    // be taken.
    EXPECT_FALSE(ult);
    EXPECT_NEAR(ultBar.fill(), 0.7f, 1e-6f);
    EXPECT_TRUE(boosts()._takeUltEffect->isPlaying());

    auto heal = Place("Boost_Heal", kAtTheHero);
    Step();
    EXPECT_FALSE(heal);
    EXPECT_FLOAT_EQ(hero()._healthValue, 10 + world.FindTemplate("Boost_Heal")->GetComponent<Boost>()->getBoost().heal.amount);

    auto shield = Place("Boost_Immortal", kAtTheHero);
    Step();
    EXPECT_FALSE(shield);
    EXPECT_TRUE(hero().immortal);
    EXPECT_TRUE(boosts()._immortalEffect->isPlaying()) << "the shield shows on the hero";

    auto flame = Place("Boost_Flamethrower", kAtTheHero);
    Step();
    EXPECT_FALSE(flame);
    EXPECT_TRUE(boosts().isFlamethrower());
    EXPECT_EQ(detection().flamethrowerEffectNum, 1);
}

TEST_F(BoostScene, AHealTopsUpToTheMaximumAndPlaysItsEffectEvenAtFullHealth) {
    struct Case { float before, amount, after; };
    // A fixed maximum keeps the table independent of the hero's shipped health: 90 + 30 is cut to
    // 100, while 40 + 30 stays 70.
    hero().floatingValue._health = 100;
    for (Case c : {Case{90, 30, 100}, Case{100, 30, 100}, Case{40, 30, 70}}) {
        hero()._healthValue = c.before;
        // Stopped first, so an effect found playing afterwards was started by this heal and not by
        // the case before.
        boosts()._healEffect->Stop();
        boosts().Heal(c.amount);
        EXPECT_FLOAT_EQ(hero()._healthValue, c.after) << c.before << " + " << c.amount;
        EXPECT_TRUE(boosts()._healEffect->isPlaying()) << c.before << " + " << c.amount;
    }
}

TEST_F(BoostScene, AShieldIgnoresHarmForItsWholeSecondsAndASecondOneOnlyResetsTheSecondsLeft) {
    const float health = hero()._healthValue;
    boosts().Immortal(3);
    hero().DoDamage(-10);
    EXPECT_FLOAT_EQ(hero()._healthValue, health);
    Run(1.5);
    boosts().Immortal(3);  // the running countdown keeps its rhythm: it ends 2 to 3 s from here
    // Counted from the first shield, this reaches 3.4 s, past the 3 s at which that shield alone
    // would have ended. With ticks on whole seconds, the reset at 1.5 s runs out on the ticks at
    // 2, 3 and 4, so the shield is down at the next check, at 4.6 s.
    Run(1.9);
    EXPECT_TRUE(hero().immortal);
    Run(1.2);
    EXPECT_FALSE(hero().immortal);
    EXPECT_FALSE(boosts()._immortalEffect->isPlaying());
    hero().DoDamage(-10);
    EXPECT_FLOAT_EQ(hero()._healthValue, health - 10);
}

class FlamethrowerScene : public BoostScene {
protected:
    // Runs before the scene loads, so the stored level is there when the hero is made and its
    // weapon gets the damage bonus of 2.
    void BeforeLoad() override { world.store().SetInt("HeroLevel", 2); }
};

TEST_F(BoostScene, AMovingHeroBurnsEveryEnemyWithinEightUnitsAtOnceAndEveryHalfSecond) {
    hero().script.heroTurret->IsCheck(false);  // the pistol holds its fire: only the flame hurts
    // This enemy is about 6.4 units away, inside the reach of eight. The stick is held with zero
    // speed, so both distances stay as placed.
    game::Enemy& near = AddEnemy({5, 0, 4});
    game::Enemy& far = AddEnemy({9, 0, 9});
    HoldStick(1, 0);
    Step();
    const float nearHealth = near._floatingValue.health, farHealth = far._floatingValue.health;
    boosts().Flamethrower(3);
    EXPECT_FLOAT_EQ(near._floatingValue.health, nearHealth - 7) << "the first tick comes at once";
    // Just over one half-second interval, so exactly one more tick of 7 lands and the total is 14.
    Run(0.55);
    EXPECT_FLOAT_EQ(near._floatingValue.health, nearHealth - 14);
    EXPECT_FLOAT_EQ(far._floatingValue.health, farHealth) << "12.7 units away";
}

TEST_F(BoostScene, AStandingHeroBurnsNothingUntilItRuns) {
    hero().script.heroTurret->IsCheck(false);
    game::Enemy& near = AddEnemy({3, 0, 3});
    Step();
    const float health = near._floatingValue.health;
    boosts().Flamethrower(3);
    // Covers the ticks at 0, 0.5 and 1 s, all without harm. Running from 1.1 to 1.6 s then takes
    // in only the tick at 1.5 s, hence a single loss of 7.
    Run(1.1);
    EXPECT_FLOAT_EQ(near._floatingValue.health, health);
    HoldStick(0, 1);
    Run(0.5);
    EXPECT_FLOAT_EQ(near._floatingValue.health, health - 7);
}

TEST_F(FlamethrowerScene, WhileItBurnsTheGunIsAwayTheScanHeldAndTheViewWideThenAllComesBack) {
    const platform::RoutineHandle scan = hero().script.heroTurret->routineCheckEnemy;
    ASSERT_TRUE(world.routines().IsRunning(scan));
    const game::WeaponSO& pistol = *hero().weaponSO[0].get();
    ASSERT_FLOAT_EQ(hero().voidWeaponSO.damage, pistol.damage + 2) << "the level bonus";
    SceneObject* flame = world.Find("Hero/Hero0/Flamethrower");
    ASSERT_NE(flame, nullptr);
    EXPECT_FALSE(flame->activeInHierarchy());

    boosts().Flamethrower(3);
    // Long enough for the view to finish widening to 65, yet well inside the flame's 3 s. The next
    // run reaches 3.4 s, after its end.
    Run(1.2);
    EXPECT_TRUE(flame->activeInHierarchy()) << "the flamethrower shows on the hero";
    EXPECT_FALSE(weapon()->activeSelf());
    EXPECT_FALSE(world.routines().IsRunning(scan));
    EXPECT_NEAR(game::CameraMove::Singleton->_camera->fieldOfView, 65, 1e-3);

    Run(2.2);
    EXPECT_FALSE(boosts().isFlamethrower());
    EXPECT_FALSE(flame->activeInHierarchy());
    EXPECT_TRUE(weapon()->activeSelf());
    // Reads the turret's handle afresh, because the one saved at the start names the scan that was
    // stopped.
    EXPECT_TRUE(world.routines().IsRunning(hero().script.heroTurret->routineCheckEnemy));
    EXPECT_FLOAT_EQ(hero().voidWeaponSO.damage, pistol.damage) << "written back without the bonus";
    EXPECT_FLOAT_EQ(hero().voidWeaponSO.intervalAttack, pistol.intervalAttack);
}

TEST_F(BoostScene, AFlamethrowerTouchedWhileOneBurnsStaysOnTheFieldAndIsTakenAfterItEnds) {
    // Started directly and not through a pickup, so the count of flamethrowers taken stays 0 until
    // the second one is accepted.
    boosts().Flamethrower(2);
    auto second = Place("Boost_Flamethrower", kAtTheHero);
    Step();
    ASSERT_TRUE(second);
    EXPECT_EQ(detection().flamethrowerEffectNum, 0);
    Run(2.2);
    ASSERT_FALSE(boosts().isFlamethrower());
    // Moves the pickup out of reach for a frame and then back, so that the volumes part and meet
    // again as a new touch.
    second->transform().SetPosition({6, 0, 6});
    Step();
    second->transform().SetPosition(kAtTheHero);
    Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(boosts().isFlamethrower());
}

TEST_F(BoostScene, EveryShowIntersMaxNumthFlamethrowerAsksForAnInterstitialAndRestartsTheCount) {
    struct Case { int level, every; };
    for (Case c : {Case{1, 2}, Case{4, 4}}) {
        game::GameManager::Level = c.level;
        detection().flamethrowerEffectNum = 0;
        EXPECT_EQ(detection().ShowIntersMaxNum(), c.every) << "level " << c.level;
        for (int taken = 1; taken <= 2 * c.every; ++taken) {
            // A nonzero mark: when an interstitial is asked for, the timer drops to 0, and that is
            // how the test sees it. At level 1 this happens on pickups 2 and 4, with the count
            // going 1, 0, 1, 0.
            game::UIManager::showIntersTimer = 30;
            boosts().IsActiveBoost();  // so the next one is taken
            // Placed out of the hero's reach, so the boost is applied only by the direct call
            // below.
            auto pickup = Place("Boost_Flamethrower", {8, 0, 8});
            detection().BoostEffect(*pickup->GetComponent<Boost>());
            const bool asked = taken % c.every == 0;
            EXPECT_EQ(game::UIManager::showIntersTimer == 0, asked) << "level " << c.level << ", pickup " << taken;
            EXPECT_EQ(detection().flamethrowerEffectNum, taken % c.every) << "level " << c.level << ", pickup " << taken;
        }
    }
}

TEST_F(BoostScene, ShowIntersMaxNumFollowsTheLevelTable) {
    struct Case { int level, every; };
    // The cases sit on the edges of each band: 2 up to level 2, 4 for levels 3 to 5, 5 for 6 to 8,
    // 6 for 9 to 14, and 2 again from 15.
    for (Case c : {Case{-1, 2}, Case{0, 2}, Case{2, 2}, Case{3, 4}, Case{5, 4}, Case{6, 5}, Case{8, 5}, Case{9, 6},
                   Case{14, 6}, Case{15, 2}}) {
        game::GameManager::Level = c.level;
        EXPECT_EQ(detection().ShowIntersMaxNum(), c.every) << "level " << c.level;
    }
}

TEST_F(BoostScene, AKindOutsideTheFourAppliesNothingAndThePickupIsStillRemoved) {
    auto pickup = Place("Boost_Ult", {8, 0, 8});
    Boost& boost = *pickup->GetComponent<Boost>();
    // The known kinds are 0 to 3. Starting from an ultimate pickup makes a wrongly applied boost
    // visible, as it would raise the bar.
    boost._setBoost.typeOfboost = static_cast<TypeOfBoost>(7);
    const float fill = game::UIManager::Singleton->_amountUltimateBar->fill();
    detection().BoostEffect(boost);
    Step();
    EXPECT_FALSE(pickup);
    EXPECT_FLOAT_EQ(game::UIManager::Singleton->_amountUltimateBar->fill(), fill);
}

}  // namespace
