/*
 * Runs the built game as a separate headless process, feeds it a script file and checks the JSON
 * answers it prints, one per line. Start does the running and returns the answers in order, and
 * the tests pick them out by index, so a script and its test must change together. Progress passes
 * between starts only through the data folder: starts that share a folder act as restarts of one
 * installation, while a new temporary folder acts as a fresh one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"
#include "helpers/TempFolder.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Builds the answer expected for a plain value. JSON types count in the comparison, so the number
// 500 and the text "500" are different answers.
constexpr auto Value = &testhelpers::ConsoleScript::Value;

// One start of the game on its default scene, the home screen, with the data folder `data`.
std::vector<json> Start(const fs::path& data, const std::string& script) {
    // The scripts are found next to this source file, so the path compiled in must still be valid
    // when the test runs.
    const fs::path path = fs::path(__FILE__).parent_path() / "scripts" / script;
    // The output goes beside the data folder, not into it, so the game finds nothing there but its
    // own files.
    const fs::path out = data.parent_path() / (script + ".out");
    // The fixed seed keeps runs repeatable, and stderr is dropped so that log lines cannot mix
    // with the JSON. The paths stand in single quotes and so must not contain one. The call waits
    // for the game to exit, so its files are written before the next start reads them.
    const std::string command = std::string("'") + ARENA_BINARY + "' --headless --seed 1 --script '" + path.string() +
                                "' --data-dir '" + data.string() + "' </dev/null >'" + out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<json> answers;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) answers.push_back(json::parse(line));
    // An answer without an "ok" field counts as a failure.
    for (const json& a : answers) EXPECT_TRUE(a.value("ok", false)) << script << ": " << a;
    return answers;
}

TEST(HomeScript, AFirstStartWipesAndShowsTheGuideAndTheStartAfterItKeepsEverything) {
    const testhelpers::TempFolder folder("home-script");
    const fs::path data = folder / "data";
    // This start leaves the guide unfinished, so the next one still counts as a first start and
    // has something to wipe.
    Start(data, "home_unfinished_start.txt");

    const auto first = Start(data, "home_first_start.txt");
    // The size is asserted before indexing, because a short answer list would be read past its
    // end.
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(first[0], Value(false)) << "wiped";
    EXPECT_EQ(first[1], Value(500));
    EXPECT_EQ(first[2], Value("500"));
    EXPECT_EQ(first[3]["value"]["active"], true) << "the guide";
    EXPECT_EQ(first[4], Value(true));
    EXPECT_EQ(first[7]["value"]["active"], false) << "the guide closed";
    EXPECT_EQ(first[8], Value(1));
    EXPECT_EQ(first[13], Value(false)) << "sound switched off";

    const auto second = Start(data, "home_second_start.txt");
    ASSERT_EQ(second.size(), 12u);
    EXPECT_EQ(second[0]["value"]["active"], false) << "no guide";
    EXPECT_EQ(second[1], Value(1));
    EXPECT_EQ(second[2], Value(500));
    EXPECT_EQ(second[3], Value(false));
    EXPECT_EQ(second[4], Value(1));
    EXPECT_EQ(second[6]["value"]["active"], false) << "map 2 unlocked by the kept \"Map\"";
    EXPECT_EQ(second[10], Value(1)) << "map 1 started";
    EXPECT_EQ(second[11], Value(1));
}

TEST(HomeScript, HeroOneBoughtWithExactlyItsPriceLeavesNoGoldAndIsStillOwnedAndEquippedAfterARestart) {
    const testhelpers::TempFolder folder("home-script-shop");
    const fs::path data = folder / "data";
    const auto bought = Start(data, "shop_buy_exact_price.txt");
    ASSERT_EQ(bought.size(), 11u);
    EXPECT_EQ(bought[5], Value(0));
    EXPECT_EQ(bought[6], Value("0")) << "the balance on screen";
    EXPECT_EQ(bought[7], Value(1));
    EXPECT_EQ(bought[8]["value"]["active"], false) << "the buy control gives way to the equip control";
    EXPECT_EQ(bought[10], Value(1));

    // The same folder with a new process: ownership and equipment can only come from the disk.
    const auto restarted = Start(data, "shop_after_restart.txt");
    ASSERT_EQ(restarted.size(), 8u);
    EXPECT_EQ(restarted[0], Value(0));
    EXPECT_EQ(restarted[1], Value("0"));
    EXPECT_EQ(restarted[2], Value(1)) << "still owned";
    EXPECT_EQ(restarted[3], Value(1)) << "still equipped";
    EXPECT_EQ(restarted[6]["value"]["active"], false) << "nothing to buy again";
    EXPECT_EQ(restarted[7]["value"]["active"], true);
}

TEST(HomeScript, TheWholeUpgradePathCosts29000AndEndsFullyLevelled) {
    const testhelpers::TempFolder folder("home-script-upgrade");
    const auto a = Start(folder / "data", "upgrade_whole_path.txt");
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(a[24], Value(0)) << "29,000 spent to the last gold";
    EXPECT_EQ(a[25], Value(20));
    EXPECT_EQ(a[26], Value("已满级"));
    EXPECT_EQ(a[29], Value(0)) << "the last level buys nothing more";
}

TEST(HomeScript, ARestartAfterALostRoundBanksTheRunsGoldAndShowsTheHomeScreenAtLevelZero) {
    const testhelpers::TempFolder folder("home-script-restart");
    const auto a = Start(folder / "data", "restart_banks_run_gold.txt");
    // The gold is read both from the game and from the store further down: 500 + 75 = 575, where
    // banking the run twice would give 650.
    ASSERT_EQ(a.size(), 22u);
    EXPECT_EQ(a[2], Value(500));
    EXPECT_EQ(a[14], Value(0)) << "home";
    EXPECT_EQ(a[16], Value(0)) << "and it stays there";
    EXPECT_EQ(a[17], Value(0)) << "GameManager.Level";
    EXPECT_EQ(a[18], Value(575)) << "500 and the run's 75, banked once";
    EXPECT_EQ(a[19], Value(575)) << "stored";
    EXPECT_EQ(a[20]["value"]["active"], true);
    EXPECT_EQ(a[21], Value("575")) << "the balance on screen";
}

TEST(HomeScript, ThePausePopUpLeadsToTheSettingsWhichGiveTimeBackWhenClosed) {
    const testhelpers::TempFolder folder("home-script-pause");
    const auto a = Start(folder / "data", "pause_settings.txt");
    ASSERT_EQ(a.size(), 14u);
    EXPECT_EQ(a[4], Value(true));
    EXPECT_EQ(a[6], Value(0.0));
    EXPECT_EQ(a[8]["value"]["active"], false) << "the pause pop-up gives way";
    EXPECT_EQ(a[9]["value"]["active"], true) << "to the settings";
    // Swapping one pop-up for the other must not restart time in between; only closing the
    // settings brings the scale from 0 back to 1.
    EXPECT_EQ(a[10], Value(0.0)) << "time still stands";
    EXPECT_EQ(a[12]["value"]["active"], false);
    EXPECT_EQ(a[13], Value(1.0)) << "closed, the round plays on";
}

}  // namespace
