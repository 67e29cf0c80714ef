/*
 * Checks that settings which cannot be saved are reported instead of being lost in silence. The
 * first test sends commands to a console in this process while the disk is made to fail, then
 * reopens the file to see what reached it. The second runs the arena binary through the shell,
 * with a fresh temporary folder for each case, and compares its exit code, its last answer and its
 * error output.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/console/Console.h"
#include "helpers/TempFolder.h"
#include "platform/io/FaultyDisk.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/World.h"

using platform::FaultyDisk;
using platform::Json;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, so a missing output file shows up as a
// failed check.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A final newline adds no empty entry, so back() is the last line really written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(StoreCommands, AFlushThatCannotWriteAnswersAnErrorAndTheNextFlushWrites) {
    const testhelpers::TempFolder folder("store-commands");
    const fs::path file = folder / "settings.db";
    // Declared outside the inner block so that it outlives the world and store working under its
    // fault.
    FaultyDisk disk;
    {
        platform::World world;
        world.SetStore(platform::Store::Open(file));
        app::Console console{world, 1.0 / 60.0};
        auto run = [&](const std::string& line) { return Json::parse(console.Execute(line)); };

        EXPECT_EQ(run("store set probeCoins 40"), Json({{"ok", true}}));
        disk.Arm(FaultyDisk::Fault::Full, 1);
        // The second attempt shows that a failed flush does not mark the settings as saved: it
        // must fail again, not answer ok with nothing to write.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Json answer = run("store flush");
            EXPECT_EQ(answer["ok"], false) << answer;
            const std::string error = answer.value("error", "");
            EXPECT_THAT(error, HasSubstr("store flush: settings not saved"));
            EXPECT_THAT(error, HasSubstr(file.string()));
            EXPECT_THAT(error, HasSubstr("full"));
        }
        EXPECT_EQ(run("store get probeCoins"), Json({{"ok", true}, {"value", 40}})) << "kept in memory";

        disk.Disarm();
        // Nothing was set since the failures, so this flush has to write the change they left
        // behind.
        EXPECT_EQ(run("store flush"), Json({{"ok", true}}));
    }
    // The first world is gone by now, and a new store on the same path can only get 40 from the
    // file.
    EXPECT_EQ(platform::Store(file).GetInt("probeCoins"), 40);
}

TEST(StoreCommands, ARunThatEndsWithUnsavedSettingsSaysSoAndExitsNonZero) {
    // In the first case 3 is the fallback handed to get, which comes back because probeCoins was
    // never set.
    struct Case {
        const char* script;
        int exitCode;
        const char* lastAnswer;  // a substring of it
    };
    // The data folder is a file, so the settings live in memory only.
    const Case cases[] = {
        {"store get probeCoins 3\n", 0, R"({"ok":true,"value":3})"},  // nothing changed, nothing lost
        {"store set probeCoins 4\n", 1, R"({"ok":true})"},
        {"store set probeCoins 4\nstore flush\n", 1,
         R"("error":"store flush: settings not saved: cannot use the data folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const testhelpers::TempFolder folder("store-exit");
        const fs::path data = folder / "data";
        // The unnamed streams close at the end of their statements, so both files are complete
        // before the program starts.
        std::ofstream(data) << "a file where the data folder should be\n";
        std::ofstream(folder / "script.txt") << c.script;
        // No scene: the home screen's start writes the settings, and here only the script may.
        fs::create_directories(folder / "no-scenes");
        const std::string command = std::string("'") + ARENA_BINARY + "' --headless --seed 1 --assets '" +
                                    (folder / "no-scenes").string() + "' --script '" +
                                    (folder / "script.txt").string() + "' --data-dir '" + data.string() +
                                    "' </dev/null >'" + (folder / "out.txt").string() + "' 2>'" +
                                    (folder / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        // WEXITSTATUS has a meaning only after a normal exit, hence the ASSERT.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        const std::vector<std::string> out = Lines(ReadAll(folder / "out.txt"));
        ASSERT_FALSE(out.empty());
        EXPECT_THAT(out.back(), HasSubstr(c.lastAnswer));

        const std::vector<std::string> err = Lines(ReadAll(folder / "err.txt"));
        const auto said = std::count_if(err.begin(), err.end(), [](const std::string& line) {
            // Searching backwards from position 0 can match only there, which makes this a test
            // for a prefix.
            return line.rfind("arena: exiting with settings not saved: ", 0) == 0;
        });
        // Exactly one notice even in the third case, where the script's own flush has already
        // failed.
        EXPECT_EQ(said, c.exitCode == 0 ? 0 : 1) << ReadAll(folder / "err.txt");
        if (said) {
            EXPECT_THAT(err.back(), HasSubstr(data.string()));
        }
        // The file in the folder's place must come through unchanged, neither replaced nor written
        // to.
        EXPECT_EQ(ReadAll(data), "a file where the data folder should be\n");
    }
}
