/*
 * Plays the advert script through the console and checks the answers by position, so a command
 * added to or taken out of adverts.txt shifts the indexes after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"

using nlohmann::json;

namespace {

constexpr auto Value = &testhelpers::ConsoleScript::Value;

TEST(AdvertScript, NoVideoShowsTheTipAndTwoVideosInARowPayOnceThroughTheConsole) {
    // Found beside this source file, so the sources must be present at their compiled path when
    // the test runs.
    const auto a = testhelpers::ConsoleScript::Play(std::filesystem::path(__FILE__).parent_path() / "scripts" /
                                                     "adverts.txt");
    ASSERT_EQ(a.size(), 19u);
    // An answer without an ok field counts as failed.
    for (const auto& answer : a) EXPECT_TRUE(answer.value("ok", false)) << answer;
    EXPECT_EQ(a[3], Value("暂无广告"));
    EXPECT_EQ(a[4]["value"]["active"], true) << "the tip banner";
    EXPECT_EQ(a[5]["value"]["active"], false) << "no video placeholder";
    EXPECT_EQ(a[6], Value(json::array({"[info] 暂无广告提示"})));
    EXPECT_EQ(a[10]["value"]["active"], true) << "the video placeholder";
    EXPECT_EQ(a[13]["value"]["active"], false) << "closed by its button";
    EXPECT_EQ(a[14], Value(json::array({"[info] reward"}))) << "only the second action ran";
    EXPECT_EQ(a[18]["value"]["active"], false) << "the interstitial ran out in real time while paused";
}

}  // namespace
