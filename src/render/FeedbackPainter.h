#pragma once
// Draws the world's Feedback: a hit object's look lightened towards white while it flashes,
// kill bursts as unlit pieces in the 3D pass, and over the scene, in screen space, the
// floating numbers, the tokens flying to their counters, the glow round a low meter and the
// hurt vignette. Numbers and tokens go into the widget renderer's one vertex list, so their
// draw calls do not grow with the number of hits.
//
// The scene renderer lightens each object's look and adds the bursts while it walks the scene;
// the window adds the overlay after the scene is drawn and before the screen's widgets.

#include "render/LookCache.h"

namespace platform {
class Feedback;
class SceneObject;
class World;
}  // namespace platform

namespace render {

class DrawList;
class WidgetRenderer;
struct Mat4;

class FeedbackPainter {
public:
    // Lightens the body colours of `look` by the flash of its object or of an ancestor, for as
    // long as it lives; `anyFlash` (Feedback::anyFlash, once a frame) spares the walk otherwise.
    // A figure's look is left as it is: its merged mesh is built from the look's colours and
    // kept, so a flash seen while it is built would stay; the figure program lightens each
    // instance by `share()` instead.
    class Lit {
    public:
        Lit(const platform::Feedback& feedback, const platform::SceneObject& o, LookCache::Entry& look, bool anyFlash);
        ~Lit();
        Lit(const Lit&) = delete;
        Lit& operator=(const Lit&) = delete;

        // How far towards white the colours go now: 0 without a flash, at most the style's lightness.
        float share() const { return _share; }

    private:
        LookCache::Entry* _look = nullptr;  // null when nothing was lightened
        float _share = 0;
        float _saved[3][4] = {};
    };

    // `c`'s colour moved `share` of the way to white, its alpha kept.
    static void Lighten(float (&c)[4], float share);

    static void AddBursts(platform::World& world, DrawList& list);
    // `viewProj` is the scene's of this frame; screen pixels `width` × `height`.
    static void AddOverlay(platform::World& world, const Mat4& viewProj, WidgetRenderer& widgets, int width, int height);
};

}  // namespace render
