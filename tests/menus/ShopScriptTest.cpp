// The shop and the upgrade panel driven by the real executable's console.

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/ConsoleScript.h"

namespace {

constexpr auto Value = &testhelpers::ConsoleScript::Value;

TEST(ShopScript, TheConsoleReachesThePanelsOperationsAndFields) {
    // Answers are addressed by their place in the script, so a line added to or taken from
    // shop_console.txt shifts the indexes below. The size assertion ends the test before an index
    // could run past the end.
    const auto a =
        testhelpers::ConsoleScript::Play(std::filesystem::path(__FILE__).parent_path() / "scripts" / "shop_console.txt");
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a[5], Value(0)) << "hero 1 bought with exactly 1500";
    EXPECT_EQ(a[6], Value(1));
    EXPECT_EQ(a[8], Value(1)) << "Shop.curHeroID";
    EXPECT_EQ(a[9], Value(0)) << "Shop.curWeaponID";
    EXPECT_EQ(a[10], Value(1));
    // Each default is the opposite of what is expected, so an answer without "ok" fails too.
    EXPECT_FALSE(a[11].value("ok", true)) << "BuyHero needs the hero's number: " << a[11];
    EXPECT_TRUE(a[12].value("ok", false)) << "a number with no hero is refused in the game, not by the console";
    EXPECT_EQ(a[15], Value(1));
    EXPECT_EQ(a[16], Value("600"));
    EXPECT_EQ(a[18], Value("金币不足"));
}

}  // namespace
