/*
 * Plays text scripts through the game's console and compares the JSON answers, one per command,
 * with what a round should report. Each test first fixes the number of answers, then checks chosen
 * ones by position, so a command added to or removed from a script shifts the numbers here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"

using nlohmann::json;

namespace {

// Built from the path this source was compiled under, so the scripts are read from the source
// tree, which has to be present when the tests run.
std::filesystem::path Script(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "scripts" / name;
}

std::vector<json> Play(const std::string& script) { return testhelpers::ConsoleScript::Play(Script(script)); }

// A first level of four placed in two passes and one boss, so that a script can kill the wave
// enemy by enemy and count the tally.
std::vector<json> PlayOnFourEnemies(const std::string& script) {
    return testhelpers::ConsoleScript::Play(
        Script(script),
        json{{"Map1_Level1", {{"academic", 2}, {"operating", 1}, {"academicImmortal", 1}, {"academicB", 1}, {"interval", 2}}}});
}

constexpr auto Value = &testhelpers::ConsoleScript::Value;

struct Expect {
    size_t line;  // 1-based answer number
    json answer;
};

// An answer that is not ok fails the test even when no expectation names it. The ASSERT leaves
// only this function, so the caller carries on with its own checks.
void Check(const std::vector<json>& answers, std::initializer_list<Expect> expected) {
    for (const auto& e : answers) EXPECT_TRUE(e.value("ok", false)) << e;
    for (const Expect& e : expected) {
        ASSERT_LE(e.line, answers.size());
        EXPECT_EQ(answers[e.line - 1], e.answer) << "answer " << e.line;
    }
}

TEST(RoundScript, AWholeRoundIsPlayedThroughTheConsoleToTheWonPanel) {
    const auto a = PlayOnFourEnemies("round_won.txt");
    ASSERT_EQ(a.size(), 33u);
    Check(a, {{3, Value("第 1 波")}, {4, Value(false)}, {7, Value(true)},
              {9, Value(4)}, {10, Value(4)}, {11, Value("0 / 4")},           // the ordinary wave
              {20, Value(true)}, {21, Value(1)}, {22, Value("0 / 1")},        // the boss wave
              {24, Value(1)}, {27, Value(false)}, {32, Value("4")}});         // won, the tally
    // Direct indexing counts from 0, unlike Check: a[4] is answer 5 and a[27] is answer 28.
    EXPECT_EQ(a[4]["value"]["active"], true) << "the tap-to-start overlay";
    EXPECT_EQ(a[27]["value"]["active"], true) << "the won panel";
    // What the kills pay is not fixed, so the sum is taken from answer 30 and the panel's label in
    // answer 29 must show the same number.
    const int coin = a[29]["value"].get<int>();
    EXPECT_GT(coin, 0) << "the kills paid";
    EXPECT_EQ(a[28], Value("已累计\n" + std::to_string(coin) + "金币"));
}

TEST(RoundScript, TheHerosDeathShowsTheLostPanelAndKillsTheFieldWithoutPaying) {
    const auto a = PlayOnFourEnemies("round_lost.txt");
    ASSERT_EQ(a.size(), 20u);
    Check(a, {{5, Value(4)}, {8, Value(false)}, {10, Value(0)}, {11, Value(0)}, {19, Value("0")}});
    EXPECT_EQ(a[12]["value"]["active"], false) << "0.9 s: not yet";
    EXPECT_EQ(a[14]["value"]["active"], true) << "1.1 s: the lost panel";
    EXPECT_EQ(a[15]["value"]["active"], false) << "1.1 s: no restart button yet";
    EXPECT_EQ(a[17]["value"]["active"], true) << "1.6 s: the restart button";
}

TEST(RoundScript, ThreeNextMapPurchasesLoadScenesTwoThreeAndOneAtRisingPrices) {
    const auto a = Play("next_maps.txt");
    ASSERT_EQ(a.size(), 31u);
    // The balances follow from the prices: 4500 is left after 500, 4500 - 1200 = 3300, and 3300 -
    // 1900 = 1400. The third purchase wraps round to scene 1.
    Check(a, {{6, Value(4500)}, {7, Value("1200")}, {9, Value(1)}, {11, Value(2)},   // 500, after 1 s
              {17, Value(3300)}, {18, Value("1900")}, {20, Value(3)},                 // 1200
              {26, Value(1400)}, {27, Value("2600")}, {29, Value(1)}, {30, Value(1)}});  // 1900
}

TEST(RoundScript, TheTripledNextLevelChangesNothingWithoutAVideoAndBanksOneHundredTwentyWithOne) {
    const auto a = Play("triple_next.txt");
    ASSERT_EQ(a.size(), 23u);
    // Answers 9 to 11 show 100 banked, 40 from the run and level 0 untouched. Once the video pays,
    // 100 + 3 * 40 = 220 is banked and the run is back at 0.
    Check(a, {{8, Value("暂无广告")}, {9, Value(100)}, {10, Value(40)}, {11, Value(0)},
              {16, Value(220)}, {17, Value(0)}, {18, Value("第 2 波")}, {20, Value(true)}});
    EXPECT_EQ(a[11]["value"]["active"], true) << "no video: the won panel stays";
    EXPECT_EQ(a[18]["value"]["active"], false) << "paid: the next round plays";
    EXPECT_GT(a[21]["value"].get<int>(), 0) << "the spawner started again";
}

}  // namespace
