/*
 * Turns posted events into values that fade with time. Each post stamps an entry with the current
 * time, and nothing ticks or removes entries: the readers work out an age from the stamp and the
 * style's duration, and an age of 1 or more means finished. Slot hands finished entries to new
 * posts. SetStyle comes before the posts it should affect, since it clears the pools.
 */
#include "platform/media/Feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/media/Audio.h"
#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/Time.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

namespace {


// Cuts the text to kTextBytes and ends it with a zero. Bytes of an earlier, longer text may remain
// after that zero, so readers stop there.
void CopyText(char (&to)[Feedback::kTextBytes + 1], std::string_view text) {
    const size_t n = std::min(text.size(), Feedback::kTextBytes);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// The slot a new entry takes: a free or finished one, else the oldest.
template <class Entry, size_t N, class Finished>
Entry& Slot(std::array<Entry, N>& pool, Finished finished) {
    // Reached in full only when no entry is finished; among equal birth times the earlier place in
    // the pool gives way.
    Entry* oldest = &pool[0];
    for (Entry& e : pool) {
        if (finished(e)) return e;
        if (e.bornAt < oldest->bornAt) oldest = &e;
    }
    return *oldest;
}

}  // namespace

void Feedback::SetStyle(const Style& style) {
    _style = style;
    // Holds the piece count within 0 to kMaxBurstPieces even for a style that was built in code
    // and passed no described range.
    _style.burst.count = std::clamp(_style.burst.count, 0, kMaxBurstPieces);
    Clear();
}

void Feedback::Clear() {
    _flashes.fill({});
    _numbers.fill({});
    _bursts.fill({});
    _tokens.fill({});
    // A hurt so far in the past has an age well beyond 1, so vignette and kick start at rest.
    _hurtAt = -1e9;
    _lowMeter = 0;
}

double Feedback::now() const { return _time.time; }

float Feedback::Age(double bornAt, float seconds) const {
    // A duration of zero or less counts as already over, which also keeps the division below
    // sound.
    if (seconds <= 0) return 1;
    // A stamp later than the clock gives age 0, not a negative one. With 0.8 seconds of life, an
    // entry 0.2 seconds old has age 0.25.
    return static_cast<float>(std::max(0.0, now() - bornAt) / seconds);
}

void Feedback::FlashObject(uint32_t objectId) {
    if (objectId == 0) return;
    const float seconds = _style.flash.seconds;
    Flash* slot = nullptr;
    // Reusing the object's own entry keeps one entry per object, which lets FlashOf stop at the
    // first match.
    for (Flash& f : _flashes)
        if (f.objectId == objectId) slot = &f;
    if (!slot) slot = &Slot(_flashes, [&](const Flash& f) { return f.objectId == 0 || Age(f.bornAt, seconds) >= 1; });
    *slot = {objectId, now()};
}

float Feedback::FlashOf(uint32_t objectId) const {
    if (objectId == 0) return 0;
    for (const Flash& f : _flashes)
        if (f.objectId == objectId) return std::max(0.0f, 1.0f - Age(f.bornAt, _style.flash.seconds));
    return 0;
}

bool Feedback::anyFlash() const {
    // Finished flashes keep their objectId until their slot is taken, so the age has to be checked
    // too.
    return std::any_of(_flashes.begin(), _flashes.end(),
                       [&](const Flash& f) { return f.objectId != 0 && Age(f.bornAt, _style.flash.seconds) < 1; });
}

void Feedback::ShowNumber(Vec3 at, std::string_view text, Tone tone) {
    const float seconds = _style.numbers.seconds;
    Number& n = Slot(_numbers, [&](const Number& e) { return !e.used || Age(e.bornAt, seconds) >= 1; });
    n.at = at, n.bornAt = now(), n.tone = tone, n.used = true;
    CopyText(n.text, text);
}

void Feedback::ShowValue(Vec3 at, float value, Tone tone, std::string_view prefix) {
    char text[kTextBytes + 1];
    const float whole = std::round(value);
    // 12.3 shows as "12.3", but 12.04 lies within 0.05 of 12 and shows as "12". From 100 up the
    // decimal is dropped: 150.5 shows as "151".
    const bool fraction = std::abs(value - whole) >= 0.05f && std::abs(value) < 100;
    const int n = std::snprintf(text, sizeof text, fraction ? "%.*s%.1f" : "%.*s%.0f", static_cast<int>(prefix.size()),
                                prefix.data(), static_cast<double>(fraction ? value : whole));
    // snprintf returns the length the full text would have had, so a long prefix can give more
    // than the buffer holds; the clamp keeps the view inside it.
    ShowNumber(at, std::string_view(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(kTextBytes)))), tone);
}

