#pragma once
// The world's sound output. Game code (through SoundSource, or directly) posts play requests;
// the windowed front-end drains them once a frame and synthesises the sounds. Headless, the
// requests just accumulate for tests to read; only the newest kMaxPending are kept, so a run
// that never drains cannot grow without bound. The requests live in a ring of reused slots: a
// crowd that plays a sound on every shot allocates nothing once the slots have been used.

#include <cstddef>
#include <cstdint>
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

    // The requests posted since the last drain, oldest first, as a list of their own; for tests.
    std::vector<SoundRequest> DrainRequests();
    // The same into `out` (cleared first), for the front-end's frame: copies into the storage
    // `out` already has.
    void DrainInto(std::vector<SoundRequest>& out);

    // The requests posted since the last drain, oldest first, without draining them.
    class Pending {
    public:
        class Iterator {
        public:
            const SoundRequest& operator*() const { return _audio->At(_i); }
            Iterator& operator++() { return ++_i, *this; }
            bool operator!=(const Iterator& o) const { return _i != o._i; }

        private:
            friend class Pending;
            Iterator(const Audio* audio, size_t i) : _audio(audio), _i(i) {}
            const Audio* _audio;
            size_t _i;
        };
        Iterator begin() const { return {_audio, 0}; }
        Iterator end() const { return {_audio, _audio->_count}; }
        size_t size() const { return _audio->_count; }

    private:
        friend class Audio;
        explicit Pending(const Audio* audio) : _audio(audio) {}
        const Audio* _audio;
    };
    Pending pending() const { return Pending(this); }
    // Every request ever posted, dropped ones included.
    uint64_t playCount() const { return _playCount; }

private:
    const SoundRequest& At(size_t i) const { return _slots[(_head + i) % kMaxPending]; }

    float _masterVolume = 1;
    float _volume = 1;
    std::vector<SoundRequest> _slots;  // kMaxPending once the first request is posted
    size_t _head = 0;                  // the oldest pending request
    size_t _count = 0;
    uint64_t _playCount = 0;
};

}  // namespace platform
