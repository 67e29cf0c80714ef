#pragma once
// The flushes that the store's crash-point test stops part way, shared by the test and the
// child process it stops. Each goes from one whole state of the settings to another: a flush
// of gold alone, and a flush where every setting changes (one key goes, one is new). The
// state before is either already folded into the file or still in its write-ahead log.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testhelpers {

using StoredValues = std::map<std::string, int>;

struct StoreFlushCase {
    const char* name;
    bool beforeStaysInLog;  // the state before is flushed by the same store, not reopened
    StoredValues before;
    StoredValues after;
};

// As many keys as a player's settings hold, with values that differ by `round`.
inline StoredValues PlayerSettings(int round) {
    StoredValues v;
    v["gold"] = 1500 * round;
    for (int i = 1; i <= 16; ++i) v["setting" + std::to_string(i)] = round * 100 + i;
    return v;
}

inline std::vector<StoreFlushCase> StoreFlushCases() {
    const StoredValues playing = PlayerSettings(1);
    StoredValues richer = playing;
    richer["gold"] += 250;
    StoredValues changed = PlayerSettings(2);
    changed.erase("setting16");
    changed["setting17"] = 1;
    return {
        {"gold", false, playing, richer},
        {"gold after a flush in the log", true, playing, richer},
        {"every setting", false, playing, changed},
        {"every setting after a flush in the log", true, playing, changed},
    };
}

inline const StoreFlushCase* FindStoreFlushCase(std::string_view name) {
    static const std::vector<StoreFlushCase> cases = StoreFlushCases();
    for (const StoreFlushCase& c : cases)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace testhelpers
