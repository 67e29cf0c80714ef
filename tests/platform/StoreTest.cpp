/*
 * Tests the settings store against real SQLite files in temporary folders. The usual course is to
 * write through one store, let its destructor flush and close it, and then look at the result
 * through a new store, plain SQLite or the raw bytes. Kills and missing permissions need a helper
 * process, while a full disk is played by FaultyDisk inside the test itself. LogCapture collects
 * what the store says, because many cases demand exactly one error line or none. Scopes and
 * reset() calls matter throughout: they decide when a store has closed its file.
 */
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
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "helpers/StoreHelperProcess.h"
#include "helpers/TempFolder.h"
#include "platform/io/FaultyDisk.h"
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

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, and makes an empty file when given no bytes. The folder has to
// exist already.
void WriteBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Looks at file names only, not at the folder's path. Directory order is unspecified, hence the
// sort; it also puts a file ahead of its companions, since "x" sorts before "x-wal", and callers
// rely on that when they take the first entry.
std::vector<fs::path> FilesContaining(const fs::path& folder, std::string_view part) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// The level has to open the line, so a line of another level that merely mentions an error is not
// counted.
std::vector<std::string> ErrorLines(const std::vector<std::string>& lines) {
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.rfind("[error]", 0) == 0) errors.push_back(line);
    return errors;
}

// Rows in the file, read behind the store's back.
int RowCount(const fs::path& file) {
    // Opened read-only, so that counting can neither create a missing file nor change the one
    // under test.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Stays -1 if the query fails, so a missing table is not taken for an empty one.
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

// Runs plain SQL on the file, creating it if it is missing, so that a test can build tables the
// store would not make itself.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocated the message, so SQLite must free it; freeing a null pointer does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A good file of many pages ("key0".."key1999", "coins" among them), closed cleanly.
void MakeFullFile(const fs::path& file) {
    // There is no Flush here: the store writes its values when it goes out of scope at the end of
    // the function, so the file is complete once this returns.
    auto store = Store::Open(file);
    store->SetInt("coins", 1500);
    for (int i = 0; i < 2000; ++i) store->SetInt("key" + std::to_string(i), i);
}

// Runs the crash helper, waits for its "ready", kills it with SIGKILL and reaps it.
void RunHelperAndKill(const fs::path& file, const char* mode, std::chrono::milliseconds afterReady) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child's standard output becomes the pipe. execl returns only when it fails, and then
    // _exit leaves without running the exit handlers and stream flushes copied from the test
    // process.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(ARENA_TEST_HELPERS_BINARY, ARENA_TEST_HELPERS_BINARY, file.c_str(), mode, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its writing end, so read returns 0 as soon as the helper is gone and
    // the loop ends instead of waiting. The limit of 20000 ms applies to each poll, not to the
    // whole wait.
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    while (said.find("ready\n") == std::string::npos && ::poll(&p, 1, 20000) > 0) {
        char buffer[64];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    // The delay counts from "ready". A helper that never said so is killed at once.
    if (said.find("ready\n") != std::string::npos) std::this_thread::sleep_for(afterReady);
    ::kill(pid, SIGKILL);
    // The child is killed and reaped before the checks below, so a failed check leaves no process
    // behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(said, "ready\n") << "the helper never got ready";
    // A helper that ended by itself before the kill shows its own exit status here and fails the
    // check, so passing means that SIGKILL really cut it off.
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

        // The steps run in order on one store, and later ones build on earlier ones. Without a
        // value to set, a step only reads.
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
            // 77 is not among the values stored above, so getting it back shows that the default
            // was used.
            EXPECT_EQ(store->GetInt(s.key, 77), 77) << "key '" << s.key << "'";
        }
        store->Flush();  // harmless on the memory store too
    }
}

