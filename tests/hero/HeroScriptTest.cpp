// Whole levels of map 1 played by the real executable through console scripts of
// tests/hero/scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"

using nlohmann::json;

namespace {

// Finds the script beside this source file. The tests read the answers by position, so adding or
// removing a command means updating their indices and expected sizes.
std::vector<json> Play(const std::string& script) {
    return testhelpers::ConsoleScript::Play(std::filesystem::path(__FILE__).parent_path() / "scripts" / script);
}

// A pointer to the helper's static function, which lets the tests write Value(true) for a whole
// expected answer.
constexpr auto Value = &testhelpers::ConsoleScript::Value;

void ExpectAllOk(const std::vector<json>& answers) {
    // An answer without an "ok" field counts as failed, and the answer itself is printed.
    for (const auto& a : answers) EXPECT_TRUE(a.value("ok", false)) << a;
}

double RecordDamage(const std::string& weapon) {
    std::ifstream in(std::filesystem::path(ARENA_TEST_ASSETS) / "records" / "Weapons.json");
    const json file = json::parse(in);
    // Takes the damage from the record file at run time, so the expected loss follows the data
    // when it is retuned. An unknown name fails the test and yields 0, but the test runs on.
    for (const json& r : file.at("records"))
        if (r.at("name") == weapon) return r.at("damage").get<double>();
    ADD_FAILURE() << "no weapon record " << weapon;
    return 0;
}

TEST(HeroScript, TheHerosOwnFireWinsTheFirstLevelWhileTheStickOnlySteers) {
    const auto a = Play("won_by_shooting.txt");
    // Must stop the test on a mismatch, since indexing past the end of a vector is undefined.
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
    // Map 1's second level as a fixture of one Academic and one Pregnant, one boss after them.
    const auto a = testhelpers::ConsoleScript::Play(
        std::filesystem::path(__FILE__).parent_path() / "scripts" / "pregnant_offspring.txt",
        json{{"Map1_Level2", {{"academic", 1}, {"pregnant", 1}, {"operatingB", 1}, {"interval", 2}}}});
    // The numbers to follow: two placed enemies plus one offspring make a wave of 3. With two dead
    // the progress reads "2 / 3" and no boss has come; the third death starts the boss wave.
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

TEST(HeroScript, AnEnemyShotHurtsTheHeroThroughItsContactVolumeAndTheHerosOwnBulletsDoNot) {
    const auto a = Play("contact_volume.txt");
    ASSERT_EQ(a.size(), 20u);
    ExpectAllOk(a);
    const double full = a[3]["value"].get<double>();
    // Measured against the health read before the shot, so the check needs no fixed maximum and
    // allows exactly one hit.
    EXPECT_DOUBLE_EQ(a[6]["value"].get<double>(), full - RecordDamage("OperatingBullet")) << "one Operating shot";
    EXPECT_EQ(a[9], Value(0)) << "the Operating is gone before the hero fires";
    EXPECT_EQ(a[13], Value(0)) << "the hero's pistol killed the Academic";
    // Compares with the answer taken after the enemy's shot, not with full health, so only harm
    // from the hero's own bullets would make the two differ.
    EXPECT_EQ(a[14], a[6]) << "and left the hero's health alone";
    EXPECT_EQ(a[17], Value(0)) << "the weapon pickup is taken";
    EXPECT_EQ(a[18], Value("Plasma")) << "and its weapon equipped";
}

}  // namespace
