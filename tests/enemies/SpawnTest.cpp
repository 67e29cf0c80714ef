/*
 * Runs the spawner's routines in a small test world and compares what appears, frame by frame,
 * with the wave record. Most tests fill the spawner with marker templates, store one record, start
 * a routine or call Boss, and then step the world. Arrivals reports new objects by name, so the
 * order and the pauses can be read as a list of strings. The last test uses the shipped enemies
 * instead and follows a level from the first kill to the event that ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/EnemiesWorld.h"
#include "platform/io/Log.h"

using platform::SceneObject;
using platform::Vec3;
using testhelpers::EnemiesWorld;
using game::Spawn;
using game::SpawnSO;

namespace {

// Regular templates "R0".."R6", boss templates "B0".."B3", pickups "P0".."P3": plain markers.
void MarkerTemplates(EnemiesWorld& w) {
    // The number in each name is the template's position in its list, which is also the position
    // of its count in the record's arrays: goon is count 2, so it appears as "R2".
    for (int i = 0; i < 7; ++i) w.spawn->_enemies.push_back(w.AddMarkerTemplate("R" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) w.spawn->_enemiesBoss.push_back(w.AddMarkerTemplate("B" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) w.spawn->_boosts.push_back(w.AddMarkerTemplate("P" + std::to_string(i)));
}

// The names of the objects that came into the world since the last call, one string a frame.
struct Arrivals {
    EnemiesWorld& w;
    size_t seen;
    // Starting at the current size keeps objects that are already in the world out of the first
    // answer.
    explicit Arrivals(EnemiesWorld& world) : w(world), seen(world.world.objects().size()) {}
    std::string Next() {
        std::string names;
        const auto& all = w.world.objects();
        // seen is an index into the world's list, so the names are right as long as no earlier
        // object leaves the list between calls.
        for (; seen < all.size(); ++seen) names += (names.empty() ? "" : ",") + all[seen]->name();
        return names;
    }
    // Steps frame by frame and lists what each frame brought ("" for none).
    std::vector<std::string> Frames(int n) {
        // Entry f holds what step f brought, counted from 0. Anything that arrived earlier and was
        // not yet read with Next lands in entry 0.
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            w.Step();
            out.push_back(Next());
        }
        return out;
    }
};

}  // namespace

TEST(Spawn, TheRegularWavePlacesOneEnemyAFramePassByPassWithTheIntervalBetween) {
    EnemiesWorld w;
    MarkerTemplates(w);
    SpawnSO::Amount a;
    a.enemies.academic = 2;
    a.enemies.goon = 1;
    a.enemies.academicB = 1;
    a.enemies.interval = 3;
    w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};

    Arrivals arrivals(w);
    w.round->StartRoutine(w.spawn->InstantiateEnemy());
    EXPECT_EQ(arrivals.Next(), "") << "nothing in the frame the routine starts";
    // Two academics and one goon; the academicB belongs to the boss wave and is not counted here.
    EXPECT_EQ(Spawn::amountEnemies, 3);
    // The window is 184 frames: two placements, 180 frames of pause, and two more for the second
    // pass. Frames 2 to 181 must be empty, so the second academic is due at frame 182, with one
    // frame of slack.
    const auto frames = arrivals.Frames(3 * 60 + 4);
    EXPECT_EQ(frames[0], "R0");
    EXPECT_EQ(frames[1], "R2") << "goon is position 2";
    for (int f = 2; f < 3 * 60 + 2; ++f) EXPECT_EQ(frames[f], "") << "frame " << f << " is in the pause";
    // Stays at -1 if no second academic arrives, which then fails the comparison below.
    int second = -1;
    for (size_t f = 0; f < frames.size(); ++f)
        if (f > 1 && frames[f] == "R0") second = static_cast<int>(f);
    EXPECT_NEAR(second, 2 + 3 * 60, 1) << "the second academic comes after the 3 s pause";
    EXPECT_EQ(Spawn::amountEnemies, 3);
    // A further four seconds outlasts another 3 s interval, so the routine has time to finish
    // after its last placement.
    w.Run(4);
    EXPECT_EQ(w.Count("R0"), 2);
    EXPECT_EQ(w.Count("R2"), 1);
    EXPECT_EQ(w.world.routines().runningCount(), 0u) << "the routine has ended";
}

TEST(Spawn, CopiesLandInTheRectangleAroundTheOriginWithNoRotation) {
    struct Case {
        float maxX, maxZ;
    };
    // With both limits at zero the bounds below allow nothing but the origin; 6 and 2 differ, so
    // using one limit for both axes could show up.
    for (Case c : {Case{0, 0}, Case{6, 2}}) {
        EnemiesWorld w;
        MarkerTemplates(w);
        w.spawn->maxDistanceX = c.maxX;
        w.spawn->maxDistanceZ = c.maxZ;
        SpawnSO::Amount a;
        a.enemies.academic = 20;
        a.enemies.academicB = 1;
        // One academic comes per pass, so twenty of them need twenty passes. The tiny interval
        // lets these fit into the three seconds run below.
        a.enemies.interval = 0.01f;
        w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};
        w.round->StartRoutine(w.spawn->InstantiateEnemy());
        w.Run(3);
        int n = 0;
        for (platform::SceneObject* o : w.world.objects()) {
            if (o->name() != "R0") continue;
            ++n;
            const Vec3 p = o->transform().position();
            EXPECT_LE(std::abs(p.x), c.maxX);
            EXPECT_LE(std::abs(p.z), c.maxZ);
            EXPECT_EQ(p.y, 0);
            EXPECT_EQ(o->transform().eulerAngles().y, 0);
        }
        EXPECT_EQ(n, 20);
    }
}

TEST(Spawn, TheBossWavePlacesItsBossesFromTheFirstFrameAndSetsItsCountAtOnce) {
    EnemiesWorld w;
    MarkerTemplates(w);
    SpawnSO::Amount a;
    a.enemies.academic = 1;
    a.enemies.academicB = 1;
    a.enemies.pregnantB = 2;
    w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};

    Arrivals arrivals(w);
    w.spawn->Boss();
    EXPECT_EQ(Spawn::amountEnemies, 3);
    EXPECT_TRUE(Spawn::boss);
    // Boss is a plain call, not a routine started by the test, so its first placement is visible
    // before any step.
    EXPECT_EQ(arrivals.Next(), "B0") << "the first boss comes inside the call";
    const auto frames = arrivals.Frames(4);
    // The first pass places B0 and B3, and the second places the remaining B3 on the next frame,
    // with no pause between the passes here.
    EXPECT_EQ(frames, (std::vector<std::string>{"B3", "B3", "", ""}));
}

TEST(Spawn, TheBossRoutineEndsWhenAPassPlacesNobody) {
    EnemiesWorld w;
    MarkerTemplates(w);
    SpawnSO::Amount a;
    a.enemies.academic = 1;
    a.enemies.academicB = 1;
    a.enemies.pregnantB = 1;
    w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};
    w.spawn->Boss();
    // The count is now 3 although the record holds two bosses. A routine that waited for its
    // placements to reach this count would go on running, so its end has to depend on a pass that
    // places nobody.
    Spawn::amountEnemies += 1;  // a Pregnant boss adds an enemy while the wave is being placed
    w.Step(3);
    EXPECT_EQ(w.Count("B0") + w.Count("B3"), 2);
    EXPECT_EQ(w.world.routines().runningCount(), 0u);
    EXPECT_EQ(Spawn::amountEnemies, 3);
}

TEST(Spawn, PickupsComeKindByKindWithTheWeaponOnceAfterTheFirstPass) {
    EnemiesWorld w;
    MarkerTemplates(w);
    SpawnSO::Amount a;
    a.enemies.academic = 1;
    a.enemies.academicB = 1;
    a.boost.flamethrower = 2;
    a.boost.heal = 1;
    a.boost.interval = 2;
    a.weapon.weapon = w.AddMarkerTemplate("Weapon");
    w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};

    Arrivals arrivals(w);
    w.round->StartRoutine(w.spawn->InstantiateBoost());
    // Frames 0 to 2 bring the flamethrower, the heal and the weapon, frames 3 to 122 are the 2 s
    // interval, and frame 123 starts the second pass with the remaining flamethrower.
    const auto frames = arrivals.Frames(2 * 60 + 6);
    EXPECT_EQ(frames[0], "P1");
    EXPECT_EQ(frames[1], "P2");
    EXPECT_EQ(frames[2], "Weapon");
    EXPECT_EQ(frames[3], "");
    EXPECT_EQ(frames[3 + 2 * 60 - 1], "") << "the interval";
    EXPECT_EQ(frames[3 + 2 * 60], "P1");
    w.Run(3);
    EXPECT_EQ(w.world.routines().runningCount(), 0u);
    ASSERT_EQ(w.spawn->flamethrowerList.size(), 2u);
    EXPECT_EQ(w.Count("Weapon"), 1);

    // The next level: flamethrowers left lying are cleared before its first wait; others stay.
    w.spawn->flamethrowerList[0]->Destroy();  // this one was taken
    w.Step();
    // Taken before the routine empties the list, so the object's end can still be observed
    // afterwards. At this point one listed pickup is destroyed and the other still lies there, and
    // the clearing has to handle both.
    const platform::Ref<SceneObject> leftOver = w.spawn->flamethrowerList[1];
    w.round->StartRoutine(w.spawn->InstantiateBoost());
    EXPECT_EQ(w.Count("P1"), 0) << "cleared before the routine's first wait";
    EXPECT_EQ(w.spawn->flamethrowerList.size(), 0u);
    w.Step();
    EXPECT_FALSE(leftOver);
    // One step into the new routine only its flamethrower is due, so the single heal and the
    // single weapon counted here are those of the previous level.
    EXPECT_EQ(w.Count("P2"), 1) << "a heal left from the last level stays";
    EXPECT_EQ(w.Count("Weapon"), 1);
}

TEST(Spawn, ALevelWithoutPickupsGetsNoWeaponPickupEither) {
    EnemiesWorld w;
    MarkerTemplates(w);
    SpawnSO::Amount a;
    a.enemies.academic = 1;
    a.enemies.academicB = 1;
    // The weapon is set while the boost counts keep their default of zero, so its absence below
    // comes from the missing pickups.
    a.weapon.weapon = w.AddMarkerTemplate("Weapon");
    w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};
    w.round->StartRoutine(w.spawn->InstantiateBoost());
    w.Run(1);
    EXPECT_EQ(w.Count("Weapon"), 0);
}

TEST(Spawn, ATakenFlamethrowerIsWrittenOffSeventeenSecondsLater) {
    EnemiesWorld w;
    w.spawn->flamethrowerNum = 3;
    // Each call starts its own 17 s delay. The first is due at 17 s and the second, made at 8 s,
    // at 25 s. The checks fall at 16.95 s (still 3), 17.05 s (2) and 25.05 s (1).
    w.spawn->FlamethrowerNum();
    w.Run(8);
    w.spawn->FlamethrowerNum();
    w.Run(8.95f);
    EXPECT_EQ(w.spawn->flamethrowerNum, 3);
    w.Run(0.1f);
    EXPECT_EQ(w.spawn->flamethrowerNum, 2);
    w.Run(8);
    EXPECT_EQ(w.spawn->flamethrowerNum, 1);
}

TEST(Spawn, ALevelWithNoWaveRecordPlacesNothingAndSaysSo) {
    EnemiesWorld w;
    MarkerTemplates(w);
    game::GameManager::Level = 2;  // the list is empty
    platform::LogCapture log;
    w.round->StartRoutine(w.spawn->InstantiateEnemy());
    w.spawn->Boss();
    w.Run(1);
    EXPECT_EQ(w.world.routines().runningCount(), 0u);
    const auto lines = log.Drain();
    // One line comes from the regular routine and one from Boss, so neither start passes silently.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("level 2 has no wave record"), std::string::npos) << lines[0];
}

// The regular wave's last kill starts the boss wave in the same frame; the last boss raises
// the end of the level. The spawner holds the shipped enemies in map 1's order.
TEST(Spawn, KillingTheRegularWaveBringsTheBossesAndKillingThemEndsTheLevel) {
    EnemiesWorld w;
    for (const char* name : {"Enemy_Academic", "Enemy_Operating", "Enemy_Goon", "Enemy_Pregnant", "Enemy_Miner",
                             "Enemy_AcademicImmortal", "Enemy_Viper"})
        w.spawn->_enemies.push_back(w.Shipped(name));
    for (const char* name : {"Boss_1", "Boss_2", "Boss_3", "Boss_4"})
        w.spawn->_enemiesBoss.push_back(w.Shipped(name));
    w.spawn->maxDistanceX = 8;
    w.spawn->maxDistanceZ = 8;
    SpawnSO::Amount a;
    a.enemies.academic = 1;
    a.enemies.goon = 1;
    a.enemies.operatingB = 1;
    a.enemies.interval = 1;
    w.spawn->_enemySpawnSO = {EnemiesWorld::Record(a)};
    int allDead = 0;
    // The lambda captures nothing and reaches the local counter through this static pointer, which
    // is set again on each run of the test.
    static int* counter = nullptr;
    counter = &allDead;
    const game::Action raised = game::Action::Of([] { ++*counter; });
    game::GameManager::AllDeathEnemy.Add(raised);

    w.round->StartRoutine(w.spawn->InstantiateEnemy());
    // Both regular enemies are placed within the first frames, well inside 0.2 s.
    w.Run(0.2f);
    std::vector<game::Enemy*> enemies;
    w.world.FindComponents(enemies);
    ASSERT_EQ(enemies.size(), 2u);
    enemies[0]->DoDamage(100);
    w.Step();
    // One of two enemies is still alive, so the boss wave must not have begun.
    EXPECT_FALSE(Spawn::boss);
    enemies[1]->DoDamage(100);
    w.Step();
    EXPECT_TRUE(Spawn::boss) << "the boss wave began in the frame of the last kill";
    // operatingB is boss position 1, which holds Boss_2 because the list was filled from Boss_1 at
    // position 0.
    EXPECT_EQ(w.Count("Boss_2"), 1) << "an operatingB";
    EXPECT_EQ(Spawn::amountEnemies, 1);
    w.Step();
    // Cleared so that the size checked below counts this search alone.
    enemies.clear();
    w.world.FindComponents(enemies);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_TRUE(enemies[0]->isBoss());
    enemies[0]->DoDamage(1000);
    w.Step();
    // The event is static and outlasts this test, so the action is removed while the counter it
    // points to still exists.
    game::GameManager::AllDeathEnemy.Remove(raised);
    EXPECT_EQ(allDead, 1);
    // Each of the three kills pays its template's gold once, the boss included.
    EXPECT_EQ(game::GameManager::Coin, w.Authored("Enemy_Academic")._floatingValue.gold +
                                           w.Authored("Enemy_Goon")._floatingValue.gold +
                                           w.Authored("Boss_2")._floatingValue.gold);
}
