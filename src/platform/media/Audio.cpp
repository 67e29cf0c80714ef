#include "platform/media/Audio.h"

#include <algorithm>
#include <iterator>

namespace platform {

void Audio::SetMasterVolume(float volume) { _masterVolume = std::clamp(volume, 0.0f, 1.0f); }
void Audio::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

void Audio::Play(std::string_view clip, float volume, uint32_t objectId) {
    if (_pending.size() >= kMaxPending) _pending.pop_front();
    _pending.push_back({std::string(clip), std::clamp(volume, 0.0f, 1.0f) * outputVolume(), objectId});
    ++_playCount;
}

std::vector<SoundRequest> Audio::DrainRequests() {
    std::vector<SoundRequest> out(std::make_move_iterator(_pending.begin()),
                                  std::make_move_iterator(_pending.end()));
    _pending.clear();
    return out;
}

}  // namespace platform
