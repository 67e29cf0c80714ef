#include "platform/io/Store.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "helpers/TempFolder.h"
#include "platform/io/Log.h"

using platform::LogCapture;
using platform::Store;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct TempFolder : testhelpers::TempFolder {
    TempFolder() : testhelpers::TempFolder("store-test") {}
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesContaining(const fs::path& folder, std::string_view part) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> ErrorLines(const std::vector<std::string>& lines) {
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.rfind("[error]", 0) == 0) errors.push_back(line);
    return errors;
}

// Rows in the file, read behind the store's back.
int RowCount(const fs::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs the crash helper, waits for its "ready", kills it with SIGKILL and reaps it.
void RunHelperAndKill(const fs::path& file, const char* mode, std::chrono::milliseconds afterReady) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(ARENA_TEST_HELPERS_BINARY, ARENA_TEST_HELPERS_BINARY, file.c_str(), mode, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    while (said.find("ready\n") == std::string::npos && ::poll(&p, 1, 20000) > 0) {
        char buffer[64];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (said.find("ready\n") != std::string::npos) std::this_thread::sleep_for(afterReady);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(said, "ready\n") << "the helper never got ready";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

}  // namespace

TEST(Store, GetsWithDefaultSetsAndForgetsKeys) {
    // Run on both kinds of store: the file behind one must not change what memory answers.
    TempFolder folder;
    for (bool onFile : {false, true}) {
        SCOPED_TRACE(onFile ? "file store" : "memory store");
        auto store = onFile ? Store::Open(folder / "settings.db") : std::make_unique<Store>();
        EXPECT_EQ(store->persistent(), onFile);

        struct Step { const char* key; std::optional<int> set; int defaultValue; int expected; bool has; };
        const Step steps[] = {
            {"coins", std::nullopt, 7, 7, false},        // missing: the default
            {"coins", std::nullopt, 0, 0, false},
            {"coins", 120, 7, 120, true},
            {"coins", -5, 7, -5, true},                  // overwrite
            {"Coins", std::nullopt, 9, 9, false},        // keys are exact: case counts
            {"coins ", std::nullopt, 9, 9, false},
            {"zero", 0, 42, 0, true},                    // a stored 0 is not "missing"
            {"low", INT_MIN, 0, INT_MIN, true},
            {"high", INT_MAX, 0, INT_MAX, true},
            {"", 3, 0, 3, true},
            {"音量", 1, 0, 1, true},
        };
        for (const Step& s : steps) {
            if (s.set) store->SetInt(s.key, *s.set);
            EXPECT_EQ(store->GetInt(s.key, s.defaultValue), s.expected) << "key '" << s.key << "'";
            EXPECT_EQ(store->HasKey(s.key), s.has) << "key '" << s.key << "'";
        }

        store->DeleteAll();
        for (const Step& s : steps) {
            EXPECT_FALSE(store->HasKey(s.key)) << "key '" << s.key << "'";
            EXPECT_EQ(store->GetInt(s.key, 77), 77) << "key '" << s.key << "'";
        }
        store->Flush();  // harmless on the memory store too
    }
}

TEST(Store, FlushedValuesSurviveReopening) {
    TempFolder folder;
    const fs::path file = folder / "nested" / "data" / Store::kFileName;  // folders are created
    {
        auto store = Store::Open(file);
        store->SetInt("coins", 1500);
        store->SetInt("low", INT_MIN);
        store->SetInt("high", INT_MAX);
        store->SetInt("音量", 1);
        store->Flush();
        store->SetInt("coins", 1400);
        store->Flush();  // a later flush replaces the earlier one
    }
    LogCapture log;
    auto store = Store::Open(file);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("coins"), 1400);
    EXPECT_EQ(store->GetInt("low"), INT_MIN);
    EXPECT_EQ(store->GetInt("high"), INT_MAX);
    EXPECT_EQ(store->GetInt("音量"), 1);
    EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty());
}

TEST(Store, CleanExitFlushesWhatWasNeverFlushed) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    Store::Open(file)->SetInt("sound", 0);
    EXPECT_TRUE(Store::Open(file)->HasKey("sound"));
}

TEST(Store, DeleteAllThenFlushLeavesTheFileWithoutKeys) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    {
        auto store = Store::Open(file);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->Flush();
        ASSERT_EQ(RowCount(file), 2);
        store->DeleteAll();
        store->Flush();
        EXPECT_EQ(RowCount(file), 0);  // while the store is still open
    }
    EXPECT_EQ(RowCount(file), 0);
    auto reopened = Store::Open(file);
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("b"));
}

TEST(Store, AKilledProcessKeepsWhatItFlushedAndLosesTheRest) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    RunHelperAndKill(file, "steps", std::chrono::milliseconds(0));

    LogCapture log;
    auto store = Store::Open(file);
    EXPECT_EQ(store->GetInt("a", -1), 5);   // the second flush, not the later change to 10
    EXPECT_EQ(store->GetInt("b", -1), 2);   // from the first flush
    EXPECT_EQ(store->GetInt("d", -1), 4);
    EXPECT_FALSE(store->HasKey("c"));       // never flushed
    // A crash is not corruption: nothing is set aside and nothing is logged.
    EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty());
    EXPECT_THAT(FilesContaining(folder.path(), "corrupt"), testing::IsEmpty());
}

