/*
 * Flattens a frame's widgets into one list of coloured triangles and hands it to OpenGL. AddWorld
 * walks the canvas's draw order, works out dimming and focus, and passes each object's image, bar,
 * slider and text to the Add methods, which end in the shared vertex list. The list is painted in
 * the order it was filled, with no depth test, so the order of calls decides what covers what.
 * Flush uploads, draws and clears the list, so a frame's overlays must be queued before it.
 * Construction, destruction and Flush make GL calls and need a current context.
 */
#include "render/WidgetRenderer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/ui/Bar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "render/Font.h"
#include "render/SliderPainter.h"

namespace render {

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace {

// Dividing by the screen size gives 0 to 1, and doubling less one gives clip space's -1 to 1: on a
// screen 1000 pixels wide, x = 750 becomes 0.5. Y is not flipped, since it points up in both
// spaces.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mode comes with the vertices and not as a uniform, so solid shapes and text can share one
// draw call. The corners of a triangle carry the same mode, so it arrives here as 0 or 1 and the
// test at 0.5 separates them cleanly.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    if (vMode < 0.5) { outColor = vColor; return; }
    // The edge fades over one screen pixel across it, measured along the field's gradient:
    // fwidth (|dx| + |dy|) is up to 1.4 times that on slanted strokes, and a wider fade leaves
    // the thin strokes of small text short of their colour, so the text reads grey. The edge
    // sits a quarter pixel out, which thickens a phone's 20-pixel strokes and nothing larger.
    float d = texture(uAtlas, vUv).r;
    float w = max(0.5 * length(vec2(dFdx(d), dFdy(d))), 0.005);
    float edge = 0.706 - 0.5 * w;
    float a = smoothstep(edge - w, edge + w, d);
    outColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Alpha is multiplied too, so a tint can fade a widget as well as darken it.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

WidgetRenderer::WidgetRenderer(Font& font, const platform::Files& files) : _font(font), _icons(files) {
    _program = BuildProgram(kVertex, kFragment);
    _uScreen = glGetUniformLocation(_program, "uScreen");
    _uAtlas = glGetUniformLocation(_program, "uAtlas");
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    // The offsets follow Vertex's nine floats: position at 0, texture coordinates at 2, colour at
    // 4, mode at 8. A field moved or added there must be matched here and in the shader's
    // locations. Each call also records the buffer bound at that moment, so _vbo has to be bound
    // first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
}

WidgetRenderer::~WidgetRenderer() {
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
}

void WidgetRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c, float mode) {
    // The corners go round the rectangle from (x0, y0), and the two triangles share the diagonal
    // from a to d. There is no index buffer, so a quad costs six vertices.
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a, mode}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a, mode},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a, mode}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a, mode};
    _vertices.insert(_vertices.end(), {a, b, d, a, d, e});
}

void WidgetRenderer::AddRect(const Rect& r, Color c) {
    if (c.a <= 0) return;
    Quad(r.min.x, r.min.y, r.max.x, r.max.y, 0, 0, 0, 0, c, 0);
}

void WidgetRenderer::AddTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    if (color.a <= 0) return;
    auto v = [&](Vec2 p) { return Vertex{p.x, p.y, 0, 0, color.r, color.g, color.b, color.a, 0}; };
    _vertices.insert(_vertices.end(), {v(a), v(b), v(c)});
}

void WidgetRenderer::AddBar(const platform::Bar& bar, const Rect& r, Color tint) {
    AddRect(r, Mul(bar.backgroundColor, tint));
    // A bar with nothing filled gives a rectangle without area, and then the background alone is
    // queued.
    const Rect fill = bar.FillRect(r);
    if (fill.max.x > fill.min.x && fill.max.y > fill.min.y) AddRect(fill, Mul(bar.color, tint));
}

