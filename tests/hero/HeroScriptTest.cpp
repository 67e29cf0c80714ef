// Whole levels of map 1 played by the real executable through console scripts of
// tests/hero/scripts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<json> Play(const std::string& script) {
    const fs::path folder = fs::temp_directory_path() / ("arena-hero-" + script + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path source = fs::path(__FILE__).parent_path() / "scripts" / script;
    const fs::path out = folder / "stdout.txt";
    const std::string command = std::string("'") + ARENA_BINARY + "' --headless --scene 1 --seed 1 --script '" +
                                source.string() + "' --data-dir '" + (folder / "data").string() + "' </dev/null >'" +
                                out.string() + "' 2>'" + (folder / "stderr.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<json> answers;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) answers.push_back(json::parse(line));
    fs::remove_all(folder);
    return answers;
}

json Value(const json& v) { return {{"ok", true}, {"value", v}}; }

void ExpectAllOk(const std::vector<json>& answers) {
    for (const auto& a : answers) EXPECT_TRUE(a.value("ok", false)) << a;
}

TEST(HeroScript, TheHerosOwnFireWinsTheFirstLevelWhileTheStickOnlySteers) {
    const auto a = Play("won_by_shooting.txt");
    ASSERT_EQ(a.size(), 27u);
    ExpectAllOk(a);
    EXPECT_EQ(a[1], Value(true)) << "the round plays";
    EXPECT_EQ(a[3], Value("Pistol")) << "the stored curWeapon 0";
    EXPECT_GT(a[4]["value"].get<int>(), 0) << "pooled pistol bullets";
    EXPECT_LT(a[7]["value"]["position"][0].get<double>(), -5.0) << "the stick moved the hero towards -x";
    EXPECT_EQ(a[16], Value(true)) << "the boss wave came";
    EXPECT_EQ(a[21], Value(false)) << "the round is over";
    EXPECT_EQ(a[22]["value"]["active"], true) << "the won panel";
    EXPECT_GT(a[23]["value"].get<int>(), 0) << "the kills paid";
    EXPECT_GT(a[24]["value"].get<double>(), 0.0) << "the hero lived";
}

TEST(HeroScript, APregnantsOffspringGrowTheWaveAndMustDieBeforeTheBossWave) {
    const auto a = Play("pregnant_offspring.txt");
    ASSERT_EQ(a.size(), 23u);
    ExpectAllOk(a);
    EXPECT_EQ(a[5], Value(2)) << "the regular wave of the second level";
    EXPECT_EQ(a[7], Value(3)) << "one offspring added";
    EXPECT_EQ(a[8], Value(3));
    EXPECT_EQ(a[9], Value(false));
    EXPECT_EQ(a[13], Value(1)) << "the two placed enemies are dead, the offspring lives";
    EXPECT_EQ(a[14], Value(false)) << "no boss wave yet";
    EXPECT_EQ(a[16], Value("2 / 3"));
    EXPECT_EQ(a[19], Value(true)) << "the offspring's death starts the boss wave";
    EXPECT_EQ(a[20], Value(1)) << "the boss wave's size";
    EXPECT_EQ(a[21], Value(1)) << "the one boss";
}

}  // namespace