TEST(Store, AKillInTheMiddleOfFlushingLeavesOneWholeFlush) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    for (int delayMs : {0, 3, 7, 12, 20}) {
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after ready");
        RunHelperAndKill(file, "churn", std::chrono::milliseconds(delayMs));
        auto store = Store::Open(file);
        int first = store->GetInt("key0", -1);
        EXPECT_GE(first, 1);
        for (int k = 1; k < 10; ++k)
            EXPECT_EQ(store->GetInt("key" + std::to_string(k), -1), first) << "key" << k;
    }
}

TEST(Store, MissingOrEmptyFileStartsEmptyWithoutAnError) {
    TempFolder folder;
    WriteBytes(folder / "empty.db", "");
    for (const char* name : {"missing.db", "empty.db"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        auto store = Store::Open(folder / name);
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("coins"));
        store->SetInt("coins", 3);
        store->Flush();
        EXPECT_EQ(Store::Open(folder / name)->GetInt("coins"), 3);
        EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty());
    }
    EXPECT_THAT(FilesContaining(folder.path(), "corrupt"), testing::IsEmpty());
}

TEST(Store, BadFileStartsWithDefaultsLogsOneErrorAndIsKeptAside) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteBytes(f, std::string(4096, '\x5a') + "not a database"); }},
        {"garbage with a write-ahead log",
         [](const fs::path& f) {
             WriteBytes(f, "garbage\x01\x02\x03");
             WriteBytes(fs::path(f) += "-wal", "old log");
         }},
        {"valid header, damaged pages",
         [](const fs::path& f) {
             {
                 auto store = Store::Open(f);
                 for (int i = 0; i < 2000; ++i) store->SetInt("key" + std::to_string(i), i);
             }
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
             WriteBytes(f, bytes);
         }},
        {"a text value",
         [](const fs::path& f) {
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                    "INSERT INTO settings VALUES('coins', 'lots');");
         }},
        {"a value beyond 32 bits",
         [](const fs::path& f) {
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                    "INSERT INTO settings VALUES('coins', 5000000000);");
         }},
        {"another table of that name", [](const fs::path& f) { Sql(f, "CREATE TABLE settings(name TEXT);"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "settings.db";
        c.make(file);
        const std::string original = ReadBytes(file);
        const bool hadLog = fs::exists(fs::path(file) += "-wal");
        const std::string originalLog = hadLog ? ReadBytes(fs::path(file) += "-wal") : "";

        LogCapture log;
        auto store = Store::Open(file);
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_FALSE(store->HasKey("key1"));
        EXPECT_EQ(store->GetInt("coins", 11), 11);

        std::vector<std::string> errors = ErrorLines(log.Drain());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(file.string()));
        EXPECT_THAT(errors[0], testing::Not(HasSubstr("\n")));

        // The bad file is kept, byte for byte, under a name the error line gives.
        // Its companions go with it, keeping their endings (a -shm may have come and gone too).
        std::vector<fs::path> aside = FilesContaining(folder.path(), ".corrupt-");
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << aside[0] << " differs from the bad file";
        EXPECT_THAT(errors[0], HasSubstr(aside[0].string()));
        const fs::path asideLog = fs::path(aside[0]) += "-wal";
        if (hadLog) {
            EXPECT_TRUE(ReadBytes(asideLog) == originalLog) << asideLog << " differs from the bad log";
        } else if (fs::exists(asideLog)) {
            EXPECT_EQ(fs::file_size(asideLog), 0u);  // opened, but nothing was written into it
        }

        // And the fresh file works.
        store->SetInt("coins", 9);
        store->Flush();
        store.reset();
        EXPECT_EQ(Store::Open(file)->GetInt("coins"), 9);
        EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty());
    }
}

TEST(Store, BadFilesInQuickSuccessionAreAllKept) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
        WriteBytes(file, garbage);
        Store::Open(file);
    }
    std::vector<std::string> kept;
    for (const fs::path& p : FilesContaining(folder.path(), ".corrupt-")) kept.push_back(ReadBytes(p));
    std::sort(kept.begin(), kept.end());
    EXPECT_THAT(kept, testing::ElementsAre("first garbage", "second garbage", "third garbage"));
}

TEST(Store, DefaultDataDirFollowsTheUsersDataFolder) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";

    struct Case { const char* xdg; const char* home; fs::path expected; };
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/arena"},
        {"relative/dir", "/home/me", "/home/me/.local/share/arena"},  // a relative XDG path is ignored
        {nullptr, "/home/me", "/home/me/.local/share/arena"},
    };
    for (const Case& c : cases) {
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(Store::DefaultDataDir(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }

    if (savedXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (savedHome) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
}