void WidgetRenderer::AddCircle(Vec2 centre, float radius, Color c, float inner) {
    const int segments = 32;
    for (int s = 0; s < segments; ++s) {
        // Each segment spans 11.25 degrees. A full disc needs one triangle per segment, 96
        // vertices in all, while a ring needs two, 192 vertices. Both angles come from the
        // segment's number and not from a running sum, so neighbours meet without drift.
        const float t0 = 2 * platform::kPi * s / segments, t1 = 2 * platform::kPi * (s + 1) / segments;
        const Vec2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
        if (inner <= 0) {
            AddTriangle(centre, centre + d0 * radius, centre + d1 * radius, c);
        } else {
            AddTriangle(centre + d0 * inner, centre + d0 * radius, centre + d1 * radius, c);
            AddTriangle(centre + d0 * inner, centre + d1 * radius, centre + d1 * inner, c);
        }
    }
}

void WidgetRenderer::AddText(const std::string& text, const Rect& r, float pixels, Color c, platform::Text::Alignment alignment) {
    if (text.empty() || pixels <= 0 || c.a <= 0) return;
    // Glyph sizes and advances are stored for kBasePixels, and s brings them to the wanted height.
    const float s = pixels / Font::kBasePixels;
    // The limit is at least one text height, so a rectangle with no width still wraps at a
    // positive value.
    const float maxWidth = std::max(pixels, r.size().x);
    // Lines: at each '\n', and wherever the next character would pass the rectangle's width.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t begin = 0;
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        // NextCodepoint moves i past the character it returns, so the byte where that character
        // began is kept here. A '\n' is left out of both lines, while a character that does not
        // fit opens the next one.
        const size_t at = i;
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            lines.push_back({begin, at, width});
            begin = i, width = 0;
            continue;
        }
        const float advance = _font.GetGlyph(cp).advance * s;
        // With a limit of 100 and advances of 30, the fourth character would reach 120 and so
        // starts a new line. The second test lets a character wider than the limit stay on a line
        // of its own, where otherwise an empty line would be pushed before it.
        if (width + advance > maxWidth && at > begin) {
            lines.push_back({begin, at, width});
            begin = at, width = 0;
        }
        width += advance;
    }
    // The last line has no break to close it. Text ending in '\n' gets an empty line here, which
    // still counts toward the height used for the alignment.
    lines.push_back({begin, text.size(), width});

    const int a = static_cast<int>(alignment);
    // This relies on the alignment's values running row by row, three to a row: 5 gives column 2
    // and row 1, the right end of the middle row.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float lineHeight = _font.lineHeight() * s;
    const float total = lineHeight * static_cast<float>(lines.size());
    // `top` is the upper edge of the first line, and it moves down a line at a time. For a
    // rectangle from 0 to 100 and 40 pixels of text it starts at 100, 70 or 40 for upper, middle
    // and lower.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + total * 0.5f : r.min.y + total;
    for (const Line& line : lines) {
        float x = column == 0 ? r.min.x : column == 1 ? r.center().x - line.width * 0.5f : r.max.x - line.width;
        const float baseline = top - _font.ascent() * s;
        for (size_t i = line.begin; i < line.end;) {
            const uint32_t cp = NextCodepoint(text, i);
            const Font::Glyph& g = _font.GetGlyph(cp);
            // Glyph offsets are subtracted from the baseline because they grow downward while the
            // screen's y grows upward. So y1 gives the quad's first edge, and v1 has to go with it
            // or the letter would stand on its head. An empty glyph, such as a space may be, draws
            // nothing but still moves x on.
            if (!g.empty)
                Quad(x + g.x0 * s, baseline - g.y1 * s, x + g.x1 * s, baseline - g.y0 * s, g.u0, g.v1, g.u1, g.v0, c, 1);
            x += g.advance * s;
        }
        top -= lineHeight;
    }
}

