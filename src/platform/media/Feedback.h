#pragma once
// What the player feels of a hit, a kill and a hurt, kept for the renderer to draw: hit
// flashes per object, floating numbers, kill bursts, tokens that fly to a counter on the
// screen, the hurt vignette, a camera kick and a meter that pulses when low. It knows nothing
// of the game: game code posts events, the renderer reads them once a frame.
//
// Every timer runs on the world's scaled clock, so a paused game (time scale 0) holds each
// flash, number and pulse where it is. The pools are fixed arrays: posting allocates nothing,
// and a full pool takes over its oldest entry.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Describable.h"

namespace platform {

class Audio;
struct Time;

class Feedback {
public:
    // --- Authored (a FeedbackStyle component installs them); seconds are scaled time ------
    struct FlashStyle {
        float seconds = 0.1f;     // a hit's flash, fading out
        float lightness = 0.75f;  // share of the way to white at the hit
        static void Describe(Describer<FlashStyle>& d);
    };
    struct NumberStyle {
        float pixels = 34;    // text height on a screen 720 pixels high
        float rise = 1.2f;    // metres risen over its life
        float seconds = 0.8f;
        Color hitColor{1, 1, 1, 1};
        Color gainColor{0.4f, 1, 0.45f, 1};
        static void Describe(Describer<NumberStyle>& d);
    };
    struct BurstStyle {
        float seconds = 0.45f;
        float metres = 2.2f;  // how far its pieces fly
        float size = 0.35f;   // metres across, each piece at the start
        int count = 14;       // pieces, at most kMaxBurstPieces
        Color color{1, 0.85f, 0.4f, 1};
        static void Describe(Describer<BurstStyle>& d);
    };
    struct TokenStyle {
        float seconds = 0.7f;  // from the kill to the counter
        float pixels = 26;     // on a screen 720 pixels high
        Color color{1, 0.8f, 0.15f, 1};
        std::string sound;     // clip played as a token sets off; empty for none
        float volume = 1;      // 0..1, before the master volume
        static void Describe(Describer<TokenStyle>& d);
    };
    struct HurtStyle {
        Color vignetteColor{0.85f, 0, 0, 1};
        float vignetteStrength = 0.55f;  // alpha at the screen's edge at the hurt
        float vignetteSeconds = 0.45f;
        float kickMetres = 0.35f;        // the camera's jolt at the hurt
        float kickSeconds = 0.18f;
        int vibrationMs = 40;            // for a game whose vibration is on
        static void Describe(Describer<HurtStyle>& d);
    };
    struct LowStyle {
        float fraction = 0.3f;       // a meter at or below this share of its full is low
        float pulseSeconds = 0.8f;   // one beat of the pulse
        Color color{1, 0.2f, 0.2f, 0.8f};
        float vignetteStrength = 0.2f;  // the vignette's beat while a meter is low
        static void Describe(Describer<LowStyle>& d);
    };
    struct Style {
        FlashStyle flash;
        NumberStyle numbers;
        BurstStyle burst;
        TokenStyle token;
        HurtStyle hurt;
        LowStyle low;
    };

    enum class Tone : uint8_t { Hit, Gain };

    static constexpr int kFlashes = 64, kNumbers = 48, kBursts = 16, kTokens = 32;
    static constexpr int kMaxBurstPieces = 32;
    static constexpr size_t kTextBytes = 15;  // longer texts are cut; short strings never allocate

    struct Flash {
        uint32_t objectId = 0;  // 0: free
        double bornAt = 0;
    };
    struct Number {
        Vec3 at;  // world, where it starts
        double bornAt = 0;
        char text[kTextBytes + 1] = {};
        Tone tone = Tone::Hit;
        bool used = false;
    };
    struct Burst {
        Vec3 at;
        double bornAt = 0;
        uint32_t seed = 0;  // picks the pieces' directions
        bool used = false;
    };
    struct Token {
        Vec3 from;               // world
        uint32_t targetId = 0;   // the widget's object it flies to
        double bornAt = 0;
        char text[kTextBytes + 1] = {};
        bool used = false;
    };

    // The world makes one on its clock, sounding through its audio; tests make one on a clock
    // of their own, and without `audio` it makes no sound.
    explicit Feedback(const Time& time, Audio* audio = nullptr) : _time(time), _audio(audio) {}

    const Style& style() const { return _style; }
    // Installs authored values and forgets everything posted (a scene starts clean).
    void SetStyle(const Style& style);
    void Clear();

    // --- Posted by the game -----------------------------------------------------------------
    // Flashes the object (and what it carries); a hit during a flash starts it again.
    void FlashObject(uint32_t objectId);
    // A number (or any short text) that rises from `at` and fades.
    void ShowNumber(Vec3 at, std::string_view text, Tone tone);
    // A value as a number: whole values without decimals, others to one decimal, after `prefix`.
    void ShowValue(Vec3 at, float value, Tone tone, std::string_view prefix = {});
    void ShowBurst(Vec3 at);
    // A token from `from` in the world to the screen rectangle of the widget object `targetId`,
    // with the token style's sound.
    void SendToken(Vec3 from, uint32_t targetId, std::string_view text);
    // The hurt: the vignette and the camera kick start again.
    void Hurt();
    // The meter (a bar's object) that pulses because it is low; 0 for none.
    void SetLowMeter(uint32_t objectId) { _lowMeter = objectId; }

    // --- Read by the renderer and the camera, each as of now ------------------------------
    // 1 at the hit, falling to 0 at the flash's end; 0 for an object not flashing.
    float FlashOf(uint32_t objectId) const;
    bool anyFlash() const;
    // 0..1 of its life (1 and beyond: gone).
    float Age(double bornAt, float seconds) const;
    float vignette() const;    // 0..1, the hurt's and the low meter's beat together
    float kick() const;        // 0..1 of kickMetres, the jolt's envelope
    uint32_t lowMeter() const { return _lowMeter; }
    float lowPulse() const;    // 0..1, a smooth beat while a meter is low, else 0
    double now() const;

    const std::array<Flash, kFlashes>& flashes() const { return _flashes; }
    const std::array<Number, kNumbers>& numbers() const { return _numbers; }
    const std::array<Burst, kBursts>& bursts() const { return _bursts; }
    const std::array<Token, kTokens>& tokens() const { return _tokens; }

private:
    const Time& _time;
    Audio* _audio;  // the world's, which outlives its feedback; null for none
    Style _style;
    std::array<Flash, kFlashes> _flashes{};
    std::array<Number, kNumbers> _numbers{};
    std::array<Burst, kBursts> _bursts{};
    std::array<Token, kTokens> _tokens{};
    double _hurtAt = -1e9;
    uint32_t _lowMeter = 0;
    uint32_t _burstSeed = 1;
};

}  // namespace platform
