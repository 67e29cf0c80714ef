// The built `arena` executable, run as a player or a test driver would run it.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> out;  // stdout, line by line
    std::string err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A fresh folder per test, removed afterwards.
class ArenaBinary : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("arena-app-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Script(const std::string& name, const std::string& text) {
        fs::path p = folder / name;
        std::ofstream(p) << text;
        return p;
    }

    Outcome Arena(const std::string& arguments) {
        const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
        const std::string command = std::string("'") + ARENA_BINARY + "' " + arguments + " </dev/null >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Outcome r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Lines(ReadAll(out));
        r.err = ReadAll(err);
        return r;
    }

    fs::path folder;
};

TEST_F(ArenaBinary, AHeadlessScriptAnswersOneJsonLinePerCommandAndTheStoreSurvivesTheRun) {
    const fs::path data = folder / "data";
    const fs::path script = Script("tour.txt",
                                   "# a short tour\n"
                                   "load 1\n"
                                   "\n"
                                   "frames 10\n"
                                   "scene\n"
                                   "find Floor\n"
                                   "get time.frame\n"
                                   "no-such-command\n"
                                   "store set probeCoins 42\n"
                                   "store flush\n"
                                   "quit\n"
                                   "store set probeCoins 7\n");
    Outcome first = Arena("--headless --seed 5 --script '" + script.string() + "' --data-dir '" + data.string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.out.size(), 9u) << "one line per command up to quit; stderr: " << first.err;
    std::vector<json> answers;
    for (const auto& line : first.out) {
        json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
        ASSERT_FALSE(j.is_discarded()) << "stdout carries only JSON lines: " << line;
        answers.push_back(j);
    }
    const json ok = {{"ok", true}};
    EXPECT_EQ(answers[0], ok) << "load 1: " << first.err;
    EXPECT_EQ(answers[1], ok);
    EXPECT_EQ(answers[2], json({{"ok", true}, {"value", 1}}));
    EXPECT_EQ(answers[3]["value"]["exists"], true) << answers[3];
    EXPECT_EQ(answers[4], json({{"ok", true}, {"value", 11}})) << "load steps one frame, then 10";
    EXPECT_EQ(answers[5]["ok"], false);
    EXPECT_EQ(answers[6], ok);
    EXPECT_EQ(answers[7], ok);
    EXPECT_EQ(answers[8], ok);

    // A second run reads the flushed value, not the one set after quit. (Without --headless
    // the game opens its window: tests/app/WindowedTest.cpp.)
    const fs::path again = Script("again.txt", "store get probeCoins\nstore has probeCoins\n");
    Outcome second = Arena("--headless --script '" + again.string() + "' --data-dir '" + data.string() + "'");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_THAT(second.out, testing::ElementsAre(R"({"ok":true,"value":42})", R"({"ok":true,"value":true})"));
}

TEST_F(ArenaBinary, ACorruptSettingsFileNeverStopsTheRun) {
    const fs::path data = folder / "data";
    fs::create_directories(data);
    std::ofstream(data / "settings.db") << "this is not a settings file, just bytes\n";
    const fs::path script = Script("probe.txt", "store get probeCoins 3\nstore set probeCoins 4\nstore flush\n");
    Outcome r = Arena("--headless --script '" + script.string() + "' --data-dir '" + data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, testing::ElementsAre(R"({"ok":true,"value":3})", R"({"ok":true})", R"({"ok":true})"));
    EXPECT_THAT(r.err, HasSubstr("settings.db"));
}

TEST_F(ArenaBinary, HelpListsEveryOption) {
    Outcome r = Arena("--help");
    EXPECT_EQ(r.exitCode, 0);
    std::string help;
    for (const auto& line : r.out) help += line + "\n";
    for (const char* option : {"--headless", "--script", "--seed", "--dt", "--data-dir", "--scene", "--assets", "--help"})
        EXPECT_THAT(help, HasSubstr(option));
}

TEST_F(ArenaBinary, AStartThatCannotRunIsOneLineOnStderrAndANonZeroExit) {
    struct Case {
        std::string arguments;
        std::string named;  // what the message must name
    };
    const Case cases[] = {
        {"--headless --assets /nonexistent/assets", "/nonexistent/assets"},
        {"--headless --assets /nonexistent", "--assets DIR"},
        {"--headless --script /nonexistent/tour.txt", "/nonexistent/tour.txt"},
        {"--headless --scene 999", "scene 999"},
        {"--headless --dt 0", "--dt"},
        {"--headless --dt 1", "--dt"},
        {"--headless --seed many", "--seed"},
        {"--headless --seed -1", "--seed -1"},
        {"--bogus", "--bogus"},
    };
    for (const Case& c : cases) {
        Outcome r = Arena(c.arguments + " --data-dir '" + (folder / "data").string() + "'");
        EXPECT_NE(r.exitCode, 0) << c.arguments;
        EXPECT_THAT(r.err, HasSubstr(c.named)) << c.arguments;
        EXPECT_TRUE(r.out.empty()) << c.arguments;
        if (c.arguments.find("--assets") != std::string::npos) {
            EXPECT_EQ(Lines(r.err).size(), 1u) << c.arguments << ": " << r.err;
        }
    }
}

}  // namespace
