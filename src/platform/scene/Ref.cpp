/*
 * Hands out handle slots, reusing released ones last in, first out.
 */
#include "platform/scene/Ref.h"

namespace platform {

std::vector<uint32_t>& HandleTable::freeSlots() {
    static std::vector<uint32_t> f;
    return f;
}

HandleTable::Key HandleTable::Acquire() {
    auto& s = slots();
    auto& f = freeSlots();
    if (!f.empty()) {
        uint32_t slot = f.back();
        f.pop_back();
        // Release already advanced this generation, so handles to the former owner stay dead.
        return {slot, s[slot]};
    }
    s.push_back(1);
    return {static_cast<uint32_t>(s.size() - 1), 1};
}

void HandleTable::Release(Key key) {
    auto& s = slots();
    // A second release of one key stops here; otherwise the slot would be listed free twice.
    if (!Alive(key)) return;
    // Skip generation 0 on wrap-around: it marks "never alive".
    uint32_t next = s[key.slot] + 1;
    s[key.slot] = next == 0 ? 1 : next;
    freeSlots().push_back(key.slot);
}

}  // namespace platform
