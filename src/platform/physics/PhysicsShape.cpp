/*
 * Exact geometry for spheres, capsules and boxes: nearest points, overlap, ray entry and the push
 * that frees a capsule. A sphere is treated as a point and a capsule as a segment, each swelled by
 * its radius, so their overlap tests compare a nearest distance with radii. Box tests work along
 * the box's own axes. The free helpers carry the shared maths, the PhysicsShape methods choose by
 * kind, and nothing is kept between calls.
 */
#include "platform/physics/PhysicsShape.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float kEpsilon = 1e-6f;

float Get(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

void Set(Vec3& v, int i, float value) {
    if (i == 0) v.x = value;
    else if (i == 1) v.y = value;
    else v.z = value;
}

// Clamping axis by axis gives the nearest point, since the axes are independent in the box's own
// frame. Half extents must not be negative, or std::clamp has no valid range.
Vec3 ClampToBox(Vec3 local, Vec3 h) {
    return {std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
}

// The segment parameter nearest to an axis-aligned box (points in the box's own frame). The
// squared distance from a point moving along a segment to a convex solid is convex in the
// parameter, so a golden-section search finds its minimum; the ends are tried as well, since
// the minimum is often at one of them.
float NearestSegmentParameterToBox(Vec3 la, Vec3 lb, Vec3 h) {
    auto distSq = [&](float t) {
        Vec3 p = la + (lb - la) * t;
        return (p - ClampToBox(p, h)).SqrLength();
    };
    constexpr float kGolden = 0.61803398875f;
    float lo = 0, hi = 1;
    // The probes start at 0.382 and 0.618. Cutting an end leaves one old probe where the next
    // round needs it, so a round costs one new distance: with hi cut to 0.618, the old 0.382
    // becomes x2 and x1 is 0.236.
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = distSq(x1), f2 = distSq(x2);
    for (int i = 0; i < 26; ++i) {  // 0.618^26: under 1e-5 of the segment
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = distSq(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = distSq(x2);
        }
    }
    float best = (lo + hi) * 0.5f, bestF = distSq(best);
    for (float end : {0.0f, 1.0f}) {
        float f = distSq(end);
        if (f < bestF) {
            bestF = f;
            best = end;
        }
    }
    return best;
}

// Entry distance of a ray into a sphere, from outside it.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    // With d of unit length the hit solves t*t + 2*b*t + cc = 0. From 5 units in front of the
    // centre of a sphere of radius 1, b is -5, cc is 24 and disc is 1, so t is 4.
    Vec3 m = o - c;
    float b = m.Dot(d);
    float cc = m.SqrLength() - r * r;
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

bool BoxesOverlap(const PhysicsShape& a, const PhysicsShape& b) {
    // Separating axes: the 3 + 3 face normals and the 9 edge cross products.
    Vec3 aAxes[3] = {a.rotation * Vec3::Right(), a.rotation * Vec3::Up(), a.rotation * Vec3::Forward()};
    Vec3 bAxes[3] = {b.rotation * Vec3::Right(), b.rotation * Vec3::Up(), b.rotation * Vec3::Forward()};
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = aAxes[i].Dot(bAxes[j]);
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // parallel edges give a zero cross product
        }
    Vec3 d = b.centre - a.centre;
    float t[3] = {d.Dot(aAxes[0]), d.Dot(aAxes[1]), d.Dot(aAxes[2])};
    float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // The boxes are apart when their centres lie further from each other along an axis than
        // both half widths together: unrotated boxes of half extent 0.5 with centres 1.2 apart in
        // x give 1.2 > 1.0.
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(dist) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The axis is edge i of a crossed with edge j of b, left unnormalised: distance and
            // half widths carry the same scale, so the comparison holds.
            float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    return true;
}

// Comes out near zero when the segment enters the box. Turning the ends into the box's frame keeps
// lengths and the parameter along the segment, so the t found there also gives the world-space
// point.
float SegmentBoxDistance(Vec3 a, Vec3 b, const PhysicsShape& box, Vec3* nearestOnSegment) {
    Quat inv = box.rotation.Inverse();
    Vec3 la = inv * (a - box.centre), lb = inv * (b - box.centre);
    float t = NearestSegmentParameterToBox(la, lb, box.halfExtents);
    Vec3 p = la + (lb - la) * t;
    if (nearestOnSegment) *nearestOnSegment = a + (b - a) * t;
    return (p - ClampToBox(p, box.halfExtents)).Length();
}

}  // namespace

