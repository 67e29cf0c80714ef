#pragma once
// Small value types for space. Conventions of the whole game: y is up, +z is forward,
// the world is left-handed, Euler angles are degrees applied z, then x, then y
// (a positive x angle tilts the forward axis down, a positive y angle turns it right).

#include <algorithm>
#include <cmath>

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 Cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr float SqrLength() const { return Dot(*this); }
    float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector, or zero for a vector too short to have a direction.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec3{};
    }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Moves `from` towards `to` by at most `maxStep`, never past it.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float l = d.Length();
    if (l <= maxStep || l < 1e-9f) return to;
    return from + d * (maxStep / l);
}

// Unit quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Degrees applied z, then x, then y: q = qy * qx * qz.
    static Quat Euler(Vec3 degrees) {
        return AngleAxis(degrees.y, Vec3::Up()) * AngleAxis(degrees.x, Vec3::Right()) *
               AngleAxis(degrees.z, Vec3::Forward());
    }
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    // The rotation whose forward axis is `forward` and whose up axis is as close to `up` as it can be.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = u.Cross(v) * 2.0f;
        return v + t * w + u.Cross(t);
    }
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    constexpr float Dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    Quat Normalized() const {
        float l = std::sqrt(Dot(*this));
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Euler degrees (z, then x, then y), each in [0, 360).
    Vec3 EulerAngles() const;
};

// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
Quat Slerp(Quat a, Quat b, float t);
// Turns `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A world-aligned box.
struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // The smallest box holding this one and `o`.
    Bounds Including(const Bounds& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
    }
    // The nearest point of the box (a NaN coordinate comes back as the box's minimum).
    Vec3 Clamp(Vec3 p) const {
        auto one = [](float v, float lo, float hi) { return v >= lo ? (v <= hi ? v : hi) : lo; };
        return {one(p.x, min.x, max.x), one(p.y, min.y, max.y), one(p.z, min.z, max.z)};
    }
};

}  // namespace platform
