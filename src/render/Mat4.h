#pragma once
// A 4 × 4 matrix, column-major as GL reads it, in the game's left-handed space (+z forward):
// the projection maps the view's +z into the screen.

#include "platform/math/Math.h"

namespace render {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }

    // Translation × rotation × scale.
    static Mat4 Compose(platform::Vec3 t, platform::Quat q, platform::Vec3 s) {
        Mat4 r;
        const platform::Vec3 x = q * platform::Vec3{s.x, 0, 0}, y = q * platform::Vec3{0, s.y, 0},
                             z = q * platform::Vec3{0, 0, s.z};
        r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
        r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
        r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
        return r;
    }
    // The inverse of a camera placed at `eye` with rotation `q` (no scale).
    static Mat4 View(platform::Vec3 eye, platform::Quat q) {
        const platform::Quat inv = q.Inverse();
        const platform::Vec3 t = inv * (-eye);
        return Compose(t, inv, platform::Vec3::One());
    }
    // Vertical field of view in degrees; depth -1..1 from near to far.
    static Mat4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
        Mat4 r;
        const float f = 1.0f / std::tan(fovDegrees * platform::kDegToRad * 0.5f);
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (farClip + nearClip) / (farClip - nearClip);
        r.m[11] = 1;
        r.m[14] = -2 * farClip * nearClip / (farClip - nearClip);
        r.m[15] = 0;
        return r;
    }
};

}  // namespace render
