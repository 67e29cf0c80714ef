/*
 * Turns the state held by Feedback into drawing, reading it anew each frame through const
 * references. Lit changes an object's cached look in place while it is in scope and puts the
 * colours back when it ends. AddBursts places spheres in world space in the DrawList, while
 * AddOverlay projects world points through the frame's camera matrix and hands rectangles, circles
 * and text to the WidgetRenderer. Bursts, numbers and tokens are skipped when their slot is unused
 * or their age, a share of their lifetime, has reached 1.
 */
#include "render/FeedbackPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/media/Feedback.h"
#include "platform/media/Look.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/DrawList.h"
#include "render/Mat4.h"
#include "render/WidgetRenderer.h"

namespace render {

using platform::Color;
using platform::Feedback;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int kAncestorsThatFlash = 4;      // a hit object's parts lie this deep below it at most
constexpr float kReferenceHeight = 720;     // authored pixel sizes are for a screen this high
constexpr int kVignetteBands = 12;
constexpr float kVignetteReach = 0.28f;     // of the shorter side, from each edge inwards
constexpr float kNumberPopShare = 0.15f;    // of a number's life spent popping to its size
constexpr float kNumberPop = 0.45f;         // extra size at the very start
constexpr float kNumberFadeShare = 0.4f;    // of a number's life spent fading at its end
constexpr float kMeterGlowPixels = 6;       // round a low meter, at the pulse's height

// A well-mixed hash of an integer to 0..1, so that a burst's pieces keep their directions.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Maps 0..1 onto itself, quick at first and slowing to a stop: 0.5 gives 0.75.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }

// Where the frame's camera puts a world point, in screen pixels (origin bottom-left); false
// behind the camera.
bool Project(const Mat4& viewProj, Vec3 p, int width, int height, Vec2& out) {
    const float* m = viewProj.m;
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Besides a division by zero, this prevents points behind the camera from appearing mirrored
    // on the screen. A point in front but outside the screen still returns true, with pixels
    // beyond its edges.
    if (w <= 1e-3f) return false;
    // Dividing by w gives -1..1 across the screen, which is shifted and scaled to pixels: 0.5 on a
    // width of 1280 becomes 960.
    out = {((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w + 1) * 0.5f * static_cast<float>(width),
           ((m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w + 1) * 0.5f * static_cast<float>(height)};
    return true;
}

// Bands from the edges inwards, each a frame that overlaps no other, fading to nothing.
void AddVignette(WidgetRenderer& widgets, Color color, float edgeAlpha, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // On a 1280 × 720 screen a band is 720 × 0.28 / 12 = 16.8 pixels wide.
    const float band = std::min(w, h) * kVignetteReach / kVignetteBands;
    for (int i = 0; i < kVignetteBands; ++i) {
        // Falls from 1 at the outermost band to 1/12 at the innermost; squared, that leaves under
        // 1% of the edge's alpha, so no inner border shows.
        const float f = 1 - static_cast<float>(i) / kVignetteBands;
        const Color c{color.r, color.g, color.b, color.a * edgeAlpha * f * f};
        const float a = band * static_cast<float>(i), b = a + band;
        // Top and bottom take the corners, and left and right stop at `b`. Were they to overlap,
        // the see-through corners would be blended twice and look darker.
        widgets.AddRect({{a, h - b}, {w - a, h - a}}, c);  // top
        widgets.AddRect({{a, a}, {w - a, b}}, c);          // bottom
        widgets.AddRect({{a, b}, {b, h - b}}, c);          // left
        widgets.AddRect({{w - b, b}, {w - a, h - b}}, c);  // right
    }
}

}  // namespace

void FeedbackPainter::Lighten(float (&c)[4], float share) {
    // Each channel goes `share` of its remaining way to 1: 0.2 with a share of 0.5 becomes 0.6.
    for (int i = 0; i < 3; ++i) c[i] += (1 - c[i]) * share;
}

FeedbackPainter::Lit::Lit(const Feedback& feedback, const platform::SceneObject& o, LookCache::Entry& look, bool anyFlash) {
    if (!anyFlash) return;
    float flash = 0;
    const platform::Transform* t = &o.transform();
    // Depth 0 is the object itself, so at most five objects are asked. The strongest flash wins;
    // flashes do not add up.
    for (int depth = 0; t && depth <= kAncestorsThatFlash; ++depth, t = t->parent())
        flash = std::max(flash, feedback.FlashOf(t->object().id()));
    if (flash <= 0) return;
    const float share = flash * feedback.style().flash.lightness;
    // Stored before the figure check, so a figure still reports its share while `_look` stays null
    // and the destructor has nothing to restore.
    _share = share;
    if (look.model == platform::Look::Model::Figure) return;
    _look = &look;
    // The destructor restores by index, so this order of colour, head and trim must match the one
    // there.
    float(*colours[3])[4] = {&look.color, &look.head, &look.trim};
    for (int i = 0; i < 3; ++i) {
        // The copy must come before Lighten, or the lightened colour would be saved as the
        // original.
        std::copy(*colours[i], *colours[i] + 4, _saved[i]);
        Lighten(*colours[i], share);
    }
}

// If two Lits overlap on one look, the later must end first, as nested scopes ensure; otherwise it
// would put back colours that the earlier one had already lightened.
FeedbackPainter::Lit::~Lit() {
    if (!_look) return;
    std::copy(_saved[0], _saved[0] + 4, _look->color);
    std::copy(_saved[1], _saved[1] + 4, _look->head);
    std::copy(_saved[2], _saved[2] + 4, _look->trim);
}

void FeedbackPainter::AddBursts(platform::World& world, DrawList& list) {
    const Feedback& feedback = world.feedback();
    const Feedback::BurstStyle& style = feedback.style().burst;
    for (const Feedback::Burst& b : feedback.bursts()) {
        if (!b.used) continue;
        const float t = feedback.Age(b.bornAt, style.seconds);
        if (t >= 1) continue;
        // Halfway through its life a piece has covered 0.75 of the distance and has 0.6 of its
        // size and half its alpha.
        const float reach = style.metres * EaseOut(t), size = style.size * (1 - 0.8f * t);
        const float color[4] = {style.color.r, style.color.g, style.color.b, style.color.a * (1 - t)};
        for (int i = 0; i < style.count; ++i) {
            const uint32_t seed = b.seed * 977u + static_cast<uint32_t>(i) * 7919u;
            // The upward part is never negative, so pieces fly sideways or up from the burst and
            // not below it.
            const Vec3 dir = Vec3{Hash01(seed) - 0.5f, Hash01(seed + 1) * 0.8f, Hash01(seed + 2) - 0.5f}.Normalized();
            list.AddSphere(b.at + dir * reach, size, color, 1, true);
        }
    }
}

void FeedbackPainter::AddOverlay(platform::World& world, const Mat4& viewProj, WidgetRenderer& widgets, int width,
                                 int height) {
    const Feedback& feedback = world.feedback();
    const Feedback::Style& style = feedback.style();
    // Authored pixel sizes are multiplied by this; a screen 1080 high gives 1.5.
    const float screenScale = static_cast<float>(height) / kReferenceHeight;

    if (const float pulse = feedback.lowPulse(); pulse > 0)
        if (const platform::SceneObject* meter = world.FindById(feedback.lowMeter()); meter && meter->activeInHierarchy()) {
            const platform::Rect r = platform::RectTransform::LayoutOf(*meter).rect;
            // The margin follows the pulse: at a full pulse on a 720 high screen it is 6 × 1.5 = 9
            // pixels on each side.
            const float grow = kMeterGlowPixels * screenScale * (0.5f + pulse);
            const Color c{style.low.color.r, style.low.color.g, style.low.color.b, style.low.color.a * pulse};
            widgets.AddRect({r.min - Vec2{grow, grow}, r.max + Vec2{grow, grow}}, c);
        }

    const Vec3 up{0, 1, 0};
    for (const Feedback::Number& n : feedback.numbers()) {
        if (!n.used) continue;
        const float t = feedback.Age(n.bornAt, style.numbers.seconds);
        Vec2 at;
        // The test of t comes first, so a finished number is not projected, and `at` is used only
        // after Project has filled it.
        if (t >= 1 || !Project(viewProj, n.at + up * (style.numbers.rise * EaseOut(t)), width, height, at)) continue;
        // Starts at 1.45 times the size and is down to 1 after 15% of the life; at t = 0.075 it is
        // 1.225.
        const float pop = t < kNumberPopShare ? 1 + kNumberPop * (1 - t / kNumberPopShare) : 1;
        // Full until t = 0.6, then falling evenly to 0; at t = 0.8 it is 0.5.
        const float fade = t > 1 - kNumberFadeShare ? (1 - t) / kNumberFadeShare : 1;
        const float pixels = style.numbers.pixels * screenScale * pop;
        const Color tone = n.tone == Feedback::Tone::Gain ? style.numbers.gainColor : style.numbers.hitColor;
        const std::string text(n.text);  // short: kept in the string itself
        const platform::Rect box{{at.x - pixels * 4, at.y - pixels}, {at.x + pixels * 4, at.y + pixels}};
        // The origin is bottom-left, so a positive x and a negative y put the shadow to the lower
        // right, by at least one pixel. It is added before the number so that the number lies on
        // top.
        const float shadow = std::max(1.0f, pixels * 0.06f);
        widgets.AddText(text, {box.min + Vec2{shadow, -shadow}, box.max + Vec2{shadow, -shadow}}, pixels,
                        {0, 0, 0, 0.6f * tone.a * fade}, platform::Text::Alignment::MiddleCenter);
        widgets.AddText(text, box, pixels, {tone.r, tone.g, tone.b, tone.a * fade}, platform::Text::Alignment::MiddleCenter);
    }

    for (const Feedback::Token& k : feedback.tokens()) {
        if (!k.used) continue;
        const float t = feedback.Age(k.bornAt, style.token.seconds);
        // The target is looked up by id each frame, so a token whose counter no longer exists is
        // simply not drawn.
        const platform::SceneObject* target = t < 1 ? world.FindById(k.targetId) : nullptr;
        Vec2 from;
        if (!target || !Project(viewProj, k.from, width, height, from)) continue;
        const Vec2 to = platform::RectTransform::LayoutOf(*target).rect.center();
        // At t = 0.5 the token has gone a quarter of the way and its radius is 0.9 of the starting
        // one.
        const float along = t * t;  // slow off the kill, fast into the counter
        const Vec2 p = from + (to - from) * along;
        const float radius = style.token.pixels * screenScale * 0.5f * (1 - 0.4f * along);
        widgets.AddCircle(p, radius, style.token.color);
        const std::string text(k.text);
        // The label's box starts at the circle's right edge and is centred on it in height, so the
        // text travels and shrinks with the token.
        widgets.AddText(text, {{p.x + radius, p.y - radius * 1.5f}, {p.x + radius * 8, p.y + radius * 1.5f}}, radius * 1.6f,
                        style.token.color, platform::Text::Alignment::MiddleLeft);
    }

    // Added last, after the glow, the numbers and the tokens, so the bands blend over them.
    if (const float v = feedback.vignette(); v > 0)
        AddVignette(widgets, style.hurt.vignetteColor, style.hurt.vignetteStrength * v, width, height);
}

}  // namespace render
