#pragma once
// A peak limiter without look-ahead, for the mixed output: the gain drops at once to whatever
// keeps the loudest channel of a frame at the ceiling, then recovers smoothly, so a burst of a
// hundred hits comes out loud and clean instead of clipped. The window runs it in the mixer's
// post-mix hook, on the audio thread; nothing else touches an instance while it runs.

namespace platform {

class Limiter {
public:
    static constexpr float kCeiling = 0.891f;           // -1 dB below full scale
    static constexpr float kReleaseSeconds = 0.12f;     // time for most of a gain drop to recover

    explicit Limiter(int sampleRate, float releaseSeconds = kReleaseSeconds, float ceiling = kCeiling);

    // Limits `frames` interleaved frames of `channels` in place, each sample first multiplied by
    // `inputGain` (the make-up for the headroom the mix was made with). Every channel of a
    // frame shares one gain, so the stereo image holds. No output sample exceeds the ceiling.
    void Process(float* samples, int frames, int channels, float inputGain = 1);

    float gain() const { return _gain; }  // the gain of the last frame, 0..1
    float ceiling() const { return _ceiling; }

private:
    float _ceiling;
    float _release;  // per-frame factor by which the gap to the wanted gain closes
    float _gain = 1;
};

}  // namespace platform