void WidgetRenderer::AddArc(Vec2 centre, float inner, float radius, float start, float end, int segments, Color c) {
    // Each segment is a four-cornered piece of the band, cut into two triangles. With no segments
    // nothing is queued and the division is not reached.
    for (int s = 0; s < segments; ++s) {
        const float t0 = start + (end - start) * s / segments, t1 = start + (end - start) * (s + 1) / segments;
        const Vec2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
        AddTriangle(centre + d0 * inner, centre + d0 * radius, centre + d1 * radius, c);
        AddTriangle(centre + d0 * inner, centre + d1 * radius, centre + d1 * inner, c);
    }
}

void WidgetRenderer::AddIcon(const platform::Icon& icon, const Rect& r, Color tint) {
    // The icon's unit square, centred in `r` with the side of its shorter edge.
    const Vec2 c = r.center();
    const float side = std::min(r.size().x, r.size().y);
    // Icon points are offsets from the square's centre in units of its side: with a side of 40,
    // the point (0.5, -0.5) lies 20 pixels right of the centre and 20 below it. Radii and widths
    // are multiplied by the same side, so the picture keeps its proportions.
    auto at = [&](Vec2 p) { return c + p * side; };
    for (const platform::Icon::Shape& shape : icon.shapes) {
        std::visit(
            [&](const auto& s) {
                using S = std::decay_t<decltype(s)>;
                const Color color = Mul(s.color, tint);
                if constexpr (std::is_same_v<S, platform::Icon::Rectangle>) {
                    AddRect({at(s.min), at(s.max)}, color);
                } else if constexpr (std::is_same_v<S, platform::Icon::Circle>) {
                    AddCircle(at(s.center), s.radius * side, color, s.inner * side);
                } else if constexpr (std::is_same_v<S, platform::Icon::Arc>) {
                    AddArc(at(s.center), s.inner * side, s.radius * side, s.startRadians, s.endRadians, s.segments, color);
                } else if constexpr (std::is_same_v<S, platform::Icon::Triangle>) {
                    AddTriangle(at(s.points[0]), at(s.points[1]), at(s.points[2]), color);
                } else if constexpr (std::is_same_v<S, platform::Icon::Slash>) {
                    const Vec2 a = at(s.from), b = at(s.to), along = b - a;
                    const float length = along.Length();
                    // A line without length has no direction, and the next step would divide by
                    // zero. The return leaves the visitor for this shape alone, and the loop goes
                    // on with the next.
                    if (length <= 0) return;
                    // This is `along` turned by a quarter and scaled to half the line's width: a
                    // width of 0.1 on a side of 40 moves each edge 2 pixels from the middle.
                    const Vec2 across = Vec2{-along.y, along.x} * (s.width * side * 0.5f / length);
                    AddTriangle(a - across, a + across, b + across, color);
                    AddTriangle(a - across, b + across, b - across, color);
                } else {
                    // A new kind of shape added to the variant stops the build here until it gets
                    // a branch of its own, and so can't be drawn as a star by mistake.
                    static_assert(std::is_same_v<S, platform::Icon::Star>);
                    const Vec2 o = at(s.center);
                    const float outer = s.radius * side, inner = s.inner * side;
                    for (int k = 0; k < s.tips; ++k) {
                        // The first tip points straight up, and the inner points lie half a step
                        // to either side. With five tips the first is at 90 degrees, its inner
                        // points are at 126 and 54, and the next tip is at 162.
                        const float a0 = platform::kPi / 2 + 2 * platform::kPi * k / s.tips;
                        const float a1 = a0 + platform::kPi / s.tips, a2 = a0 - platform::kPi / s.tips;
                        const Vec2 tip = o + Vec2{std::cos(a0), std::sin(a0)} * outer;
                        const Vec2 l = o + Vec2{std::cos(a1), std::sin(a1)} * inner, rr = o + Vec2{std::cos(a2), std::sin(a2)} * inner;
                        AddTriangle(tip, l, rr, color);
                        // The tip's triangle stops at the line between its inner points, so this
                        // one fills from there to the centre. Neighbouring tips share an inner
                        // point, which closes the body.
                        AddTriangle(o, l, rr, color);
                    }
                }
            },
            shape);
    }
}

