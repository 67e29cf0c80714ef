// The built `arena` executable, run as a player or a test driver would run it.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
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

// What one finished run left behind. An exitCode of -1 means the wait status showed no normal
// exit.
struct Outcome {
    int exitCode = -1;
    std::vector<std::string> out;  // stdout, line by line
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// expectation on its text.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The newlines are dropped, and one at the very end adds no empty entry: "a\nb\n" and "a\nb" both
// give two lines, and empty text gives none. Tests can therefore count answers by the size of the
// result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A fresh folder per test, removed afterwards.
class ArenaBinary : public testing::Test {
protected:
    // The process id and the test name in the path keep tests that run at the same time apart.
    // Process ids come round again, so a folder left by an earlier run is removed before the new
    // one is made.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("arena-app-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // An assets folder with nothing in it: a run that only reads back what an earlier run stored
    // starts on no scene, since the home screen's first start wipes the stored settings.
    std::string NoScenes() {
        fs::create_directories(folder / "no-scenes");
        return " --assets '" + (folder / "no-scenes").string() + "'";
    }

    // The temporary stream closes at the end of its statement, so the text is on file before the
    // path is handed to a run.
    fs::path Script(const std::string& name, const std::string& text) {
        fs::path p = folder / name;
        std::ofstream(p) << text;
        return p;
    }

    // Runs the binary to its end through the shell. The arguments go into the command line as they
    // are, so callers put quotes around paths. Standard input is /dev/null, which keeps a run from
    // waiting on the terminal. Both output files are overwritten by the next call in the same
    // test, so the result carries their contents and not their paths.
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

