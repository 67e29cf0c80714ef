/*
 * Converts quaternions to and from directions and Euler degrees, and measures and blends
 * rotations. The functions are pure and share no state; inputs are expected to be unit
 * quaternions. RotateTowards takes its angle from Angle and hands Slerp the fraction of that arc
 * to cover.
 */
#include "platform/math/Math.h"

namespace platform {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-12f) return Identity();
    Vec3 r = up.Cross(f).Normalized();
    if (r.SqrLength() < 1e-12f) {
        // Looking straight along `up`: any right axis will do; take the world's.
        r = Vec3::Right();
        if (std::fabs(f.Dot(r)) > 0.99f) r = Vec3::Forward().Cross(f).Normalized();
    }
    Vec3 u = f.Cross(r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is not near zero. A half turn about y has
    // trace -1 and w = 0, so the y branch runs with s = 4 and gives (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative angle can round to 360 itself, which would break the [0, 360)
    // range.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of q = qy * qx * qz: read x from the forward axis's height, then y and z.
    Vec3 f = (*this) * Vec3::Forward();
    Vec3 u = (*this) * Vec3::Up();
    Vec3 r = (*this) * Vec3::Right();
    // Rounding can push f.y slightly past 1, where asin returns NaN.
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(f.x, f.z);
        // Both arguments carry the factor cos(x), which cancels until x nears 90 degrees.
        ez = std::atan2(r.y, u.y);
    } else {
        // Gimbal lock: fold all turning about the vertical into y.
        ey = std::atan2(-r.z, r.x);
        ez = 0;
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value.
    float d = std::min(std::fabs(a.Dot(b)), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = a.Dot(b);
    // Flipping b's sign keeps its rotation but takes the shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Nearly equal rotations would make s vanish as a divisor below.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // Slerp does not clamp t, so the cap prevents overshoot.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace platform