void ClosestPointsOnSegments(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1, float& s, float& t) {
    Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = d1.SqrLength(), e = d2.SqrLength(), f = d2.Dot(r);
    if (a <= kEpsilon && e <= kEpsilon) {
        s = t = 0;
        return;
    }
    if (a <= kEpsilon) {
        s = 0;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = d1.Dot(r);
    if (e <= kEpsilon) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = d1.Dot(d2), denom = a * e - b * b;
    // Nearest point to the other infinite line, held to the first segment. Parallel lines have no
    // single answer, so s starts at 0 and t follows from it.
    s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    // When t leaves its segment it is pinned to that end and s is found again for it. With p from
    // (0,0,0) to (2,0,0) and q from (3,1,0) to (3,3,0), s clamps to 1, t comes to -0.5 and becomes
    // 0, and s works out at 1 again.
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float l = ab.SqrLength();
    if (l <= kEpsilon) return a;
    return a + ab * std::clamp((p - a).Dot(ab) / l, 0.0f, 1.0f);
}

Vec3 PhysicsShape::ClosestPoint(Vec3 p) const {
    switch (kind) {
        case Kind::Sphere: {
            Vec3 d = p - centre;
            float l = d.Length();
            // Returning p for inside points also keeps the division away from l = 0 when p is the
            // centre.
            return l <= radius ? p : centre + d * (radius / l);
        }
        case Kind::Capsule: {
            Vec3 q = ClosestPointOnSegment(segmentA(), segmentB(), p);
            Vec3 d = p - q;
            float l = d.Length();
            return l <= radius ? p : q + d * (radius / l);
        }
        case Kind::Box: {
            Vec3 local = rotation.Inverse() * (p - centre);
            return centre + rotation * ClampToBox(local, halfExtents);
        }
    }
    return p;
}

bool PhysicsShape::OverlapsSphere(Vec3 c, float r) const {
    switch (kind) {
        case Kind::Sphere: {
            float s = r + radius;
            return (c - centre).SqrLength() <= s * s;
        }
        case Kind::Capsule: {
            float s = r + radius;
            return (c - ClosestPointOnSegment(segmentA(), segmentB(), c)).SqrLength() <= s * s;
        }
        case Kind::Box:
            return (c - ClosestPoint(c)).SqrLength() <= r * r;
    }
    return false;
}

bool PhysicsShape::Overlaps(const PhysicsShape& other) const {
    if (kind == Kind::Sphere) return other.OverlapsSphere(centre, radius);
    if (other.kind == Kind::Sphere) return OverlapsSphere(other.centre, other.radius);
    if (kind == Kind::Capsule && other.kind == Kind::Capsule) {
        float s, t;
        Vec3 a0 = segmentA(), a1 = segmentB(), b0 = other.segmentA(), b1 = other.segmentB();
        ClosestPointsOnSegments(a0, a1, b0, b1, s, t);
        float sum = radius + other.radius;
        return ((a0 + (a1 - a0) * s) - (b0 + (b1 - b0) * t)).SqrLength() <= sum * sum;
    }
    if (kind == Kind::Capsule) return SegmentBoxDistance(segmentA(), segmentB(), other, nullptr) <= radius;
    if (other.kind == Kind::Capsule)
        return SegmentBoxDistance(other.segmentA(), other.segmentB(), *this, nullptr) <= other.radius;
    return BoxesOverlap(*this, other);
}

// distance and normal are written only on a hit; a miss leaves the caller's values alone.
bool PhysicsShape::Raycast(Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) const {
    switch (kind) {
        case Kind::Sphere: {
            if ((o - centre).SqrLength() < radius * radius) return false;
            float t;
            if (!RaySphere(o, d, centre, radius, t) || t > maxDistance) return false;
            distance = t;
            normal = (o + d * t - centre).Normalized();
            return true;
        }
        case Kind::Capsule: {
            Vec3 a = segmentA(), b = segmentB();
            if ((o - ClosestPointOnSegment(a, b, o)).SqrLength() < radius * radius) return false;
            float best = std::numeric_limits<float>::infinity();
            Vec3 bestNormal;
            // From outside, the ray enters the capsule where it first enters either cap sphere or
            // the side, so the smallest t wins.
            for (Vec3 cap : {a, b}) {
                float t;
                if (RaySphere(o, d, cap, radius, t) && t < best) {
                    best = t;
                    bestNormal = (o + d * t - cap).Normalized();
                }
            }
            // The side: the ray against the infinite cylinder, kept where it lies between the caps.
            Vec3 m = o - a;
            // Removing the part along the axis leaves a ray against a circle. With radius 0.5 and
            // an origin 3 units from the axis, aimed squarely at it, qa is 1, qb is -3 and qc is
            // 8.75, so t is 2.5.
            Vec3 dp = d - axis * d.Dot(axis), mp = m - axis * m.Dot(axis);
            float qa = dp.SqrLength(), qb = mp.Dot(dp), qc = mp.SqrLength() - radius * radius;
            if (qa > kEpsilon) {
                float disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    float t = (-qb - std::sqrt(disc)) / qa;
                    float s = (m + d * t).Dot(axis);
                    // s is measured from segmentA, so the side runs from 0 to 2 * halfSegment.
                    // Entries beyond that belong to the caps.
                    if (t >= 0 && s >= 0 && s <= 2 * halfSegment && t < best) {
                        best = t;
                        bestNormal = (mp + dp * t).Normalized();
                    }
                }
            }
            if (best > maxDistance) return false;
            distance = best;
            normal = bestNormal;
            return true;
        }
        case Kind::Box: {
            Quat inv = rotation.Inverse();
            Vec3 lo = inv * (o - centre), ld = inv * d;
            Vec3 h = halfExtents;
            if (std::fabs(lo.x) < h.x && std::fabs(lo.y) < h.y && std::fabs(lo.z) < h.z) return false;
            float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
            int enterAxis = -1;
            float enterSign = 0;
            for (int i = 0; i < 3; ++i) {
                // Each axis limits the ray to the stretch between two faces; it is in the box
                // where all the stretches overlap. With half extents 1, origin (-3,-2,0) and
                // direction (0.8,0.6,0), x gives 2.5 to 5 and y about 1.67 to 5, so it enters at
                // 2.5 through the -x face.
                float oi = Get(lo, i), di = Get(ld, i), hi = Get(h, i);
                if (std::fabs(di) < 1e-12f) {
                    if (std::fabs(oi) > hi) return false;
                    continue;
                }
                float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    enterAxis = i;
                    enterSign = di > 0 ? -1.0f : 1.0f;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            if (enterAxis < 0 || tmin < 0 || tmin > maxDistance) return false;
            Vec3 n;
            Set(n, enterAxis, enterSign);
            distance = tmin;
            normal = rotation * n;
            return true;
        }
    }
    return false;
}

// Finds the nearest points of the two cores (point, segment or box), then allows for the radii.
// gap only lengthens the push and has no part in deciding whether there is an overlap.
bool PhysicsShape::CapsulePenetration(Vec3 a, Vec3 b, float r, float gap, Vec3& push) const {
    constexpr float kMinDepth = 1e-5f;
    Vec3 p, q;  // nearest points: p on the capsule's segment, q on this solid's core
    float coreRadius = 0;
    switch (kind) {
        case Kind::Sphere:
            q = centre;
            p = ClosestPointOnSegment(a, b, centre);
            coreRadius = radius;
            break;
        case Kind::Capsule: {
            float s, t;
            Vec3 c0 = segmentA(), c1 = segmentB();
            ClosestPointsOnSegments(a, b, c0, c1, s, t);
            p = a + (b - a) * s;
            q = c0 + (c1 - c0) * t;
            coreRadius = radius;
            break;
        }
        case Kind::Box: {
            float d = SegmentBoxDistance(a, b, *this, &p);
            if (d < kEpsilon) {
                // The segment itself enters the box: leave through the nearest face.
                Vec3 local = rotation.Inverse() * (p - centre);
                int axisIndex = 0;
                float depth = std::numeric_limits<float>::infinity();
                for (int i = 0; i < 3; ++i) {
                    float di = Get(halfExtents, i) - std::fabs(Get(local, i));
                    if (di < depth) {
                        depth = di;
                        axisIndex = i;
                    }
                }
                Vec3 n;
                Set(n, axisIndex, Get(local, axisIndex) >= 0 ? 1.0f : -1.0f);
                // Carries p to that face, then the radius and gap beyond it. With depth 0.2, r 0.5
                // and gap 0.02 the push is 0.72 long.
                push = (rotation * n) * (depth + r + gap);
                return true;
            }
            q = ClosestPoint(p);
            break;
        }
    }
    Vec3 v = p - q;
    float d = v.Length();
    // Radii 0.5 and 1 with the cores 1.2 apart overlap by 0.3, giving a push of 0.32 at a gap of
    // 0.02. A box adds no radius of its own.
    float depth = r + coreRadius - d;
    if (depth <= kMinDepth) return false;
    // Cores that coincide give no direction to leave by, so up is used.
    Vec3 n = d > kEpsilon ? v / d : Vec3::Up();
    push = n * (depth + gap);
    return true;
}

}  // namespace platform