void WidgetRenderer::AddImage(const platform::SceneObject& o, const Rect& r, Color tint, bool round) {
    auto* image = o.GetComponent<platform::Image>();
    if (!image || !image->enabled()) return;
    const Color c = Mul(image->color, tint);
    if (c.a <= 0) return;
    // A joystick's ring or knob uses just the image's colour and the rectangle's shorter side; its
    // sprite and fill settings are not looked at.
    if (round) return AddCircle(r.center(), std::min(r.size().x, r.size().y) * 0.5f, c);
    Rect part = r;
    const float f = image->fillAmount();
    using F = platform::Image::FillMethod;
    if (image->fillMethod == F::Horizontal) {
        // Origin 1 keeps the far edge fixed: of a width of 200 at an amount of 0.25, the rightmost
        // 50 pixels stay. Other origins keep the near edge, and the vertical case does the same
        // with bottom and top.
        if (image->fillOrigin == 1) part.min.x = r.max.x - r.size().x * f;
        else part.max.x = r.min.x + r.size().x * f;
    } else if (image->fillMethod == F::Vertical) {
        if (image->fillOrigin == 1) part.min.y = r.max.y - r.size().y * f;
        else part.max.y = r.min.y + r.size().y * f;
    } else if (image->fillMethod == F::Radial360) {
        if (f <= 0) return;
        // A pie from the origin's side, as a fan clipped by nothing: the slice of a circle
        // round the rectangle's centre, which is how the timer rings look.
        const float start = platform::kPi * (1.5f - 0.5f * static_cast<float>(image->fillOrigin));
        const float dir = image->fillClockwise ? -1.0f : 1.0f;
        // A quarter of a circle gets 12 segments of 7.5 degrees. The lower limit keeps a tiny
        // amount from rounding down to no segments at all.
        const int segments = std::max(1, static_cast<int>(48 * f));
        const Vec2 centre = r.center();
        // Separate half sizes make the pie an ellipse when the rectangle is not square.
        const Vec2 half = r.size() * 0.5f;
        for (int s = 0; s < segments; ++s) {
            const float t0 = start + dir * 2 * platform::kPi * f * s / segments;
            const float t1 = start + dir * 2 * platform::kPi * f * (s + 1) / segments;
            AddTriangle(centre, centre + Vec2{std::cos(t0) * half.x, std::sin(t0) * half.y},
                        centre + Vec2{std::cos(t1) * half.x, std::sin(t1) * half.y}, c);
        }
        return;
    }
    if (part.max.x <= part.min.x || part.max.y <= part.min.y) return;
    // The picture is fitted into what the fill left of the rectangle. A sprite for which no icon
    // is found falls through to the plain rectangle below.
    if (!image->sprite.empty())
        if (const platform::Icon* icon = _icons.Find(image->sprite)) return AddIcon(*icon, part, c);
    AddRect(part, c);
}

