#pragma once
// Codecs of the math room's values, all written as lists of numbers: vectors [x, y] and
// [x, y, z], rotations as Euler degrees [x, y, z], colours as [r, g, b, a] (read also as
// [r, g, b], "#RRGGBB" or "#RRGGBBAA"). Every number must be finite and within a float's range.

#include <cstddef>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Codec.h"

namespace platform {

// Reads a list of exactly n finite numbers; `what` names the expected form in the message.
void ReadFloats(const Json& j, float* out, size_t n, const char* what);

template <>
struct Codec<Vec2> {
    static Json Write(Vec2 v) { return Json::array({v.x, v.y}); }
    static void Read(const Json& j, Vec2& v, const ValueContext&) {
        float f[2];
        ReadFloats(j, f, 2, "[x, y]");
        v = {f[0], f[1]};
    }
};

template <>
struct Codec<Vec3> {
    static Json Write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    static void Read(const Json& j, Vec3& v, const ValueContext&) {
        float f[3];
        ReadFloats(j, f, 3, "[x, y, z]");
        v = {f[0], f[1], f[2]};
    }
};

template <>
struct Codec<Quat> {
    static Json Write(Quat q) { return Codec<Vec3>::Write(q.EulerAngles()); }
    static void Read(const Json& j, Quat& q, const ValueContext&) {
        float f[3];
        ReadFloats(j, f, 3, "Euler degrees [x, y, z]");
        q = Quat::Euler(f[0], f[1], f[2]);
    }
};

template <>
struct Codec<Color> {
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Read(const Json& j, Color& c, const ValueContext& ctx);
};

}  // namespace platform
