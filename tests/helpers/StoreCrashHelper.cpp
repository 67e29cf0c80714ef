// A child process for the store's crash tests. It writes to a settings file, prints "ready"
// once the state the test expects has been flushed, and then waits to be killed (SIGKILL),
// so that neither the destructor nor any exit path gets to flush.
//
//   store_crash_helper FILE steps   two flushes, then more changes that are never flushed
//   store_crash_helper FILE churn   flushes new values of every key, in a loop, forever

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/io/Store.h"

namespace {

constexpr int kChurnKeys = 10;

void Ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE steps|churn\n", argv[0]);
        return 2;
    }
    auto store = platform::Store::Open(argv[1]);

    if (std::strcmp(argv[2], "steps") == 0) {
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
    if (std::strcmp(argv[2], "churn") == 0) {
        // Every flush holds the same value under every key, so a torn flush shows as a mix.
        std::string keys[kChurnKeys];
        for (int k = 0; k < kChurnKeys; ++k) keys[k] = "key" + std::to_string(k);
        for (int round = 1;; ++round) {
            if (round % 7 == 0) store->DeleteAll();
            for (const std::string& key : keys) store->SetInt(key, round);
            store->Flush();
            if (round == 1) Ready();
        }
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[2]);
    return 2;
}
