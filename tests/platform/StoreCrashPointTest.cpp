// Stops a flush at each of its writes, truncations and syncs (and the closing after it), in a
// child process on the faulty disk, and reopens what it left.

#include <sqlite3.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "helpers/StoreFlushCases.h"
#include "helpers/StoreHelperProcess.h"
#include "helpers/TempFolder.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"

namespace {

namespace fs = std::filesystem;
using testhelpers::StoredValues;

// Every row of the file, read behind the store's back.
StoredValues Rows(const fs::path& file) {
    StoredValues rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

const char* Name(const StoredValues& state, const testhelpers::StoreFlushCase& c) {
    return state == c.before ? "before" : state == c.after ? "after" : "neither";
}

}  // namespace

TEST(StoreCrashPoints, AFlushStoppedAtAnyWriteOrSyncLeavesTheStateBeforeOrAfterAndFlushedGoldStays) {
    int pointsTried = 0;
    for (const testhelpers::StoreFlushCase& c : testhelpers::StoreFlushCases()) {
        SCOPED_TRACE(c.name);
        int operations = 0;
        {
            const testhelpers::TempFolder folder("store-crash");
            const fs::path file = folder / "settings.db";
            storetest::HelperRun count = storetest::RunStoreHelper({file.string(), "count", c.name});
            ASSERT_TRUE(count.exitedCleanly()) << count.out;
            operations = std::stoi(count.out);
            EXPECT_EQ(Rows(file), c.after) << "the flush, undisturbed";
        }
        // A flush writes its pages to the log and syncs it; closing folds the log into the
        // file, syncs the file and truncates or removes the log.
        ASSERT_GE(operations, 3);

        for (const char* fault : {"kill", "power", "lose-last"}) {
            bool sawAfter = false;
            // K = operations + 1 stops the process just after the store closed.
            for (int k = 1; k <= operations + 1; ++k) {
                SCOPED_TRACE(std::string(fault) + " at operation " + std::to_string(k) + " of " +
                             std::to_string(operations));
                const testhelpers::TempFolder folder("store-crash");
                const fs::path file = folder / "settings.db";
                storetest::HelperRun run = storetest::RunStoreHelper({file.string(), "stop", c.name, fault,
                                                                      std::to_string(k)});
                ASSERT_TRUE(run.killedItself()) << "status " << run.status << ": " << run.out;
                ++pointsTried;

                platform::LogCapture log;
                StoredValues seen;
                {
                    auto store = platform::Store::Open(file);
                    EXPECT_TRUE(store->persistent());
                    for (const StoredValues* state : {&c.before, &c.after})
                        for (const auto& [key, value] : *state)
                            if (store->HasKey(key)) seen[key] = store->GetInt(key);
                }
                // The store read no more and no less than the file holds.
                EXPECT_EQ(seen, Rows(file));
                EXPECT_TRUE(seen == c.before || seen == c.after) << Name(seen, c);
                // Once the flush is durable it stays so at every later stop.
                if (sawAfter || k == operations + 1) {
                    EXPECT_EQ(seen, c.after) << Name(seen, c);
                }
                sawAfter = sawAfter || seen == c.after;
                EXPECT_THAT(log.Drain(), testing::IsEmpty()) << "a stop is not damage";
            }
            EXPECT_TRUE(sawAfter);
        }
    }
    std::cout << "[ store ] crash points tried: " << pointsTried << "\n";
    RecordProperty("crash_points", pointsTried);
}
