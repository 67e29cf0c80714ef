/*
 * Turns one look's wake settings and motion record into at most two items of the draw list: a
 * stretched cone behind the thing and a growing sphere where it appeared. Each is decided on its
 * own, and nothing is kept between calls.
 */
#include "render/WakePainter.h"

#include <algorithm>

#include "render/DrawList.h"

namespace render {

using platform::Quat;
using platform::Vec3;

namespace {

void ToFloats(platform::Color c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

// The rotation that turns a mesh's up axis onto `axis`.
Quat AlongAxis(Vec3 axis) {
    // An axis parallel to Right gives a zero cross product, which has no direction to look along,
    // so Forward takes its place.
    const Vec3 side = axis.Cross(Vec3::Right());
    return Quat::LookRotation(side.SqrLength() > 1e-4f ? side : Vec3::Forward(), axis);
}

}  // namespace

void WakePainter::Add(const LookCache::Entry& look, float scale, double now, DrawList& list) {
    const platform::Look::Wake& wake = look.wake;
    const LookCache::Motion& m = look.motion;
    if (wake.trail > 0 && m.heading.SqrLength() > 0.5f) {
        const float length = std::min(wake.trail * scale, m.travelled);
        if (length > 0.01f) {
            float color[4];
            ToFloats(wake.trailColor, color);
            const float width = wake.trailWidth * scale;
            // A cone from the tail to the thing: thick where it is, thinning out behind.
            const Quat along = AlongAxis(m.heading);
            list.Add(MeshLibrary::kCone, Mat4::Compose(m.at - m.heading * (length * 0.5f), along, {width, length, width}), color,
                     1, true);
        }
    }
    // A negative appearedTime means no flash.
    const double since = now - m.appearedTime;
    if (wake.flash > 0 && m.appearedTime >= 0 && since < wake.flashSeconds) {
        const float u = static_cast<float>(since / wake.flashSeconds);
        float color[4];
        ToFloats(wake.flashColor, color);
        color[3] *= 1 - u;
        // As u goes from 0 to 1 the size grows from 0.6 to 1.2 times the look's flash, while the
        // alpha falls to 0.
        list.AddSphere(m.appearedAt, wake.flash * scale * (0.6f + 0.6f * u), color, 1, true);
    }
}

}  // namespace render
