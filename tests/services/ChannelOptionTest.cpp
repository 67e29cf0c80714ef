/*
 * Runs the game's executable as a process of its own with a channel option and a list of console
 * commands. Arena writes the script, starts the process and parses its output, one JSON answer a
 * line, which the tests compare by position in the order of the commands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/TempFolder.h"

using nlohmann::json;

namespace {

struct ArenaRun {
    // The raw result of std::system. On POSIX that is a wait status, where an exit code of 1 reads
    // as 256, so compare it with zero only.
    int exitCode = 0;
    std::vector<json> answers;
};

// The executable, headless, with `options` and the commands of `script`.
ArenaRun Arena(const std::string& options, const std::string& script) {
    const testhelpers::TempFolder folder("arena-channel");
    // The unnamed stream closes at the end of this statement, so the script is completely written
    // before the process starts.
    std::ofstream(folder / "script.txt") << script;
    const std::string command = std::string("'") + ARENA_BINARY + "' --headless --seed 1 " + options + " --script '" +
                                (folder / "script.txt").string() + "' --data-dir '" + (folder / "data").string() +
                                "' </dev/null >'" + (folder / "out.txt").string() + "' 2>/dev/null";
    ArenaRun run;
    run.exitCode = std::system(command.c_str());
    std::ifstream in(folder / "out.txt");
    // Any line that is not JSON makes parse throw, which is why stderr is kept out of this output.
    for (std::string line; std::getline(in, line);) run.answers.push_back(json::parse(line));
    return run;
}

TEST(ChannelOption, PicksTheChannelOfflineByDefault) {
    const std::string script = "get ChannelSdk.variant\nget ChannelSdk.IsLogin\n";
    struct Case {
        const char* options;
        const char* variant;
    };
    for (const Case& c : {Case{"", "Offline"}, Case{"--channel offline", "Offline"}, Case{"--channel ios", "Ios"}}) {
        const ArenaRun run = Arena(c.options, script);
        EXPECT_EQ(run.exitCode, 0) << c.options;
        ASSERT_EQ(run.answers.size(), 2u) << c.options;
        EXPECT_EQ(run.answers[0]["value"], c.variant) << c.options;
        EXPECT_EQ(run.answers[1]["value"], false) << c.options;
    }
}

TEST(ChannelOption, AnUnknownChannelStopsTheStart) {
    const ArenaRun run = Arena("--channel android", "get ChannelSdk.variant\n");
    EXPECT_NE(run.exitCode, 0);
    // The start fails before the first command is answered.
    EXPECT_TRUE(run.answers.empty());
}

TEST(ChannelOption, TheIosMessagesArriveThroughTheConsole) {
    const ArenaRun run = Arena("--channel ios",
                          "call IosVortaCallBack.LogoInCallBack 200\nstore get Logo\ncall IosVortaCallBack.GetUID 7\n"
                          "get SDKManager.uid\ncall IosVortaCallBack.LogoOutCallBack\nstore get Logo\nlog\n");
    ASSERT_EQ(run.answers.size(), 7u);
    for (const json& a : run.answers) EXPECT_TRUE(a.value("ok", false)) << a;
    // Message 200 means a successful login and is stored as 100; the logout below sets it to 0.
    EXPECT_EQ(run.answers[1]["value"], 100);
    EXPECT_EQ(run.answers[3]["value"], "7") << "a uid of digits stays text";
    EXPECT_EQ(run.answers[5]["value"], 0);
    const json lines = run.answers[6]["value"];
    // Each line may stand anywhere in the log, since other parts of the start can write there too.
    for (const char* line : {"[info] 回调登录成功", "[info] uid为7", "[info] 回调登出"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