void WidgetRenderer::AddWorld(const platform::World& world) {
    platform::Canvas::CollectDrawOrder(world, _items);
    // The rings and knobs are objects of their own, and one may come before its joystick in the
    // draw order. They are therefore gathered in a first pass, before the first image is drawn.
    _round.clear();
    for (const auto& item : _items)
        if (auto* j = item.object->GetComponent<platform::Joystick>()) {
            if (auto* b = j->background.get()) _round.push_back(b);
            if (auto* h = j->handle.get()) _round.push_back(h);
        }
    // A control the player cannot press is dimmed with everything drawn on it (its label, its
    // price), so that a choice too dear reads as out of reach at a glance.
    const platform::SceneObject* dimmed = nullptr;
    // The walk starts at the object itself, so a control counts as being under itself and is
    // dimmed along with its children.
    const auto under = [](const platform::SceneObject* o, const platform::SceneObject* root) {
        for (; o; o = o->parent())
            if (o == root) return true;
        return false;
    };
    const platform::SceneObject* focused = platform::FocusNavigator::Shown(world);
    Rect focusRect{};
    float focusScale = 1;
    for (const auto& item : _items) {
        const platform::SceneObject& o = *item.object;
        const Rect& r = item.layout.rect;
        // The first object outside the dimmed control's subtree ends the dimming, which relies on
        // the draw order keeping a subtree together. This comes before the button test so that a
        // second unclickable button right after the first is dimmed too. An unclickable button
        // inside a dimmed one does not replace it, or the dimming would end too early.
        if (dimmed && !under(&o, dimmed)) dimmed = nullptr;
        if (auto* b = o.GetComponent<platform::Button>(); b && b->enabled() && !b->clickable() && !dimmed) dimmed = &o;
        // The rectangle is just noted here; the frame is queued after the loop so that no later
        // widget covers it.
        if (focused == &o) focusRect = r, focusScale = item.layout.scale.y;
        const Color tint = dimmed ? Color{0.45f, 0.45f, 0.45f, 0.6f} : Color{1, 1, 1, 1};
        const bool round = std::find(_round.begin(), _round.end(), &o) != _round.end();
        // An object's parts are queued from back to front: the image lies under the bar and
        // slider, and the text comes last.
        AddImage(o, r, tint, round);
        if (auto* bar = o.GetComponent<platform::Bar>(); bar && bar->enabled()) AddBar(*bar, r, tint);
        if (auto* s = o.GetComponent<platform::Slider>(); s && s->enabled()) SliderPainter::Add(*this, *s, r, tint);
        if (auto* t = o.GetComponent<platform::Text>(); t && t->enabled())
            AddText(t->text, r, static_cast<float>(t->fontSize) * item.layout.scale.y, Mul(t->color, tint), t->alignment);
    }
    // The keyboard's or controller's focus: a bright frame round the control, over everything.
    if (focused) {
        // At scale 1 the frame is 6 pixels thick and stands 4 off the control. Below a scale of
        // 0.5 it stops shrinking, at 3 and 2 pixels, and so stays visible.
        const float w = std::max(3.0f, 6 * focusScale), gap = std::max(2.0f, 4 * focusScale);
        const Rect out{focusRect.min - Vec2{gap + w, gap + w}, focusRect.max + Vec2{gap + w, gap + w}};
        const Rect in{focusRect.min - Vec2{gap, gap}, focusRect.max + Vec2{gap, gap}};
        const Color frame{1.0f, 0.85f, 0.2f, 1};
        // The bottom and top strips take in the corners, and the side strips fill the height
        // between them, so the four do not overlap.
        AddRect({out.min, {out.max.x, in.min.y}}, frame);
        AddRect({{out.min.x, in.max.y}, out.max}, frame);
        AddRect({{out.min.x, in.min.y}, {in.min.x, in.max.y}}, frame);
        AddRect({{in.max.x, in.min.y}, {out.max.x, in.max.y}}, frame);
    }
}

void WidgetRenderer::Flush(int width, int height) {
    // This is reset before the early return, so a frame with nothing queued reports 0 draw calls
    // and not the count of the frame before.
    _drawCalls = 0;
    if (_vertices.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // The triangles come in both windings, a clockwise radial fill being one case, so culling
    // would drop some of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(_uScreen, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _font.texture());
    glUniform1i(_uAtlas, 0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The buffer grows at least twofold and does not shrink: from 1000 vertices, a need of 1200
    // gives 2000 and a need of 5000 gives 5000. In between it is reused, with just the filled
    // front part uploaded.
    if (_vertices.size() > _capacity) {
        _capacity = std::max(_vertices.size(), _capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    _drawCalls = 1;
    glBindVertexArray(0);
    // Blending is switched off again, but the depth test and culling stay off, so 3D drawing that
    // follows has to enable what it needs.
    glDisable(GL_BLEND);
    // Clearing keeps the vector's memory, so a later frame of the same size needs no new
    // allocation.
    _vertices.clear();
}

}  // namespace render