void Feedback::ShowBurst(Vec3 at) {
    const float seconds = _style.burst.seconds;
    Burst& b = Slot(_bursts, [&](const Burst& e) { return !e.used || Age(e.bornAt, seconds) >= 1; });
    // The seed moves on with every burst and is not reset by Clear, so successive bursts get
    // different seeds.
    b = {at, now(), _burstSeed++, true};
}

void Feedback::SendToken(Vec3 from, uint32_t targetId, std::string_view text) {
    if (targetId == 0) return;
    const float seconds = _style.token.seconds;
    Token& t = Slot(_tokens, [&](const Token& e) { return !e.used || Age(e.bornAt, seconds) >= 1; });
    t.from = from, t.targetId = targetId, t.bornAt = now(), t.used = true;
    CopyText(t.text, text);
    if (_audio && !_style.token.sound.empty()) _audio->Play(_style.token.sound, _style.token.volume);
}

void Feedback::Hurt() { _hurtAt = now(); }

float Feedback::lowPulse() const {
    if (_lowMeter == 0 || _style.low.pulseSeconds <= 0) return 0;
    // The remainder is taken in double, before narrowing to float, so the beat stays smooth when
    // the clock has run long. With a 0.8 second pulse the result is 0 at the start, 1 at 0.4
    // seconds and 0 again at 0.8.
    const double beat = std::fmod(now(), static_cast<double>(_style.low.pulseSeconds)) / _style.low.pulseSeconds;
    return 0.5f - 0.5f * std::cos(2 * kPi * static_cast<float>(beat));
}

float Feedback::vignette() const {
    const float hurt = std::max(0.0f, 1.0f - Age(_hurtAt, _style.hurt.vignetteSeconds));
    const float strength = _style.hurt.vignetteStrength > 0 ? _style.hurt.vignetteStrength : 1;
    // Divided by the hurt's strength so that multiplying the result by that strength gives the low
    // meter's own: 0.2 / 0.55 is about 0.36, and times 0.55 is 0.2 again. A strength of 0 divides
    // by 1 instead.
    const float low = lowPulse() * _style.low.vignetteStrength / strength;
    return std::clamp(std::max(hurt * hurt, low), 0.0f, 1.0f);
}

float Feedback::kick() const {
    const float t = Age(_hurtAt, _style.hurt.kickSeconds);
    // Without the cut at 1 the square would grow again after the jolt ends. Halfway through it
    // gives 0.25.
    return t >= 1 ? 0.0f : (1 - t) * (1 - t);
}

void Feedback::FlashStyle::Describe(Describer<FlashStyle>& d) {
    d.Field("seconds", &FlashStyle::seconds).Positive().Field("lightness", &FlashStyle::lightness).Range(0, 1);
}

void Feedback::NumberStyle::Describe(Describer<NumberStyle>& d) {
    d.Field("pixels", &NumberStyle::pixels).Range(1, 1000)
        .Field("rise", &NumberStyle::rise).NotNegative()
        .Field("seconds", &NumberStyle::seconds).Positive()
        .Field("hitColor", &NumberStyle::hitColor)
        .Field("gainColor", &NumberStyle::gainColor);
}

void Feedback::BurstStyle::Describe(Describer<BurstStyle>& d) {
    d.Field("seconds", &BurstStyle::seconds).Positive()
        .Field("metres", &BurstStyle::metres).NotNegative()
        .Field("size", &BurstStyle::size).Positive()
        .Field("count", &BurstStyle::count).Range(0, kMaxBurstPieces)
        .Field("color", &BurstStyle::color);
}

void Feedback::TokenStyle::Describe(Describer<TokenStyle>& d) {
    d.Field("seconds", &TokenStyle::seconds).Positive()
        .Field("pixels", &TokenStyle::pixels).Range(1, 1000)
        .Field("color", &TokenStyle::color)
        .Field("sound", &TokenStyle::sound)
        .Field("volume", &TokenStyle::volume).Range(0, 1);
}

void Feedback::HurtStyle::Describe(Describer<HurtStyle>& d) {
    d.Field("vignetteColor", &HurtStyle::vignetteColor)
        .Field("vignetteStrength", &HurtStyle::vignetteStrength).Range(0, 1)
        .Field("vignetteSeconds", &HurtStyle::vignetteSeconds).Positive()
        .Field("kickMetres", &HurtStyle::kickMetres).Range(0, 5)
        .Field("kickSeconds", &HurtStyle::kickSeconds).Positive()
        .Field("vibrationMs", &HurtStyle::vibrationMs).Range(0, 1000);
}

void Feedback::LowStyle::Describe(Describer<LowStyle>& d) {
    d.Field("fraction", &LowStyle::fraction).Range(0, 1)
        .Field("pulseSeconds", &LowStyle::pulseSeconds).Positive()
        .Field("color", &LowStyle::color)
        .Field("vignetteStrength", &LowStyle::vignetteStrength).Range(0, 1);
}

}  // namespace platform
