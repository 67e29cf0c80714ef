// The bot as a player would meet it: the real executable, headless, from the home screen.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autoplay/ShopRule.h"
#include "app/autoplay/Steering.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the executable through the shell with a data folder of its own and returns its standard
// output, one parsed JSON value per line. Standard error is dropped, so only the program's JSON
// lines reach the parser.
std::vector<json> RunArena(const std::string& arguments) {
    const fs::path data = fs::temp_directory_path() / ("arena-autoplay-" + std::to_string(getpid()));
    // Removed before the run as well as after it: the name depends only on the process id, so two
    // calls in one test share the path and each must start without saved data.
    fs::remove_all(data);
    const std::string command = std::string(ARENA_BINARY) + " --headless --autoplay --data-dir " + data.string() +
                                " " + arguments + " 2>/dev/null </dev/null";
    std::vector<json> lines;
    if (FILE* p = popen(command.c_str(), "r")) {
        // A line has to fit in 4095 characters to be parsed whole. With exceptions turned off,
        // text that is not JSON becomes a discarded value, and the checks in the tests then fail
        // on it.
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, p)) lines.push_back(json::parse(buffer, nullptr, false));
        // The output has been read to its end by now, so the child cannot block on a full pipe
        // while pclose waits for it. If popen itself fails, the list stays empty and the callers'
        // size checks report it.
        EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    }
    fs::remove_all(data);
    return lines;
}

TEST(Autoplay, PlaysMapOneFromTheHomeScreenAndChoosesOnTheFinishPanel) {
    // Home screen, guide, the play button, the tap to start, a round played to its panel.
    const std::vector<json> lines = RunArena("--seed 7 --rounds 2 --frames 30000");
    // Fatal, because back() on an empty list is undefined.
    ASSERT_GE(lines.size(), 2u);
    const json& last = lines.back();
    ASSERT_TRUE(last.contains("autoplay")) << last.dump();
    EXPECT_EQ(last["autoplay"]["rounds"], 2);
    EXPECT_LT(last["autoplay"]["frames"].get<int>(), 30000) << "the rounds ended before the cap";
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const json& round = lines[i];
        EXPECT_EQ(round["map"], 1) << round.dump();
        EXPECT_EQ(round["level"], static_cast<int>(i) + 1) << round.dump();
        EXPECT_GT(round["kills"].get<int>(), 0) << round.dump();
        EXPECT_GT(round["seconds"].get<double>(), 0) << round.dump();
        const std::string expected = round["won"].get<bool>() ? "nextButton" : "buttonRestart";
        EXPECT_EQ(round["choice"], expected) << round.dump();
    }
}

TEST(Autoplay, SameSeedPlaysTheSameRounds) {
    // The two runs go one after the other, which matters as they use the same data folder.
    const auto a = RunArena("--seed 3 --rounds 1"), b = RunArena("--seed 3 --rounds 1");
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.front(), b.front());
}

TEST(Steering, KeepsAwayFromTheHordeWallsAndBlasts) {
    using app::Steering;
    using app::SteeringScene;
    struct Case {
        const char* what;
        SteeringScene scene;
        platform::Vec2 away;  // the heading must point this way (positive dot product)
    };
    const SteeringScene::Box eastWall{{10, -20}, {11, 20}};
    const Case cases[] = {
        {"an enemy to the east", {.hero = {0, 0}, .enemies = {{{2, 0}, 0.5f, 1}}}, {-1, 0}},
        {"a wall close to the east", {.hero = {9.5f, 0}, .obstacles = {eastWall}}, {-1, 0}},
        {"a poison cloud to the north", {.hero = {0, 0}, .hazards = {{{0, 1}, 2.5f, 1}}}, {0, -1}},
        {"a pickup to the west, nothing near", {.hero = {0, 0}, .hasGoal = true, .goal = {-8, 0}}, {-1, 0}},
    };
    for (const Case& c : cases) {
        const app::SteeringChoice choice = Steering::Choose(c.scene, {}, 1);
        // A heading of (-1, 0) against an away of (-1, 0) gives 1 and passes; a sideways (0, 1) or
        // standing still gives 0 and fails.
        EXPECT_GT(choice.heading.x * c.away.x + choice.heading.y * c.away.y, 0.3f) << c.what;
    }
}

TEST(Steering, LeavesAPickupAloneWhileAnEnemyIsClose) {
    // Enemy and pickup lie on the same side, so the sign of x alone tells which of them won.
    app::SteeringScene scene{.hero = {0, 0}, .enemies = {{{-2, 0}, 0.5f, 1}}, .hasGoal = true, .goal = {-6, 0}};
    EXPECT_GT(app::Steering::Choose(scene, {}, 1).heading.x, 0.0f) << "ran towards the enemy for the pickup";
}

TEST(ShopRule, BuysHeroLevelsFirstThenBuildingsWeaponsAndHeroesCheapestFirst) {
    using K = app::ShopRule::Kind;
    // Listed out of order in both kind and price, so taking the first affordable offer would fail.
    const std::vector<app::ShopRule::Offer> offers = {
        {K::Hero, 1500, "hero1Buy"}, {K::Weapon, 1200, "weapon1Buy"}, {K::Building, 600, "architecture2Buy"},
        {K::Building, 300, "architecture1Buy"}, {K::HeroLevel, 700, "upgradeButton"}};
    struct Case {
        int gold;
        const char* expected;  // nullptr: nothing affordable
    };
    // With 650 both buildings are affordable and the one at 300 wins; with 700 the hero level wins
    // although both buildings cost less.
    for (const Case c : {Case{200, nullptr}, Case{300, "architecture1Buy"}, Case{650, "architecture1Buy"},
                         Case{700, "upgradeButton"}, Case{5000, "upgradeButton"}}) {
        const auto pick = app::ShopRule::Pick(offers, c.gold);
        if (!c.expected) {
            EXPECT_FALSE(pick) << c.gold;
            continue;
        }
        ASSERT_TRUE(pick) << c.gold;
        // The pick is an index into offers, not the offer itself.
        EXPECT_EQ(offers[*pick].control, c.expected) << c.gold;
    }
}

}  // namespace