TEST(Store, FlushedValuesSurviveReopening) {
    TempFolder folder;
    const fs::path file = folder / "nested" / "data" / Store::kFileName;  // folders are created
    {
        // The inner scope closes the first store, so the second one below reads the file and not
        // shared memory.
        auto store = Store::Open(file);
        store->SetInt("coins", 1500);
        store->SetInt("low", INT_MIN);
        store->SetInt("high", INT_MAX);
        store->SetInt("音量", 1);
        store->Flush();
        store->SetInt("coins", 1400);
        store->Flush();  // a later flush replaces the earlier one
    }
    // Capturing starts only now, so the check at the end is about reopening the file.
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
    // The temporary store is destroyed at the end of this statement, and that is the flush under
    // test. The next line asks HasKey because the stored value is 0, which a default could
    // imitate.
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
        // Two rows must be seen first; otherwise the zero below could mean that nothing was ever
        // written.
        ASSERT_EQ(RowCount(file), 2);
        store->DeleteAll();
        store->Flush();
        EXPECT_EQ(RowCount(file), 0);  // while the store is still open
    }
    // Counted again after closing, since the flush on close must not bring the deleted rows back.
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
    // The default of -1 differs from all the expected values, so a lost key cannot pass for a
    // stored one.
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
    // The rounds share one file, so from the second on the helper starts from what an earlier kill
    // and recovery left. The delays move the kill to different moments of the flushing.
    for (int delayMs : {0, 3, 7, 12, 20}) {
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after ready");
        RunHelperAndKill(file, "churn", std::chrono::milliseconds(delayMs));
        auto store = Store::Open(file);
        // The ten keys must carry the same number. Two different numbers would mean that part of
        // one flush was mixed with another, and -1 that not even one flush survived.
        int first = store->GetInt("key0", -1);
        EXPECT_GE(first, 1);
        for (int k = 1; k < 10; ++k)
            EXPECT_EQ(store->GetInt("key" + std::to_string(k), -1), first) << "key" << k;
    }
}

TEST(Store, MissingOrEmptyFileStartsEmptyWithoutAnError) {
    TempFolder folder;
    // SQLite takes a file of zero bytes for a new, empty database, so this is not damage. The
    // other name is left without a file.
    WriteBytes(folder / "empty.db", "");
    for (const char* name : {"missing.db", "empty.db"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        auto store = Store::Open(folder / name);
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("coins"));
        store->SetInt("coins", 3);
        store->Flush();
        // A second store opens the file while the first is still open, so it can see only what the
        // flush has committed.
        EXPECT_EQ(Store::Open(folder / name)->GetInt("coins"), 3);
        EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty());
    }
    EXPECT_THAT(FilesContaining(folder.path(), "corrupt"), testing::IsEmpty());
}

TEST(Store, BadFileStartsWithDefaultsLogsOneErrorAndIsKeptAside) {
    // The makers are lambdas without captures, which convert to plain function pointers.
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteBytes(f, std::string(4096, '\x5a') + "not a database"); }},
        {"garbage with a write-ahead log",
         [](const fs::path& f) {
             WriteBytes(f, "garbage\x01\x02\x03");
             // += adds to the file name itself, giving "settings.db-wal", where / would have made
             // a path inside it.
             WriteBytes(fs::path(f) += "-wal", "old log");
         }},
        {"valid header, damaged pages",
         [](const fs::path& f) {
             MakeFullFile(f);
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Damage starts at byte 4096, so the first 4096 bytes with the header stay whole and
             // the file still looks like a database when it is opened. From there on every seventh
             // byte is overwritten.
             for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
             WriteBytes(f, bytes);
         }},
        {"a text value",
         [](const fs::path& f) {
             // The value column has no type, so SQLite keeps 'lots' as text instead of converting
             // it.
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                    "INSERT INTO settings VALUES('coins', 'lots');");
         }},
        {"a value beyond 32 bits",
         [](const fs::path& f) {
             // 5000000000 is a valid SQLite integer but more than an int can hold (2147483647).
             // Cut down to 32 bits it would give a wrong number without any error.
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                    "INSERT INTO settings VALUES('coins', 5000000000);");
         }},
        {"another table of that name", [](const fs::path& f) { Sql(f, "CREATE TABLE settings(name TEXT);"); }},
        // Tables that read like ours but would refuse or change a flush.
        {"a table with a constraint",
         [](const fs::path& f) {
             // The stored 50 satisfies the constraint, so reading alone shows nothing wrong, but a
             // flush of 100 or more would be refused.
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL CHECK(value < 100)) "
                    "WITHOUT ROWID; INSERT INTO settings VALUES('coins', 50);");
         }},
        {"a trigger on the table",
         [](const fs::path& f) {
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO settings VALUES('coins', 50);"
                    "CREATE TRIGGER no_insert BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END;");
         }},
        {"a unique index on the values",
         [](const fs::path& f) {
             // One row satisfies the index. A second key with the same value could not be stored,
             // though to the store that is an ordinary thing to do.
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                    "CREATE UNIQUE INDEX one_each ON settings(value); INSERT INTO settings VALUES('coins', 50);");
         }},
        {"random bytes",
         [](const fs::path& f) {
             // The seed is fixed and the generator's output is set by the C++ standard, so each
             // run tests the same bytes.
             std::mt19937 random(12);
             std::string bytes(3 * 4096, '\0');
             for (char& b : bytes) b = static_cast<char>(random());
             WriteBytes(f, bytes);
         }},
        {"random bytes behind a valid header",
         [](const fs::path& f) {
             MakeFullFile(f);
             std::string bytes = ReadBytes(f);
             std::mt19937 random(34);
             // The database header takes the first 100 bytes. They are kept, and everything behind
             // them becomes noise, including the rest of the first page.
             for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
             WriteBytes(f, bytes);
         }},
        {"cut inside the header", [](const fs::path& f) { MakeFullFile(f); fs::resize_file(f, 60); }},
        {"cut after the first page", [](const fs::path& f) { MakeFullFile(f); fs::resize_file(f, 4096); }},
        {"cut inside a page", [](const fs::path& f) { MakeFullFile(f); fs::resize_file(f, fs::file_size(f) - 3000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "settings.db";
        c.make(file);
        // The bytes, and whether there is a log, are recorded before the store opens the file,
        // since opening may move or create files.
        const std::string original = ReadBytes(file);
        const bool hadLog = fs::exists(fs::path(file) += "-wal");
        const std::string originalLog = hadLog ? ReadBytes(fs::path(file) += "-wal") : "";

        LogCapture log;
        auto store = Store::Open(file);
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("coins"));
        // "key1" is among the keys of the full file, so this shows that a damaged file is not read
        // in part.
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
        // The first entry is the main file, as its name is the beginning of its companions' names.
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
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
        // Closes the store so that the next line has to read the new file. The log is still being
        // captured, so a second error while writing or reopening would fail the check after it.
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
        // Opened and closed within one statement, which is enough to set the garbage aside. The
        // next round then writes new garbage over the fresh file.
        Store::Open(file);
    }
    std::vector<std::string> kept;
    for (const fs::path& p : FilesContaining(folder.path(), ".corrupt-")) kept.push_back(ReadBytes(p));
    // Sorted by content, because the order of the names need not be the order in which the files
    // were set aside. Exactly three entries are accepted, so one bad file may not replace another.
    std::sort(kept.begin(), kept.end());
    EXPECT_THAT(kept, testing::ElementsAre("first garbage", "second garbage", "third garbage"));
}

