#pragma once
// A picture made of flat vector shapes, as an icon file describes it (IconFile reads one; the
// renderer draws it in an image's rectangle). The shapes lie in a unit square centred on the
// origin, x and y from -0.5 to 0.5 with y up; the renderer fits that square, as large as it
// goes, in the middle of the rectangle, so every position and length is in units of its side.
// Shapes are drawn in list order, each over the ones before it.

#include <array>
#include <variant>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace platform {

struct Icon {
    struct Rectangle {
        Vec2 min, max;
        Color color;
    };
    // A disc, or a ring when inner > 0 (the radius of its hole).
    struct Circle {
        Vec2 center;
        float radius = 0, inner = 0;
        Color color;
    };
    // A band between two radii, from startRadians to endRadians (counter-clockwise from +x),
    // in `segments` straight pieces.
    struct Arc {
        Vec2 center;
        float inner = 0, radius = 0;
        float startRadians = 0, endRadians = 0;
        int segments = 16;
        Color color;
    };
    struct Triangle {
        std::array<Vec2, 3> points;
        Color color;
    };
    // A straight stroke of `width` from `from` to `to`, square at both ends.
    struct Slash {
        Vec2 from, to;
        float width = 0;
        Color color;
    };
    // `tips` points at `radius`, with the notches between them at `inner`; the first tip
    // points up.
    struct Star {
        Vec2 center;
        int tips = 5;
        float radius = 0, inner = 0;
        Color color;
    };
    using Shape = std::variant<Rectangle, Circle, Arc, Triangle, Slash, Star>;

    std::vector<Shape> shapes;
};

}  // namespace platform
