// A child process for the store's crash tests. Modes:
//
//   store_crash_helper FILE steps   two flushes, then more changes that are never flushed;
//                                   prints "ready" and waits to be killed (SIGKILL)
//   store_crash_helper FILE churn   flushes new values of every key, in a loop, forever
//   store_crash_helper FILE count CASE
//       prints how many writes, truncations and syncs the flush of CASE (one of
//       StoreFlushCases) and the closing after it make
//   store_crash_helper FILE stop CASE kill|power|lose-last K
//       makes CASE's state before, then flushes its state after and closes, and stops the
//       process at operation K of those, in the way given (see FaultyDisk); with K beyond
//       the last operation it stops the same way once the store is closed
//   store_crash_helper FILE report KEY...
//       opens the store and prints "persistent 0|1", "KEY VALUE" (or "KEY -" when missing)
//       for each key, every log line as "log LINE", then sets gold one higher, flushes, and
//       prints "flush 0|1" and "error TEXT"
//
// A killed helper gets to run neither the store's destructor nor any exit path.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "StoreFlushCases.h"  // beside this file: the helper is built apart from the test programs
#include "platform/io/FaultyDisk.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"

namespace {

using platform::FaultyDisk;
using platform::Store;

constexpr int kChurnKeys = 10;

void Ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

void Fill(Store& store, const testhelpers::StoredValues& values) {
    store.DeleteAll();
    for (const auto& [key, value] : values) store.SetInt(key, value);
}

int Usage(const char* self) {
    std::fprintf(stderr, "usage: %s FILE steps|churn|count CASE|stop CASE FAULT K|report KEY...\n", self);
    return 2;
}

// The flush of the case's state after, and the closing of the store, on the armed disk.
// The state before is made first, with the disk counting only.
void FlushCase(const char* file, const testhelpers::StoreFlushCase& c, FaultyDisk& disk, FaultyDisk::Fault fault,
               int at) {
    auto store = Store::Open(file);
    Fill(*store, c.before);
    store->Flush();
    if (!c.beforeStaysInLog) {
        store.reset();
        store = Store::Open(file);
    }
    disk.Arm(fault, at);
    Fill(*store, c.after);
    store->Flush();
    store.reset();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage(argv[0]);
    const char* file = argv[1];
    const std::string mode = argv[2];

    if (mode == "steps") {
        auto store = Store::Open(file);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->Flush();
        store->SetInt("a", 5);
        store->SetInt("d", 4);
        store->Flush();
        store->SetInt("a", 10);
        store->SetInt("c", 3);
        Ready();
        for (;;) pause();
    }
    if (mode == "churn") {
        // Every flush holds the same value under every key, so a torn flush shows as a mix.
        auto store = Store::Open(file);
        std::string keys[kChurnKeys];
        for (int k = 0; k < kChurnKeys; ++k) keys[k] = "key" + std::to_string(k);
        for (int round = 1;; ++round) {
            if (round % 7 == 0) store->DeleteAll();
            for (const std::string& key : keys) store->SetInt(key, round);
            store->Flush();
            if (round == 1) Ready();
        }
    }
    if (mode == "count" && argc == 4) {
        const testhelpers::StoreFlushCase* c = testhelpers::FindStoreFlushCase(argv[3]);
        if (!c) return Usage(argv[0]);
        FaultyDisk disk;
        FlushCase(file, *c, disk, FaultyDisk::Fault::None, 0);
        std::printf("%d\n", disk.operations());
        return 0;
    }
    if (mode == "stop" && argc == 6) {
        const testhelpers::StoreFlushCase* c = testhelpers::FindStoreFlushCase(argv[3]);
        const std::string how = argv[4];
        const FaultyDisk::Fault fault = how == "kill"        ? FaultyDisk::Fault::Kill
                                        : how == "power"     ? FaultyDisk::Fault::PowerLoss
                                        : how == "lose-last" ? FaultyDisk::Fault::LoseLastWrite
                                                             : FaultyDisk::Fault::None;
        const int at = std::atoi(argv[5]);
        if (!c || fault == FaultyDisk::Fault::None || at < 1) return Usage(argv[0]);
        FaultyDisk disk;
        FlushCase(file, *c, disk, fault, at);
        disk.StopNow(fault);
    }
    if (mode == "report") {
        platform::LogCapture log;
        auto store = Store::Open(file);
        std::printf("persistent %d\n", store->persistent() ? 1 : 0);
        for (int i = 3; i < argc; ++i) {
            if (store->HasKey(argv[i]))
                std::printf("%s %d\n", argv[i], store->GetInt(argv[i]));
            else
                std::printf("%s -\n", argv[i]);
        }
        for (const std::string& line : log.Drain()) std::printf("log %s\n", line.c_str());
        store->SetInt("gold", store->GetInt("gold") + 1);
        const bool flushed = store->Flush();
        std::printf("flush %d\nerror %s\n", flushed ? 1 : 0, store->error().c_str());
        return 0;
    }
    return Usage(argv[0]);
}