TEST(Store, DefaultDataDirFollowsTheUsersDataFolder) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers that getenv
    // returned.
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";

    struct Case { const char* xdg; const char* home; fs::path expected; };
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/arena"},
        {"relative/dir", "/home/me", "/home/me/.local/share/arena"},  // a relative XDG path is ignored
        {nullptr, "/home/me", "/home/me/.local/share/arena"},
    };
    for (const Case& c : cases) {
        // A null entry stands for an unset variable, which is not the same as an empty one.
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(Store::DefaultDataDir(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }

    // The environment belongs to the whole process, so it is put back for later tests, unset again
    // where it was unset. The checks above are EXPECTs and do not return early, so this is reached
    // after a mismatch too.
    if (savedXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (savedHome) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
}

namespace {

// What a folder holds, file by file, with its bytes ("<folder>" for folders).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Paths are relative to the folder and the map keeps them in order, so two snapshots are equal
    // when names and contents are. Permissions, owners and times are not compared.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    return files;
}

// The lines of the helper's report, and its log lines at error level.
struct Report {
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    std::string error;  // the flush's
};

Report ParseReport(const std::string& out) {
    Report r;
    size_t start = 0;
    // Takes only lines that end in a newline; a last piece without one is dropped.
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = out.substr(start, end - start);
        // The more specific prefix is tested first. "log [error] x" is kept as "[error] x", other
        // log lines are dropped, "error x" gives the flush's error, and the rest are report lines.
        if (line.rfind("log [error]", 0) == 0) r.errors.push_back(line.substr(4));
        else if (line.rfind("error ", 0) == 0) r.error = line.substr(6);
        else if (line.rfind("log ", 0) != 0) r.lines.push_back(line);
    }
    return r;
}

}  // namespace

