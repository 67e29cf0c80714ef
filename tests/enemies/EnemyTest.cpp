/*
 * Plays the base enemy frame by frame and checks its health scaling, damage and death, the timing
 * of chase and hit, and its answer to ice, fire and the end of a round. An added enemy is set up
 * in its first step, so the tests step before they act on it unless the time before set-up is the
 * point. Map, level, coins and round flags are statics shared with the enemy: a test writes them
 * after building its world and before the step that reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/dispatch/Action.h"
#include "helpers/EnemiesWorld.h"
#include "platform/io/Log.h"

using testhelpers::EnemiesWorld;
using game::Enemy;

TEST(Enemy, HealthIsScaledOnceBySetUpForMapAndLevel) {
    struct Case {
        int map, level;
        float factor;
    };
    // The factor is 0.5 x ((level - 1) / 5) + map with whole-number division. Level 5 gives 4 / 5
    // = 0 and stays at 1, level 6 gives 1 and so 1.5, and map 3 at level 12 gives 0.5 x 2 + 3 = 4.
    // Level 0 divides -1 by 5, which truncates to 0.
    for (Case c : {Case{1, 0, 1}, Case{1, 3, 1}, Case{1, 5, 1}, Case{1, 6, 1.5f}, Case{1, 11, 2}, Case{2, 0, 2},
                   Case{2, 7, 2.5f}, Case{3, 12, 4}}) {
        EnemiesWorld w;
        game::Home::mapID = c.map;
        game::GameManager::Level = c.level;
        const float authored = w.Authored("Boss_1")._floatingValue.health;
        Enemy& e = w.AddEnemy("Boss_1", {5, 0, 5});
        // Three frames and not one, so that scaling repeated on a later frame would show: 1.5
        // would become 2.25.
        w.Step(3);
        EXPECT_FLOAT_EQ(e._floatingValue.health, authored * c.factor) << "map " << c.map << " level " << c.level;
        EXPECT_FLOAT_EQ(e._maxHealth, authored * c.factor);
        EXPECT_FLOAT_EQ(e._hpBar->fill(), 1.0f);
        // A quarter of the scaled health, which leaves the bar at 0.75 whatever the factor.
        e.DoDamage(authored / 4 * c.factor);
        EXPECT_FLOAT_EQ(e._hpBar->fill(), 0.75f) << "the boss bar reads health against the scaled full value";
    }
}

TEST(Enemy, HealthScalingAtExtremeLevelsAndMapsNeitherOverflowsNorBecomesInfinite) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    struct Case {
        int32_t map, level;
        float health;   // authored, before scaling
        double factor;  // 0.5 q + 1 + (map - 1), q = (level - 1) / 5
    };
    // The rows reach the limits of level, map and both together, then a plain factor on a huge
    // health: 3e38 x 1.5 = 4.5e38 lies above the largest float, about 3.4e38.
    const Case cases[] = {
        {1, kMax, 200, 0.5 * 429496729 + 1},
        {kMax, 0, 200, 2147483647.0},
        {kMin, kMin, 200, 0.5 * -429496729 + 1 - 2147483649.0},  // level - 1 overflowed in 32 bits
        {1, 6, 3e38f, 1.5},                                        // the product passes the float range
        {kMax, kMax, kFloatMax, 0.5 * 429496729 + 2147483647.0},
    };
    for (const Case& c : cases) {
        EnemiesWorld w;
        game::Home::mapID = c.map;
        game::GameManager::Level = c.level;
        Enemy& e = w.AddEnemy("Boss_1", {5, 0, 5}, {.health = c.health});
        w.Step(3);
        const double exact = static_cast<double>(c.health) * c.factor;
        // The product is worked out in double, where it fits, and clamped before it is narrowed,
        // so the largest finite float is expected in place of infinity.
        const float expected = static_cast<float>(std::clamp<double>(exact, -kFloatMax, kFloatMax));
        EXPECT_TRUE(std::isfinite(e._floatingValue.health)) << "map " << c.map << " level " << c.level;
        EXPECT_FLOAT_EQ(e._floatingValue.health, expected) << "map " << c.map << " level " << c.level;
        // The row with both values at the minimum has a negative factor and so negative health,
        // for which the damage and bar checks mean nothing.
        if (expected > 0) {
            e.DoDamage(1);
            // Infinite health over an infinite maximum would be NaN, which is what clamping to a
            // finite value prevents.
            EXPECT_FALSE(std::isnan(e._hpBar->fill())) << "the boss bar keeps a number";
            EXPECT_TRUE(e._alive);
        }
    }
    game::Home::mapID = 1;
    game::GameManager::Level = 0;
}

TEST(Enemy, AKillingHitKillsOnceAndPaysItsGoldOnceWithBlood) {
    EnemiesWorld w;
    game::Spawn::amountEnemies = 5;  // the wave goes on after this kill
    const Enemy::FloatingValue& authored = w.Authored("Enemy_Academic")._floatingValue;
    Enemy& e = w.AddEnemy("Enemy_Academic", {6, 0, 0});
    w.Step();
    e.DoDamage(authored.health + 10);
    // This hit and the explicit Death() below reach an enemy that is already dead; blood, gold and
    // the death count must still come out as for one death.
    e.DoDamage(authored.health + 10);
    e.Death();
    EXPECT_FALSE(e._alive);
    EXPECT_FALSE(e._capsuleCollider->enabled());
    EXPECT_EQ(w.BloodPlaying(0), 1);
    w.Step();
    EXPECT_EQ(w.CountEnemies(), 0);
    EXPECT_EQ(w.gameManager->amountDeadEnemies(), 1);
    // The template's gold can be compared directly, since only health is scaled by map and level.
    EXPECT_EQ(game::GameManager::Coin, authored.gold);
    EXPECT_TRUE(game::UpdateManager::onUpdate.empty()) << "the attack step leaves the dispatcher with the enemy";
}

TEST(Enemy, NegativeDamageHealsWithoutCapAndAnEnemyBeforeSetUpTakesNoDamage) {
    EnemiesWorld w;
    const float authored = w.Authored("Enemy_Academic")._floatingValue.health;
    Enemy& e = w.AddEnemy("Enemy_Academic", {6, 0, 0});
    e.DoDamage(100);  // not set up yet: its first frame has not come
    EXPECT_FLOAT_EQ(e._floatingValue.health, authored);
    w.Step();
    e.DoDamage(-15);
    // Map 1 at level 0 has factor 1, so the authored health is the starting point, and healing
    // goes 15 above it.
    EXPECT_FLOAT_EQ(e._floatingValue.health, authored + 15);
    EXPECT_TRUE(e._alive);
}

namespace {

// Frame-by-frame record of one enemy chasing a hero who stands still.
struct Chase {
    std::vector<int> hitFrames;
    int firstInReachFrame = -1;
    int firstAttackFrame = -1;
};

Chase RunChase(EnemiesWorld& w, Enemy& e, int frames) {
    Chase out;
    float health = w.hero->_healthValue;
    for (int f = 0; f < frames; ++f) {
        w.Step();
        auto* agent = e._navMeshAgent.get();
        // The path is asked for first, because a remaining distance read without a path says
        // nothing about arrival.
        if (out.firstInReachFrame < 0 && agent->hasPath() && agent->remainingDistance() <= e._floatingValue.distanceToHero)
            out.firstInReachFrame = f;
        // _attack is true while the enemy is free to start an attack and goes false when one
        // begins.
        if (out.firstAttackFrame < 0 && !e._attack) out.firstAttackFrame = f;
        // A hit is seen as a drop in health since the previous frame, so two hits landing in one
        // frame would be recorded once.
        if (w.hero->_healthValue < health) out.hitFrames.push_back(f);
        health = w.hero->_healthValue;
    }
    return out;
}

}  // namespace

TEST(Enemy, AHeroWithinReachIsHitAtTheCountdownPlusTheHitRoutine) {
    EnemiesWorld w;
    // A hit 0.25 s after the attack starts, and a one-second countdown.
    Enemy& e = w.AddEnemy("Enemy_Academic", {0, 0, 6}, {.intervalAttack = 1, .speedAnimation = 2});
    const Chase c = RunChase(w, e, 60 * 9);

    ASSERT_GE(c.firstInReachFrame, 0) << "the enemy never came within reach";
    EXPECT_EQ(c.firstAttackFrame, c.firstInReachFrame) << "the first attack comes on the arrival frame";
    EXPECT_EQ(c.hitFrames.front() - c.firstAttackFrame, 15) << "0.5 / speedAnimation seconds after the attack";
    ASSERT_GE(c.hitFrames.size(), 3u);
    // 60 + 15 + 18 = 93 frames: the next countdown starts after the hit routine has ended, so its
    // delay and its 0.3 s tail add to the interval.
    const int period = 60 * 1 + 15 + 18;  // intervalAttack + 0.5 / speedAnimation + 0.3 s
    for (size_t i = 1; i < c.hitFrames.size(); ++i)
        EXPECT_NEAR(c.hitFrames[i] - c.hitFrames[i - 1], period, 1) << "hit " << i;
    EXPECT_FLOAT_EQ(w.hero->_healthValue, 100 - e._floatingValue.damage * static_cast<float>(c.hitFrames.size()));
    EXPECT_FLOAT_EQ(e._animator->GetFloat("Run"), 0);
}

TEST(Enemy, NothingAttacksWhileNoRoundIsPlayed) {
    EnemiesWorld w;
    game::UIManager::PlayGame = false;
    Enemy& e = w.AddEnemy("Enemy_Academic", {0, 0, 4});
    // Five seconds from 4 m away leave time to arrive and attack; the first attack frame must keep
    // its initial -1.
    const Chase c = RunChase(w, e, 60 * 5);
    EXPECT_EQ(c.firstAttackFrame, -1);
    EXPECT_TRUE(c.hitFrames.empty());
}

TEST(Enemy, AHeroWhoStepsOutOfReachDuringTheHitsDelayIsNotHit) {
    EnemiesWorld w;
    // One second before the hit lands, and a destination that follows the hero within it.
    Enemy& e = w.AddEnemy("Enemy_Academic", {0, 0, 3}, {.intervalUpdateTarget = 0.1f, .speedAnimation = 0.5f});
    for (int f = 0; f < 60 * 5 && e._attack; ++f) w.Step();
    ASSERT_FALSE(e._attack) << "no attack started";
    // Moved after the attack has begun but before its hit is due one second later. The hit has to
    // look at the distance again when it lands.
    w.hero->transform().SetPosition({0, 0, -10});
    const float health = w.hero->_healthValue;
    w.Run(1.4f);  // the whole hit routine: 0.5 / speedAnimation + 0.3 s
    EXPECT_FLOAT_EQ(w.hero->_healthValue, health);
    EXPECT_TRUE(e._attack) << "the hit routine has ended";
}

TEST(Enemy, TwoIceHitsTwoSecondsApartEndFourSecondsAfterTheFirst) {
    EnemiesWorld w;
    // A playback speed of its own, so that going back to it shows.
    Enemy& e = w.AddEnemy("Enemy_Academic", {8, 0, 8}, {.speedAnimation = 1.2f});
    const float speedMove = e._floatingValue.speedMove;
    w.Step();
    e.ExplosionIce();
    EXPECT_FLOAT_EQ(e._navMeshAgent->speed, 0.5f);
    EXPECT_FLOAT_EQ(e._animator->speed, 0.4f);
    w.Run(2);
    // Were the four seconds restarted here, the enemy would stay slow until 6 s. The checks at 3.9
    // s and 4.1 s show that the first hit's end holds.
    e.ExplosionIce();
    w.Run(1.9f);
    EXPECT_FLOAT_EQ(e._navMeshAgent->speed, 0.5f);
    w.Run(0.2f);
    EXPECT_FLOAT_EQ(e._navMeshAgent->speed, speedMove) << "back to speedMove 4 s after the first hit";
    EXPECT_FLOAT_EQ(e._animator->speed, 1.2f);
    // Runs to about 6.6 s, past the moment the second hit would have ended, to show that it leaves
    // nothing behind.
    w.Run(2.5f);
    EXPECT_FLOAT_EQ(e._navMeshAgent->speed, speedMove);
}

TEST(Enemy, FireBurnsOrdinaryEnemiesShowsFlamesOnBossesAndSparesTheImmortal) {
    struct Case {
        const char* enemy;  // its template
        bool flames, burnsToDeath;
    };
    for (Case c : {Case{"Enemy_Academic", true, true}, Case{"Boss_1", true, false},
                   Case{"Enemy_AcademicImmortal", false, false}}) {
        EnemiesWorld w;
        game::Spawn::amountEnemies = 5;
        const Enemy::FloatingValue& authored = w.Authored(c.enemy)._floatingValue;
        Enemy& e = w.AddEnemy(c.enemy, {8, 0, 8});
        w.Step();
        e.Fire();
        const std::string label = c.enemy;
        EXPECT_EQ(e._fire->isPlaying(), c.flames) << label;
        EXPECT_EQ(e._alive, !c.burnsToDeath) << label;
        EXPECT_EQ(e._animator->TriggerCount("Ultimate"), c.burnsToDeath ? 1 : 0) << label;
        e.DoDamage(5);
        // Fire marks an ordinary enemy dead at once although its body burns on, so the 5 points
        // are ignored there; the boss and the immortal are still alive and lose them.
        EXPECT_FLOAT_EQ(e._floatingValue.health, c.burnsToDeath ? authored.health : authored.health - 5) << label;
        w.Run(2.9f);
        EXPECT_EQ(w.CountEnemies(), 1) << label;
        // 2.9 + 0.2 = 3.1 s, just past the 3 s burn.
        w.Run(0.2f);
        EXPECT_EQ(w.CountEnemies(), c.burnsToDeath ? 0 : 1) << label;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(w.BloodPlaying(k), 0) << "a fire death shows no blood; " << label;
        EXPECT_EQ(game::GameManager::Coin, c.burnsToDeath ? authored.gold : 0) << label;
    }
}

namespace {
void StopTheRound() { game::UIManager::PlayGame = false; }
}  // namespace

TEST(Enemy, TheHerosDeathKillsEveryEnemyWithBloodAndNoGold) {
    EnemiesWorld w(4, 10);
    // The round flow's handler joins before any enemy exists and stops the round first.
    const game::Action stop = game::Action::Of(&StopTheRound);
    // Handlers run in the order they joined, so PlayGame is already false when the enemies hear of
    // the death. That is why their deaths bring no gold and do not count.
    game::Hero::DeadHero.Add(stop);
    game::Spawn::amountEnemies = 3;
    w.AddEnemy("Enemy_Academic", {8, 0, 8});
    w.AddEnemy("Enemy_Goon", {-8, 0, 8});
    w.AddEnemy("Enemy_Viper", {8, 0, -8});
    w.Step();
    // The hero's damage is a signed change, so a negative number hurts here, while an enemy's
    // DoDamage heals on a negative one.
    w.hero->DoDamage(-20);  // health 10 -> -10
    w.hero->DoDamage(-1);   // the next hit finds no health left: the hero dies
    w.Step();
    // The event is static and outlives this world, so a handler left in it would stop the rounds
    // of later tests.
    game::Hero::DeadHero.Remove(stop);
    EXPECT_EQ(w.CountEnemies(), 0);
    EXPECT_EQ(w.BloodPlaying(0), 1);
    EXPECT_EQ(w.BloodPlaying(3), 1) << "a Goon's blood comes from child 3";
    EXPECT_EQ(game::GameManager::Coin, 0);
    EXPECT_EQ(w.gameManager->amountDeadEnemies(), 0);
}

TEST(Enemy, DisabledEnemiesLeaveTheHerosDeathEvent) {
    EnemiesWorld w;
    Enemy& e = w.AddEnemy("Enemy_Academic", {8, 0, 8});
    // Read without a step: the enemy joins the event as soon as it is enabled, not at its set-up.
    EXPECT_EQ(game::Hero::DeadHero.size(), 1u);
    e.object().SetActive(false);
    EXPECT_EQ(game::Hero::DeadHero.size(), 0u);
    e.object().SetActive(true);
    EXPECT_EQ(game::Hero::DeadHero.size(), 1u);
}

TEST(Enemy, EndRoundKillsTheEnemyAtItsNextTargetUpdate) {
    EnemiesWorld w;
    game::Spawn::amountEnemies = 5;
    Enemy& e = w.AddEnemy("Enemy_Academic", {8, 0, 8});
    w.Step();
    game::UIManager::EndRound = true;
    // Long enough for the next target update to come round, which is where the flag is looked at.
    w.Run(0.55f);
    game::UIManager::EndRound = false;
    EXPECT_EQ(w.CountEnemies(), 0);
    (void)e;
}
