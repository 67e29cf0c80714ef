#pragma once
// Draws the widgets of the root canvases over the 3D picture, in the canvas's drawing order:
// images (plain rectangles, fills, and the pictures of their resource paths, read from the
// icon files), bars, texts in the game's font, the joystick's ring and knob as circles, buttons
// greyed while not clickable. Everything of a frame goes into one vertex list and one draw call.
//
// Screen space is the canvas's: pixels, origin bottom-left, y up.

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/Gl.h"
#include "render/IconCache.h"

namespace platform {
class Bar;
}

namespace render {

class Font;

class WidgetRenderer {
public:
    // Pictures are read from the icon files of `files`' assets folder, each on first use.
    WidgetRenderer(Font& font, const platform::Files& files);
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // Queues the widgets of the world (call Flush to draw them).
    void AddWorld(const platform::World& world);

    // Primitives, for the widgets and for the window's own overlays (the console line).
    void AddRect(const platform::Rect& r, platform::Color c);
    void AddCircle(platform::Vec2 centre, float radius, platform::Color c, float inner = 0);
    void AddTriangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color color);
    // A bar laid out in `r`: its background, then its filled part.
    void AddBar(const platform::Bar& bar, const platform::Rect& r, platform::Color tint = {1, 1, 1, 1});
    // Text of `pixels` height laid out in `r` (wrapped at its width), with the alignment.
    void AddText(const std::string& text, const platform::Rect& r, float pixels, platform::Color c,
                 platform::Text::Alignment alignment);
    // An icon's shapes, its unit square fitted in the middle of `r`, each colour times `tint`.
    void AddIcon(const platform::Icon& icon, const platform::Rect& r, platform::Color tint);

    // Draws what was queued onto a `width` × `height` framebuffer and empties the queue.
    void Flush(int width, int height);
    int drawCalls() const { return _drawCalls; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a, mode;  // mode 0: solid, 1: text
    };
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, platform::Color c, float mode);
    void AddImage(const platform::SceneObject& o, const platform::Rect& r, platform::Color tint, bool round);
    // A band between radii `inner` and `radius`, from angle `start` to `end` (radians).
    void AddArc(platform::Vec2 centre, float inner, float radius, float start, float end, int segments, platform::Color c);

    Font& _font;
    IconCache _icons;
    GLuint _program = 0, _vao = 0, _vbo = 0;
    GLint _uScreen = -1, _uAtlas = -1;
    size_t _capacity = 0;
    std::vector<Vertex> _vertices;
    std::vector<platform::Canvas::DrawItem> _items;
    std::vector<const platform::SceneObject*> _round;  // joystick rings and knobs
    int _drawCalls = 0;
};

}  // namespace render