TEST(Store, TroubleBesideTheFileKeepsToMemoryAndLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        fs::path (*make)(const fs::path& folder);  // makes the trouble, gives the settings file
        bool fullDisk;
        const char* says;
    };
    const Case cases[] = {
        {"the data folder is a file",
         [](const fs::path& folder) {
             WriteBytes(folder / "data", "a file where the folder should be");
             return folder / "data" / "settings.db";
         },
         false, "cannot use the data folder"},
        {"the data folder is under a file",
         [](const fs::path& folder) {
             WriteBytes(folder / "data", "a file where the folder should be");
             return folder / "data" / "deeper" / "settings.db";
         },
         false, "cannot use the data folder"},
        {"the settings file is a folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "settings.db" / "inside");
             return folder / "settings.db";
         },
         false, "can be neither written"},
        {"a full disk and no file yet", [](const fs::path& folder) { return folder / "settings.db"; }, true,
         "database or disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = c.make(folder.path());
        // Taken after the trouble is made and before the store opens, so a difference later on is
        // the store's doing.
        const auto before = Snapshot(folder.path());
        {
            // Present only in the full-disk case, with the fault set from the first operation. It
            // is declared before the store and so destroyed after it: closing the store still
            // meets the full disk.
            std::optional<platform::FaultyDisk> disk;
            if (c.fullDisk) disk.emplace().Arm(platform::FaultyDisk::Fault::Full, 1);
            LogCapture log;
            auto store = Store::Open(file);
            EXPECT_FALSE(store->persistent());
            EXPECT_FALSE(store->HasKey("coins"));
            std::vector<std::string> errors = ErrorLines(log.Drain());
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], HasSubstr(file.string()));
            EXPECT_THAT(errors[0], HasSubstr(c.says));
            EXPECT_THAT(errors[0], HasSubstr("will not be saved"));

            EXPECT_TRUE(store->Flush()) << "nothing changed, nothing is unsaved";
            store->SetInt("coins", 5);
            // Tried twice, since a failed flush must neither drop the value nor mark it as saved.
            for (int attempt = 0; attempt < 2; ++attempt) {
                EXPECT_FALSE(store->Flush());
                EXPECT_THAT(store->error(), HasSubstr(file.string()));
                EXPECT_TRUE(store->unsaved());
                EXPECT_EQ(store->GetInt("coins"), 5);
            }
            EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty()) << "said once, when it opened";
        }
        // The store is closed by now, so this also covers anything its destructor might have left
        // behind.
        auto after = Snapshot(folder.path());
        // On a full disk SQLite has made the file, and could write nothing into it.
        if (c.fullDisk && after.count("settings.db") && after["settings.db"].empty()) after.erase("settings.db");
        EXPECT_EQ(after, before);
    }
}

