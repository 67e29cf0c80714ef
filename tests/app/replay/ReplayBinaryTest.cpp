// Recording a run of the built `arena` executable and playing it back.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "helpers/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// What one run of the executable left behind. The exit code starts at -1, so a result that was not
// filled in cannot pass for success.
struct Outcome {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
    // Takes the hash from the last line of output. It is empty when there is no output, the line
    // is not a JSON object or it has no "hash"; two such failures would compare equal, so tests
    // that expect equal hashes also check that the recorded one is not empty.
    std::string hash() const {
        if (out.empty()) return {};
        const auto last = nlohmann::json::parse(out.back(), nullptr, false);
        return last.is_object() && last.contains("hash") ? last["hash"].get<std::string>() : std::string();
    }
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture for each test, so no test sees another's recordings or settings.
class Replay : public testing::Test {
protected:
    testhelpers::TempFolder folder{"arena-replay"};

    // Replaces a file of the same name. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is handed to the executable.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path p = folder.path() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The player's own data folder is the test's, so that a replay writing it would show.
    Outcome Arena(const std::string& arguments) {
        // Every run overwrites these two files, which is why their contents are copied into the
        // outcome before returning.
        const fs::path out = folder.path() / "stdout.txt", err = folder.path() / "stderr.txt";
        // The paths are quoted to survive spaces; the arguments go in as they are, since they hold
        // several words and carry their own quotes.
        const std::string command = "XDG_DATA_HOME='" + (folder.path() / "home").string() + "' '" + ARENA_BINARY +
                                    "' --headless " + arguments + " </dev/null >'" + out.string() + "' 2>'" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        Outcome r;
        // An exit code exists only after a normal exit; anything else is reported as -1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(ReadAll(out));
        for (std::string line; std::getline(lines, line);) r.out.push_back(line);
        r.err = ReadAll(err);
        return r;
    }
    // The seed is fixed, so two recordings can differ only through the script and what the data
    // folder holds. A test that records twice names a second folder, to keep the first run's saves
    // out of the second.
    Outcome Record(const std::string& script, const fs::path& recording, const std::string& dataDir = "data") {
        return Arena("--seed 11 --data-dir '" + (folder.path() / dataDir).string() + "' --script '" +
                     Write("script.txt", script).string() + "' --record '" + recording.string() + "'");
    }
    // Passes no seed, script or data folder: all that the replay needs has to come from the
    // recording.
    Outcome Play(const fs::path& recording) { return Arena("--replay '" + recording.string() + "'"); }
};

// A level from the tap to its end, steered both through the input (keys) and through the
// console's stick, which moves the on-screen joystick.
std::string WholeLevel(int map, const std::string& firstKey = "d") {
    // The first key matters only for the first two seconds of play; the rest is the same for every
    // caller. The script has to end with these three gets, because the whole-level test counts
    // back from the end of the output.
    return "load " + std::to_string(map) +
           "\nadvance 0.3\npress tutor\n"
           "key " + firstKey + " down\nadvance 2\nkey " + firstKey + " up\n"
           "stick 0.8 -0.6\nadvance 3\nstick -1 0\nadvance 2\nstick 0 0\n"
           "key w down\nadvance 1.5\nkey w up\n"
           "advance 120\nget UIManager.PlayGame\nget GameManager.Coin\nget Hero._healthValue\n";
}

TEST_F(Replay, AWholeLevelOfEachMapReplaysToTheSameHashAndTheSameAnswers) {
    for (int map : {1, 2, 3}) {
        const fs::path recording = folder.path() / ("map" + std::to_string(map) + ".rec");
        const Outcome recorded = Record(WholeLevel(map), recording, "data" + std::to_string(map));
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        // Keeps the subtraction below from wrapping around, as size() is unsigned.
        ASSERT_GE(recorded.out.size(), 4u);
        // The last four lines are the three answers and the hash, so this one answers
        // UIManager.PlayGame.
        EXPECT_EQ(recorded.out[recorded.out.size() - 4], R"({"ok":true,"value":false})")
            << "map " << map << ": the level is over by the end of the script";
        const Outcome replayed = Play(recording);
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_FALSE(recorded.hash().empty());
        EXPECT_EQ(replayed.hash(), recorded.hash()) << "map " << map;
        EXPECT_EQ(replayed.out, recorded.out) << "map " << map << ": every console answer is the same";
    }
    // The recordings were given a data folder of their own, so only a replay could have created
    // this one.
    EXPECT_FALSE(fs::exists(folder.path() / "home" / "arena")) << "the replays left the player's data folder alone";
}

TEST_F(Replay, AnInputPressedAtAnotherMomentOrADamagedEventChangesTheHash) {
    const Outcome a = Record(WholeLevel(1, "d"), folder.path() / "a.rec");
    const Outcome b = Record(WholeLevel(1, "a"), folder.path() / "b.rec", "data-b");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_NE(a.hash(), b.hash());

    // The recorded "d" (key index 3) turned into "a" (index 0) in the file itself: the replay
    // plays what the file says, ends elsewhere and says so.
    std::string bytes = ReadAll(folder.path() / "a.rec");
    // Built from single characters, since a string literal would end at the leading zero. The find
    // below takes the first match, which has to be the press of the key.
    const std::string keyDDown{'\0', '\3', '\1'};
    const size_t at = bytes.find(keyDDown);
    ASSERT_NE(at, std::string::npos);
    // One byte is swapped for another, so the length and all later offsets hold and the file still
    // parses.
    bytes[at + 1] = '\0';
    const Outcome changed = Play(Write("changed.rec", bytes));
    // The changed recording plays to its end and prints a hash; the exit code reports that it is
    // not the recorded one.
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_NE(changed.hash(), a.hash());
    EXPECT_THAT(changed.err, HasSubstr("ended with hash " + changed.hash() + ", its recording with " + a.hash()));
}

TEST_F(Replay, StartsFromTheRecordedSettingsWhateverTheDataFolderHolds) {
    // The recording player's settings hold one value, the replay's folder another (both past
    // the guide, whose first start wipes the settings).
    const auto prime = [&](const std::string& dataDir, int value) {
        // A separate run that stores the values and flushes them, so the next process to open that
        // folder finds them.
        return Arena("--data-dir '" + (folder.path() / dataDir).string() + "' --script '" +
                     Write("prime.txt", "store set NoviceGuide 1\nstore set Saved " + std::to_string(value) +
                                            "\nstore flush\n")
                         .string() +
                     "'")
            .exitCode;
    };
    ASSERT_EQ(prime("mine", 4321), 0);
    ASSERT_EQ(prime("other", 7), 0);
    // The value is read both before and after the level is loaded, so a replay that falls back to
    // its own folder's settings at either point gives a different answer.
    const Outcome recorded = Record("store get Saved\nload 1\nadvance 1\nstore get Saved\n", folder.path() / "mine.rec", "mine");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Pins the recorded answer to 4321; without it, equal outputs below could mean that both runs
    // missed the setting.
    ASSERT_EQ(recorded.out.front(), R"({"ok":true,"value":4321})");
    // Points the replay at the folder that holds 7 on purpose: it must still answer 4321.
    const Outcome replayed = Arena("--data-dir '" + (folder.path() / "other").string() + "' --replay '" +
                                   (folder.path() / "mine.rec").string() + "'");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
}

TEST_F(Replay, ABadRecordingIsOneLineNamingTheFileAndNothingRuns) {
    // The length is given because the literal contains zeros: 8 bytes of mark and 4 of version.
    // The file ends right there, so the message expected below also shows that the version is
    // judged before the header's other fields are read.
    const fs::path bad = Write("bad.rec", std::string("ARENAREC\x02\0\0\0", 12));
    const Outcome r = Play(bad);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << "no frame ran, no hash was printed";
    // The whole of standard error is compared, so an extra line would fail too.
    EXPECT_EQ(r.err, "arena: recording " + bad.string() +
                         ": version 2 is not one this build plays (it plays version 1) (at byte 8)\n");
    // A file that is not there is reported in the same form, with its path, and exits with 1 as
    // well.
    const Outcome missing = Play(folder.path() / "none.rec");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("recording " + (folder.path() / "none.rec").string() + ": cannot be read"));
}

// The bot plays through the input a finger gives, so its round replays without it.
TEST_F(Replay, ARoundPlayedByTheBotReplaysWithoutItToTheSameHash) {
    const fs::path recording = folder.path() / "bot.rec";
    // Calls Arena directly, as Record would add a script and its own seed.
    const Outcome recorded = Arena("--seed 5 --autoplay --rounds 1 --data-dir '" + (folder.path() / "bot").string() +
                                   "' --record '" + recording.string() + "'");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Fatal, because a replay that also printed no hash would otherwise match.
    ASSERT_FALSE(recorded.hash().empty());
    const Outcome replayed = Play(recording);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.hash(), recorded.hash());
}

}  // namespace
