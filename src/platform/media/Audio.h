#pragma once
// The world's sound output. Game code (through SoundSource, or directly) posts play requests;
// the windowed front-end drains them once a frame and synthesises the sounds. Headless, the
// requests just accumulate for tests to read; only the newest kMaxPending are kept, so a run
// that never drains cannot grow without bound.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SoundRequest {
    std::string clip;    // sound name, as authored on the source
    float volume = 1;    // 0..1, master volume and the player's volume already applied
    uint32_t objectId = 0;  // console id of the source's object; 0 when played directly
};

class Audio {
public:
    static constexpr size_t kMaxPending = 256;  // requests

    // 0..1; a request made at master volume 0 is still posted, at volume 0, so that what the
    // game asked to play stays visible; the front-end skips silent requests.
    float masterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);
    // The player's volume setting, 0..1, apart from the on/off master volume that the sound
    // switches set; the window scales the music by both as well.
    float volume() const { return _volume; }
    void SetVolume(float volume);
    float outputVolume() const { return _masterVolume * _volume; }

    // Posts one request at volume × master volume × the player's volume (volume clamped to 0..1).
    void Play(std::string_view clip, float volume = 1, uint32_t objectId = 0);

    // The requests posted since the last drain, oldest first; the front-end calls this.
    std::vector<SoundRequest> DrainRequests();
    const std::deque<SoundRequest>& pending() const { return _pending; }
    // Every request ever posted, dropped ones included.
    uint64_t playCount() const { return _playCount; }

private:
    float _masterVolume = 1;
    float _volume = 1;
    std::deque<SoundRequest> _pending;
    uint64_t _playCount = 0;
};

}  // namespace platform