TEST(Store, AGoodFileThatCannotBeWrittenIsReadAndLeftAsItIs) {
    struct Case {
        const char* name;
        bool lastFlushInLog;  // the game was killed: its last flush is in the -wal beside the file
        bool folderReadOnly;  // else only the file is write-protected
    };
    const Case cases[] = {
        {"a read-only data folder", false, true},
        {"a read-only data folder, the last flush still in the log", true, true},
        {"a write-protected file in a writable folder", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path data = folder / "data";
        const fs::path file = data / Store::kFileName;
        fs::create_directories(data);
        if (c.lastFlushInLog) {
            // A process killed after flushing has no chance to fold the log into the file, so the
            // values are still in the -wal. The store in the other branch closes cleanly.
            RunHelperAndKill(file, "steps", std::chrono::milliseconds(0));  // a=5 b=2 d=4 flushed
            ASSERT_TRUE(fs::exists(fs::path(file) += "-wal"));
        } else {
            auto store = Store::Open(file);
            for (auto [key, value] : {std::pair{"a", 5}, {"b", 2}, {"d", 4}}) store->SetInt(key, value);
        }
        // Taken before owners and permissions change. Those are not part of a snapshot, so the
        // changes below do not count as differences.
        const auto before = Snapshot(data);

        // Root writes whatever the permissions say, so as root the reader runs unprivileged
        // and owns exactly what it may write.
        if (c.folderReadOnly) {
            if (storetest::RunsAsRoot()) {
                for (const auto& entry : fs::directory_iterator(data))
                    ASSERT_EQ(::chown(entry.path().c_str(), storetest::kUnprivilegedId, storetest::kUnprivilegedId), 0);
            }
            // Everybody may list and enter the folder but nobody may create a file in it. The
            // files themselves stay writable for their owner, so the folder is the only obstacle.
            fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        } else if (storetest::RunsAsRoot()) {
            // The folder goes to the unprivileged user while the file remains root's, so files can
            // be made beside it but it cannot be written.
            ASSERT_EQ(::chown(data.c_str(), storetest::kUnprivilegedId, storetest::kUnprivilegedId), 0);
        } else {
            // Without root the file belongs to the user running the test, so taking its write bits
            // away is enough.
            fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        storetest::HelperRun run = storetest::RunStoreHelper({file.string(), "report", "a", "b", "d"}, true);
        // Permissions and owners are restored before the run is judged, so that a failed check or
        // a skip still leaves a folder that can be removed.
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        if (storetest::RunsAsRoot()) {
            ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
            for (const auto& entry : fs::directory_iterator(data)) ASSERT_EQ(::chown(entry.path().c_str(), 0, 0), 0);
        }
        // Exit status 126 is taken as the helper being unable to run without privileges. That says
        // nothing about the store, so the test is skipped, not failed.
        if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 126) GTEST_SKIP() << "cannot run unprivileged";
        ASSERT_TRUE(run.exitedCleanly()) << run.status << ": " << run.out;

        Report report = ParseReport(run.out);
        // The values come from the file although the store calls itself not persistent; "flush 0"
        // is the flush that could not be written.
        EXPECT_THAT(report.lines, testing::ElementsAre("persistent 0", "a 5", "b 2", "d 4", "flush 0")) << run.out;
        ASSERT_EQ(report.errors.size(), 1u) << run.out;
        EXPECT_THAT(report.errors[0], HasSubstr(file.string()));
        EXPECT_THAT(report.errors[0], HasSubstr(c.folderReadOnly ? "cannot be written (its folder is read-only)"
                                                                 : "cannot be written (the file is write-protected)"));
        EXPECT_THAT(report.errors[0], HasSubstr("kept its 3 settings in memory"));
        EXPECT_THAT(report.error, HasSubstr(file.string()));

        // The file and its log are as they were: nothing was made, changed or moved aside. (The
        // shared-memory index is SQLite's scratch space, rebuilt from the log by any reader.)
        auto after = Snapshot(data);
        // Takes the map by value, so the index is erased from a copy and can still be counted in
        // the originals on the last line.
        auto withoutIndex = [](std::map<std::string, std::string> files) {
            files.erase("settings.db-shm");
            return files;
        };
        EXPECT_TRUE(withoutIndex(after) == withoutIndex(before));
        // The contents of the index may differ, but it must not appear or disappear.
        EXPECT_EQ(after.count("settings.db-shm"), before.count("settings.db-shm"));
    }
}

TEST(Store, AFailedFlushIsReportedKeepsTheValuesAndTheNextFlushWritesThem) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    Store::Open(file)->SetInt("gold", 100);
    int operations = 0;
    {
        platform::FaultyDisk disk;
        auto store = Store::Open(file);
        store->SetInt("gold", 150);
        ASSERT_TRUE(store->Flush());
        // Read straight after the flush, so the writes made on closing are not counted. The last
        // SetInt puts 100 back, and closing the store writes it.
        operations = disk.operations();
        store->SetInt("gold", 100);
    }
    ASSERT_GE(operations, 2);

    // The disk fills up at each write or sync of the flush in turn.
    int failures = 0;
    // Each round starts with 100 in the file and tries to flush 200, with the disk filling up one
    // operation later than in the round before.
    for (int k = 1; k <= operations; ++k) {
        SCOPED_TRACE("full from operation " + std::to_string(k));
        // Declared before the store, so the disk is still there while the store closes.
        platform::FaultyDisk disk;
        LogCapture log;
        auto store = Store::Open(file);
        ASSERT_EQ(store->GetInt("gold"), 100);
        disk.Arm(platform::FaultyDisk::Fault::Full, k);
        store->SetInt("gold", 200);
        // Not every k has to make the flush fail, so a success is accepted here; the count at the
        // end makes sure that at least one round did fail.
        if (!store->Flush()) {
            ++failures;
            EXPECT_THAT(store->error(), HasSubstr(file.string()));
            EXPECT_THAT(store->error(), HasSubstr("full"));
            EXPECT_TRUE(store->unsaved());
            EXPECT_EQ(store->GetInt("gold"), 200);
            // A second store reads the file while the first still holds 200 in memory, which shows
            // that nothing of the failed flush can be seen in it.
            EXPECT_EQ(Store(file).GetInt("gold"), 100) << "the file keeps the last good flush";
            EXPECT_FALSE(store->Flush()) << "still full";
            std::vector<std::string> errors = ErrorLines(log.Drain());
            ASSERT_EQ(errors.size(), 1u) << "one line however often it fails";
            EXPECT_THAT(errors[0], HasSubstr(file.string()));
            disk.Disarm();
            // The value is not set again: the store has to write the 200 it kept once there is
            // room, and clear its error and unsaved state.
            EXPECT_TRUE(store->Flush());
            EXPECT_EQ(store->error(), "");
            EXPECT_FALSE(store->unsaved());
        }
        // Closed first, so that 200 is read from the file whether the flush worked at once or only
        // after a failure.
        store.reset();
        EXPECT_EQ(Store(file).GetInt("gold"), 200);
        EXPECT_THAT(ErrorLines(log.Drain()), testing::IsEmpty());
        // Puts 100 back for the next round, written when this temporary store is destroyed.
        Store(file).SetInt("gold", 100);
    }
    EXPECT_GT(failures, 0);
}
