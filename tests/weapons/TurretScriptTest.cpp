// A turret ride on map 1 played by the real executable: locked, bought, boarded, left.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"

using nlohmann::json;

namespace {

// Answers are read by position, so adding or removing an answer in the script shifts every index
// below.
TEST(TurretScript, ALockedTurretShowsTheTipAndABoughtOneIsRiddenAndLeftWithinThreeUnits) {
    const std::vector<json> a =
        testhelpers::ConsoleScript::Play(std::filesystem::path(__FILE__).parent_path() / "scripts" / "turret_ride.txt");
    // Asserted, not just expected, because the fixed indices up to 24 would otherwise run past the
    // end of a shorter answer list.
    ASSERT_EQ(a.size(), 26u);
    // An answer without an "ok" key counts as failed.
    for (const auto& answer : a) EXPECT_TRUE(answer.value("ok", false)) << answer;
    EXPECT_EQ(a[6], testhelpers::ConsoleScript::Value("未解锁"));
    EXPECT_TRUE(a[7]["value"]["active"].get<bool>()) << "the tip banner shows";
    EXPECT_EQ(a[8], testhelpers::ConsoleScript::Value("Hero")) << "locked: still on foot";
    EXPECT_FALSE(a[17]["value"]["active"].get<bool>()) << "aboard, the hero is hidden";
    EXPECT_EQ(a[18], testhelpers::ConsoleScript::Value(false)) << "no fire in the first 1.7 s";
    EXPECT_EQ(a[20], testhelpers::ConsoleScript::Value(true));
    const json& hero = a[22]["value"];
    const json& turret = a[23]["value"];
    EXPECT_TRUE(hero["active"].get<bool>()) << "off again after 9.7 s";
    // Only x and z are checked. The hero is put down a whole number of units from the turret,
    // between -3 and 2 on each axis: an offset of -2 passes, 1.5 doesn't.
    for (int axis : {0, 2}) {
        const double off = hero["position"][axis].get<double>() - turret["position"][axis].get<double>();
        EXPECT_GE(off, -3) << axis;
        EXPECT_LE(off, 2) << axis;
        EXPECT_EQ(off, std::round(off)) << axis;
    }
    EXPECT_EQ(a[24], testhelpers::ConsoleScript::Value(false));
}

}  // namespace
