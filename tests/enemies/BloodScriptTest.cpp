// The blood pools on map 1, seen through the real executable's console.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"

TEST(BloodScript, AKindWithoutBloodShowsItsFixedLineInTheConsolesLog) {
    const auto a = testhelpers::ConsoleScript::Play(std::filesystem::path(__FILE__).parent_path() / "scripts" /
                                                    "miner_dies_without_blood.txt");
    // The answers below are picked by position, so a command added to the script shifts them and
    // changes this count.
    ASSERT_EQ(a.size(), 7u);
    // An answer without "ok" counts as failed.
    EXPECT_TRUE(a[3].value("ok", false)) << a[3];
    EXPECT_EQ(a[5], testhelpers::ConsoleScript::Value(nlohmann::json::array({"[info] DefaultInstantiateBlood"})));
}
