#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"

using nlohmann::json;

namespace {

std::vector<json> Play(const std::string& script) {
    return testhelpers::ConsoleScript::Play(std::filesystem::path(__FILE__).parent_path() / "scripts" / script);
}

constexpr auto Value = &testhelpers::ConsoleScript::Value;

struct Expect {
    size_t line;  // 1-based answer number
    json answer;
};

void Check(const std::vector<json>& answers, std::initializer_list<Expect> expected) {
    for (const auto& e : answers) EXPECT_TRUE(e.value("ok", false)) << e;
    for (const Expect& e : expected) {
        ASSERT_LE(e.line, answers.size());
        EXPECT_EQ(answers[e.line - 1], e.answer) << "answer " << e.line;
    }
}

TEST(RoundScript, AWholeRoundIsPlayedThroughTheConsoleToTheWonPanel) {
    const auto a = Play("round_won.txt");
    ASSERT_EQ(a.size(), 35u);
    Check(a, {{5, Value("第 1 波")}, {6, Value(false)}, {9, Value(true)},
              {11, Value(4)}, {12, Value(4)}, {13, Value("0 / 4")},           // the ordinary wave
              {22, Value(true)}, {23, Value(1)}, {24, Value("0 / 1")},        // the boss wave
              {26, Value(1)}, {29, Value(false)}, {34, Value("4")}});         // won, the tally
    EXPECT_EQ(a[6]["value"]["active"], true) << "the tap-to-start overlay";
    EXPECT_EQ(a[29]["value"]["active"], true) << "the won panel";
    const int coin = a[31]["value"].get<int>();
    EXPECT_GT(coin, 0) << "the kills paid";
    EXPECT_EQ(a[30], Value("已累计\n" + std::to_string(coin) + "金币"));
}

TEST(RoundScript, TheHerosDeathShowsTheLostPanelAndKillsTheFieldWithoutPaying) {
    const auto a = Play("round_lost.txt");
    ASSERT_EQ(a.size(), 22u);
    Check(a, {{7, Value(4)}, {10, Value(false)}, {12, Value(0)}, {13, Value(0)}, {21, Value("0")}});
    EXPECT_EQ(a[14]["value"]["active"], false) << "0.9 s: not yet";
    EXPECT_EQ(a[16]["value"]["active"], true) << "1.1 s: the lost panel";
    EXPECT_EQ(a[17]["value"]["active"], false) << "1.1 s: no restart button yet";
    EXPECT_EQ(a[19]["value"]["active"], true) << "1.6 s: the restart button";
}

TEST(RoundScript, ThreeNextMapPurchasesLoadScenesTwoThreeAndOneAtRisingPrices) {
    const auto a = Play("next_maps.txt");
    ASSERT_EQ(a.size(), 33u);
    Check(a, {{8, Value(4500)}, {9, Value("1200")}, {11, Value(1)}, {13, Value(2)},   // 500, after 1 s
              {19, Value(3300)}, {20, Value("1900")}, {22, Value(3)},                 // 1200
              {28, Value(1400)}, {29, Value("2600")}, {31, Value(1)}, {32, Value(1)}});  // 1900
}

TEST(RoundScript, TheTripledNextLevelChangesNothingWithoutAVideoAndBanksOneHundredTwentyWithOne) {
    const auto a = Play("triple_next.txt");
    ASSERT_EQ(a.size(), 25u);
    Check(a, {{10, Value("暂无广告")}, {11, Value(100)}, {12, Value(40)}, {13, Value(0)},
              {18, Value(220)}, {19, Value(0)}, {20, Value("第 2 波")}, {22, Value(true)}});
    EXPECT_EQ(a[13]["value"]["active"], true) << "no video: the won panel stays";
    EXPECT_EQ(a[20]["value"]["active"], false) << "paid: the next round plays";
    EXPECT_GT(a[23]["value"].get<int>(), 0) << "the spawner started again";
}

}  // namespace