    // Starts the binary with its standard input and output on pipes this test holds; its
    // standard error goes to a file of the folder.
    struct Piped {
        // The test owns all three: it closes `in`, which is how the binary sees the end of its
        // input, calls fclose on `out`, and collects the process through WaitForExit.
        pid_t pid = -1;
        int in = -1;         // write end of its standard input
        FILE* out = nullptr; // read end of its standard output
    };
    Piped StartPiped(const std::vector<std::string>& arguments) {
        int toChild[2], fromChild[2];
        // Close-on-exec matters here: a child that kept its own copy of the write end of its input
        // pipe would not see the end of input when the test closes its copy. The dup2 copies made
        // below do not carry the flag, so descriptors 0 and 1 stay open across execv.
        EXPECT_EQ(pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
        const std::string err = (folder / "stderr.txt").string();
        Piped p;
        p.pid = fork();
        if (p.pid == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errFd, STDERR_FILENO);
            // execv wants a null-terminated array of non-const pointers. These point into
            // `arguments`, which lives until the process image is replaced.
            std::vector<char*> argv{const_cast<char*>(ARENA_BINARY)};
            for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(ARENA_BINARY, argv.data());
            // Reached when execv fails. _exit skips the exit handlers and the stream buffers
            // copied from the test process, which would otherwise print its pending output twice;
            // 127 is the shell's code for a command not found.
            _exit(127);
        }
        // The parent drops the child's ends. If it kept the write end of the output pipe, reading
        // after the child's exit would block instead of reporting the end.
        close(toChild[0]);
        close(fromChild[1]);
        p.in = toChild[1];
        p.out = fdopen(fromChild[0], "r");
        return p;
    }
    // Expects the pipe to take the whole text in one write, which holds for the short commands
    // sent here. ASSERT_EQ needs a function that returns void, so a failure is recorded but does
    // not stop the calling test by itself.
    static void Send(const Piped& p, const std::string& text) {
        ASSERT_EQ(write(p.in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Blocks until a line or the end of the output arrives. The newline is kept, so callers
    // compare with "...\n", and an empty string means the output has ended.
    static std::string ReadLine(const Piped& p) {
        char buffer[4096];
        return std::fgets(buffer, sizeof buffer, p.out) ? std::string(buffer) : std::string();
    }
    // Its exit code, or -1 when it has not ended within `seconds` (it is killed then).
    static int WaitForExit(Piped& p, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        // With WNOHANG, waitpid answers 0 while the child still runs, so this looks about every 10
        // ms until it ends or the deadline passes.
        while (waitpid(p.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(p.pid, SIGKILL);
                // Collects the killed child too, so that it does not stay behind as a zombie.
                waitpid(p.pid, &status, 0);
                return -1;
            }
            usleep(10000);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
};

// The script has a comment, a blank line and a command after quit, none of which may answer; the
// nine commands from load to quit must. The bad command in the middle answers an error, yet the
// run goes on and still exits with 0.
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
        // Parsing without exceptions lets a stray log line on stdout fail with its own text in the
        // message.
        json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
        ASSERT_FALSE(j.is_discarded()) << "stdout carries only JSON lines: " << line;
        answers.push_back(j);
    }
    const json ok = {{"ok", true}};
    EXPECT_EQ(answers[0], ok) << "load 1: " << first.err;
    EXPECT_EQ(answers[1], ok);
    EXPECT_EQ(answers[2], json({{"ok", true}, {"value", 1}}));
    EXPECT_EQ(answers[3]["value"]["exists"], true) << answers[3];
    EXPECT_EQ(answers[4], json({{"ok", true}, {"value", 12}})) << "the home screen's start and load step one frame each, then 10";
    EXPECT_EQ(answers[5]["ok"], false);
    EXPECT_EQ(answers[6], ok);
    EXPECT_EQ(answers[7], ok);
    EXPECT_EQ(answers[8], ok);

    // A second run reads the flushed value, not the one set after quit. (Without --headless
    // the game opens its window: tests/app/WindowedTest.cpp.)
    const fs::path again = Script("again.txt", "store get probeCoins\nstore has probeCoins\n");
    // Uses the same data folder as the first run, which is the one thing the two processes share.
    // The answers are compared as text, so field order and spacing count as well.
    Outcome second = Arena("--headless --script '" + again.string() + "' --data-dir '" + data.string() + "'" + NoScenes());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_THAT(second.out, testing::ElementsAre(R"({"ok":true,"value":42})", R"({"ok":true,"value":true})"));
}

// With a file that cannot be read as settings, the store behaves as if empty: the first get
// answers its fallback 3, and set and flush still succeed. The damage is reported on stderr under
// the file's name, while stdout keeps to the answers.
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

TEST_F(ArenaBinary, ALongRunStopsAtASignalOrWhenItsInputPipeClosesAndTheSettingsAreFlushed) {
    struct Case {
        const char* what;
        int signal;  // 0: close the pipe
        int exitCode;
        const char* reason;
    };
    // A closed pipe is an ordinary end with exit code 0. A signal gives 128 plus its number, as
    // shells report it: SIGTERM is 15 and gives 143, SIGINT is 2 and gives 130.
    const Case cases[] = {{"pipe closed", 0, 0, "the end of standard input"},
                          {"SIGTERM", SIGTERM, 128 + SIGTERM, "SIGTERM"},
                          {"SIGINT", SIGINT, 128 + SIGINT, "SIGINT"}};
    for (const Case& c : cases) {
        // A data folder per case, so that a 42 stored by an earlier case cannot pass for this
        // one's flush.
        const fs::path data = folder / c.what;
        Piped arena = StartPiped({"--headless", "--seed", "5", "--scene", "1", "--data-dir", data.string()});
        // No "store flush" is sent, so the value read back further down must have been written by
        // the stop itself. The frame count is far beyond what could finish within the test.
        Send(arena, "store set probeCoins 42\nframes 100000000\n");
        EXPECT_EQ(ReadLine(arena), "{\"ok\":true}\n") << c.what;  // the long run is under way
        usleep(200000);
        if (c.signal) kill(arena.pid, c.signal);
        // Closed in the signal cases too, but after the signal has been sent, so the reason
        // checked below is still the signal.
        close(arena.in);
        EXPECT_EQ(WaitForExit(arena, 5), c.exitCode) << c.what << ": " << ReadAll(folder / "stderr.txt");
        // The process has ended, but what it wrote stays in the pipe until read. This is the
        // answer of the interrupted frames command.
        const json answer = json::parse(ReadLine(arena), nullptr, /*allow_exceptions=*/false);
        std::fclose(arena.out);
        EXPECT_EQ(answer.value("ok", true), false) << c.what;
        EXPECT_THAT(answer.value("error", std::string()), HasSubstr(std::string("stopped by ") + c.reason)) << c.what;
        // Read before the Arena call below, which writes its own stderr to the same file.
        const auto err = Lines(ReadAll(folder / "stderr.txt"));
        ASSERT_FALSE(err.empty()) << c.what;
        EXPECT_THAT(err.back(), HasSubstr(std::string("arena: stopped by ") + c.reason + " at frame ")) << c.what;

        const fs::path read = Script("read.txt", "store get probeCoins\n");
        Outcome again = Arena("--headless --script '" + read.string() + "' --data-dir '" + data.string() + "'" + NoScenes());
        EXPECT_THAT(again.out, testing::ElementsAre(R"({"ok":true,"value":42})")) << c.what << ": flushed at the stop";
    }
}

// Unlike the endless run above, commands that can finish are not cut short by the end of input.
// The script's last line has no newline and must still run. Both ways reach frame 121: one frame
// for the start of the home scene, then 120.
TEST_F(ArenaBinary, TheEndOfAScriptFileOrCommandsQueuedBehindAClosedPipeRunToTheirEnd) {
    const fs::path script = Script("short.txt", "frames 120\nget time.frame");
    Outcome fromFile = Arena("--headless --script '" + script.string() + "' --data-dir '" + (folder / "data").string() + "'");
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_THAT(fromFile.out, testing::ElementsAre(R"({"ok":true})", R"({"ok":true,"value":121})"));

    Piped arena = StartPiped({"--headless", "--data-dir", (folder / "data").string()});
    Send(arena, "frames 120\nget time.frame\n");
    close(arena.in);
    // Waiting before reading works because two short answers fit in the pipe's buffer, so the
    // child does not block on its output.
    EXPECT_EQ(WaitForExit(arena, 20), 0);
    EXPECT_EQ(ReadLine(arena), "{\"ok\":true}\n");
    EXPECT_EQ(ReadLine(arena), "{\"ok\":true,\"value\":121}\n");
    std::fclose(arena.out);
}

TEST_F(ArenaBinary, WhateverSceneItStartsInTheGameGoesHomeAndAMapIsReachedWithLoad) {
    struct Case {
        std::string arguments;
        int firstScene;  // what the first command meets
        int64_t frame;   // and the frame it meets it at
    };
    // Started elsewhere, the start-up guard's plain load costs two frames: the one at whose
    // end the home scene replaces the map, and the one that starts it.
    const Case cases[] = {{"", 0, 1}, {"--scene 0", 0, 1}, {"--scene 1", 0, 3}};
    const fs::path script = Script("where.txt", "scene\nget time.frame\nload 1\nscene\nfind Hero\n");
    for (const Case& c : cases) {
        // The answer to "load 1" is not compared itself; the scene number and the hero found after
        // it show that it worked.
        Outcome r = Arena("--headless " + c.arguments + " --script '" + script.string() + "' --data-dir '" +
                          (folder / "data").string() + "'");
        ASSERT_EQ(r.exitCode, 0) << c.arguments << ": " << r.err;
        ASSERT_EQ(r.out.size(), 5u) << c.arguments << ": " << r.err;
        EXPECT_EQ(json::parse(r.out[0]), json({{"ok", true}, {"value", c.firstScene}})) << c.arguments;
        EXPECT_EQ(json::parse(r.out[1]), json({{"ok", true}, {"value", c.frame}})) << c.arguments;
        EXPECT_EQ(json::parse(r.out[3]), json({{"ok", true}, {"value", 1}})) << c.arguments;
        EXPECT_EQ(json::parse(r.out[4])["value"]["exists"], true) << c.arguments << ": map 1 holds its hero";
    }

    // Content without a home scene: the guard's load fails with one error line and the game
    // stays in the scene it was started in.
    const fs::path bare = folder / "bare";
    fs::create_directories(bare / "scenes");
    std::ofstream(bare / "scenes" / "1.json") << R"({"objects": [{"name": "Lone"}]})";
    Outcome r = Arena("--headless --scene 1 --assets '" + bare.string() + "' --script '" + script.string() +
                      "' --data-dir '" + (folder / "data").string() + "'");
    ASSERT_FALSE(r.out.empty()) << r.err;
    EXPECT_EQ(json::parse(r.out[0]), json({{"ok", true}, {"value", 1}}));
    EXPECT_THAT(r.err, HasSubstr("scene 0 not loaded"));
}

TEST_F(ArenaBinary, HelpListsEveryOption) {
    Outcome r = Arena("--help");
    EXPECT_EQ(r.exitCode, 0);
    std::string help;
    for (const auto& line : r.out) help += line + "\n";
    // Searches the joined text, so an option may stand anywhere in the help and in any order.
    for (const char* option : {"--headless", "--script", "--seed", "--dt", "--data-dir", "--scene", "--assets", "--help"})
        EXPECT_THAT(help, HasSubstr(option));
}

TEST_F(ArenaBinary, AStartThatCannotRunIsOneLineOnStderrAndANonZeroExit) {
    struct Case {
        std::string arguments;
        std::string named;  // what the message must name
    };
    // The time step is refused at both 0 and 1. A missing assets folder is named by its path,
    // while the other assets case must get a message that names the option itself.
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
        // Points at the test's own folder, so that a start that gets further than expected stores
        // nothing elsewhere.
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
