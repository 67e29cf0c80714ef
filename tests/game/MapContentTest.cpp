#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>

#include "enemies/Spawn.h"
#include "helpers/LevelWorld.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "weapons/Tank.h"
#include "weapons/Turret.h"

using namespace platform;

namespace {

constexpr int kLevels = 15;

// The three maps as the runner builds them: the arena, the spawner with a record a level, a
// turret for each building, the tank's two points, and a placement rectangle that lies on the
// floor, inside the walls and inside the scene's bounds.
TEST(MapContent, EveryMapLoadsItsArenaTurretsAndFifteenLevels) {
    testhelpers::LevelWorld level;
    level.LoadContent();
    for (int map = 1; map <= 3; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        ASSERT_NO_THROW(level.LoadScene(map));
        World& world = level.world;
        SceneObject* floor = world.Find("Floor");
        ASSERT_NE(floor, nullptr);
        const Bounds ground = floor->GetComponent<Collider>()->bounds();
        EXPECT_TRUE(world.bounds().Contains(ground.min) && world.bounds().Contains(ground.max));

        auto* spawn = world.FindComponent<game::Spawn>();
        ASSERT_NE(spawn, nullptr);
        ASSERT_EQ(spawn->_enemySpawnSO.size(), static_cast<size_t>(kLevels));
        for (int l = 0; l < kLevels; ++l)
            EXPECT_EQ(spawn->_enemySpawnSO[l].name, "Map" + std::to_string(map) + "_Level" + std::to_string(l + 1));
        EXPECT_GT(spawn->maxDistanceX, 0);
        EXPECT_GT(spawn->maxDistanceZ, 0);
        // A metre in from the walls, so nothing is placed against one.
        EXPECT_LE(spawn->maxDistanceX + 1, ground.max.x);
        EXPECT_LE(spawn->maxDistanceZ + 1, ground.max.z);
        EXPECT_GT(spawn->maxLiveEnemies, 0);

        std::vector<game::Turret*> turrets;
        world.FindComponents(turrets);
        std::array<int, 5> byId{};
        for (game::Turret* t : turrets)
            if (t->_id >= 1 && t->_id <= 4) ++byId[static_cast<size_t>(t->_id)];
        EXPECT_EQ(byId, (std::array<int, 5>{0, 1, 1, 1, 1})) << "one turret for each building";
        auto* tank = world.FindComponent<game::Tank>();
        ASSERT_NE(tank, nullptr);
        ASSERT_EQ(tank->_pointTargetMove.size(), 2u);
        for (const auto& point : tank->_pointTargetMove) {
            ASSERT_TRUE(point);
            EXPECT_LT(std::abs(point->position().x), ground.max.x - 1);
            EXPECT_LT(std::abs(point->position().z), ground.max.z - 1);
        }
        SceneObject* hero = world.Find("Hero");
        ASSERT_NE(hero, nullptr);
        EXPECT_LT(hero->transform().position().Length(), 0.5f) << "the hero starts in the middle";
    }
}

struct Level {
    std::array<int32_t, 7> regular;
    std::array<int32_t, 4> bosses;
    float interval;
    int32_t pickups;
};

std::vector<Level> LevelsOf(const data::Content& content, int map) {
    std::vector<Level> levels;
    const std::string prefix = "Map" + std::to_string(map) + "_Level";
    for (int l = 1; l <= kLevels; ++l)
        for (const auto& r : content.RecordsOf<game::SpawnSO>())
            if (r->name == prefix + std::to_string(l)) {
                const auto& a = r->amount();
                levels.push_back({a.enemies.Type(), a.enemies.TypeOfBoss(), a.enemies.interval, a.boost.Amount()});
            }
    return levels;
}

int32_t Sum(const std::array<int32_t, 7>& a) { return std::accumulate(a.begin(), a.end(), 0); }

// The designed curve: every kind's count only grows from a level to the next, so each level is
// larger than the one before; the pace quickens or holds; no two levels running end on the same
// bosses; new kinds arrive at most two a level, and on map 1 as a handful, so the player meets
// each one before it crowds in. Map 1 opens with a few dozen, map 3 closes with several hundred.
TEST(MapContent, TheWavesGrowLevelByLevelAndTheKindsArriveOneOrTwoAtATime) {
    testhelpers::LevelWorld level;
    level.LoadContent();
    std::array<int32_t, 4> totals{};  // first and last level of maps 1 and 3
    for (int map = 1; map <= 3; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        const std::vector<Level> levels = LevelsOf(level.content, map);
        ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels));
        std::array<bool, 7> met{};
        for (int l = 0; l < kLevels; ++l) {
            SCOPED_TRACE("level " + std::to_string(l + 1));
            const Level& now = levels[l];
            EXPECT_GT(Sum(now.regular), 0);
            EXPECT_GT(std::accumulate(now.bosses.begin(), now.bosses.end(), 0), 0);
            EXPECT_GT(now.pickups, 0) << "every level hands out pickups";
            int arrivals = 0;
            for (size_t k = 0; k < 7; ++k) {
                if (now.regular[k] == 0 || met[k]) continue;
                met[k] = true;
                ++arrivals;
                if (map == 1 && l > 0) {
                    EXPECT_LE(now.regular[k], 10) << "kind " << k << " arrives as a handful";
                }
            }
            EXPECT_LE(arrivals, 2);
            if (l == 0) continue;
            const Level& before = levels[l - 1];
            for (size_t k = 0; k < 7; ++k) EXPECT_GE(now.regular[k], before.regular[k]) << "kind " << k;
            EXPECT_GT(Sum(now.regular), Sum(before.regular));
            EXPECT_LE(now.interval, before.interval);
            EXPECT_NE(now.bosses, before.bosses) << "the same bosses two levels running";
        }
        EXPECT_TRUE(std::all_of(met.begin(), met.end(), [](bool m) { return m; })) << "every kind is met";
        if (map == 1) totals[0] = Sum(levels.front().regular), totals[1] = Sum(levels.back().regular);
        if (map == 3) totals[2] = Sum(levels.front().regular), totals[3] = Sum(levels.back().regular);
    }
    EXPECT_GE(totals[0], 20);
    EXPECT_LE(totals[0], 40);
    EXPECT_GE(totals[3], 300);
}

}  // namespace
