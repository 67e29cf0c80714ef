/*
 * Queues play requests in a ring that starts at _head and holds _count entries. Play fills the
 * slot after the newest; DrainInto copies the requests out in order and empties the ring, leaving
 * the slots' strings for reuse.
 */
#include "platform/media/Audio.h"

#include <algorithm>

namespace platform {

void Audio::SetMasterVolume(float volume) { _masterVolume = std::clamp(volume, 0.0f, 1.0f); }
void Audio::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

void Audio::Play(std::string_view clip, float volume, uint32_t objectId) {
    if (_slots.empty()) _slots.resize(kMaxPending);
    // With _head at 255 and the ring full, _head wraps to 0 and the new request lands in slot 255,
    // just given up.
    if (_count == kMaxPending) _head = (_head + 1) % kMaxPending, --_count;  // the oldest gives way
    SoundRequest& slot = _slots[(_head + _count) % kMaxPending];
    slot.clip.assign(clip);  // into the slot's own storage, kept from its earlier requests
    slot.volume = std::clamp(volume, 0.0f, 1.0f) * outputVolume();
    slot.objectId = objectId;
    ++_count;
    ++_playCount;
}

std::vector<SoundRequest> Audio::DrainRequests() {
    std::vector<SoundRequest> out;
    DrainInto(out);
    return out;
}

void Audio::DrainInto(std::vector<SoundRequest>& out) {
    out.resize(_count);
    for (size_t i = 0; i < _count; ++i) {
        const SoundRequest& r = At(i);
        out[i].clip.assign(r.clip);
        out[i].volume = r.volume;
        out[i].objectId = r.objectId;
    }
    _head = 0, _count = 0;
}

}  // namespace platform
