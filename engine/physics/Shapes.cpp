/*
 * Turns local boxes and balls into world shapes and tests them against each other and against
 * rays. Pose::Of folds the parent chain into one placement, MakeBox and MakeSphere bake that into
 * a WorldShape with its bounds, and the tests read nothing but the shape. A shape is a snapshot,
 * so a later move of the object needs a new one.
 */
#include "engine/physics/Shapes.h"

#include <cmath>
#include <limits>

#include "engine/Transform.h"

namespace engine {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float At(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Brings an axis that lies along a world axis within float noise onto it exactly.
bool Snap(Vector3& a) {
    // The cosine of about 0.0014 radians, so a turn of up to some 0.08 degrees counts as noise.
    constexpr float kNear = 1.0f - 1e-6f;
    if (std::fabs(a.x) >= kNear) {
        a = {a.x > 0 ? 1.0f : -1.0f, 0, 0};
        return true;
    }
    if (std::fabs(a.y) >= kNear) {
        a = {0, a.y > 0 ? 1.0f : -1.0f, 0};
        return true;
    }
    if (std::fabs(a.z) >= kNear) {
        a = {0, 0, a.z > 0 ? 1.0f : -1.0f};
        return true;
    }
    return false;
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    if (a.aligned && b.aligned) return BoundsOverlap(a, b);
    // Separating axes: the three of each box and their nine cross products.
    constexpr float kParallel = 1e-6f;
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
            // For nearly parallel edges the cross product is almost zero and both sides of its
            // test shrink to rounding noise; the small addition keeps that noise from passing for
            // a gap.
            ar[i][j] = std::fabs(r[i][j]) + kParallel;
        }
    Vector3 d = b.center - a.center;
    float t[3] = {Vector3::Dot(d, a.axis[0]), Vector3::Dot(d, a.axis[1]),
                  Vector3::Dot(d, a.axis[2])};
    float ea[3] = {a.half.x, a.half.y, a.half.z};
    float eb[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The axis is a.axis[i] x b.axis[j], perpendicular to both, so only the other two extents
        // of each box count. It need not be unit length, since both sides carry the same factor.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

Pose Pose::Of(const Transform& t) {
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    // The parent's Apply scales, turns, then shifts: under an unturned parent at x = 10 with scale
    // 2, a child at local x = 3 lands at 16.
    Pose p = Of(*t.Parent());
    return {p.Apply(t.LocalPosition()), (p.rotation * t.LocalRotation()).Normalized(),
            Vector3::Scale(p.scale, t.LocalScale())};
}

WorldShape WorldShape::MakeBox(const Pose& pose, Vector3 localCenter, Vector3 localSize) {
    WorldShape s;
    s.kind = Kind::Box;
    // Abs keeps the extents non-negative under a mirroring scale, as the clamp in ClosestPoint
    // needs: scale -2 and size 3 give 3.
    s.half = Abs(Vector3::Scale(pose.scale, localSize)) * 0.5f;
    s.aligned = true;
    const Quaternion& q = pose.rotation;
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        // Unturned, the usual case: the same box as below, without the turns.
        s.center = pose.position + Vector3::Scale(pose.scale, localCenter);
        s.lo = s.center - s.half;
        s.hi = s.center + s.half;
        return s;
    }
    s.center = pose.Apply(localCenter);
    if (!pose.rotation.IsIdentity()) {
        s.axis[0] = pose.rotation * Vector3::Right();
        s.axis[1] = pose.rotation * Vector3::Up();
        s.axis[2] = pose.rotation * Vector3::Forward();
        // Snap stands first so that it runs on every axis; the other way round, && would skip it
        // after one axis failed.
        for (auto& a : s.axis) s.aligned = Snap(a) && s.aligned;
    }
    Vector3 e;
    // The reaches of the three axes add up: a cube of half extent 1 turned 45 degrees about y
    // reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i) e += Abs(s.axis[i]) * At(s.half, i);
    s.lo = s.center - e;
    s.hi = s.center + e;
    return s;
}

WorldShape WorldShape::MakeSphere(const Pose& pose, Vector3 localCenter, float localRadius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.aligned = false;
    s.center = pose.Apply(localCenter);
    Vector3 sc = Abs(pose.scale);
    s.radius = std::fabs(localRadius) * std::max({sc.x, sc.y, sc.z});
    Vector3 e{s.radius, s.radius, s.radius};
    s.half = e;
    s.lo = s.center - e;
    s.hi = s.center + e;
    return s;
}

// The bounds and the aligned flag follow from the compared fields, so they are left out.
bool WorldShape::SameAs(const WorldShape& o) const {
    return kind == o.kind && center == o.center && half == o.half && radius == o.radius &&
           axis[0] == o.axis[0] && axis[1] == o.axis[1] && axis[2] == o.axis[2];
}

Vector3 WorldShape::ClosestPoint(Vector3 p) const {
    Vector3 d = p - center;
    if (kind == Kind::Sphere) {
        float m = d.Magnitude();
        // A point at the centre has m = 0 and returns here, before the division.
        return m <= radius ? p : center + d * (radius / m);
    }
    Vector3 q = center;
    for (int i = 0; i < 3; ++i) {
        float h = At(half, i);
        // Cuts each coordinate to its extent: with h = 2, an offset of 5 becomes 2 and an offset
        // of 1 stays.
        q += axis[i] * std::clamp(Vector3::Dot(d, axis[i]), -h, h);
    }
    return q;
}

bool BoundsOverlap(const WorldShape& a, const WorldShape& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.z <= b.hi.z && b.lo.z <= a.hi.z &&
           a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b);
    if (a.kind == K::Sphere && b.kind == K::Sphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= r * r;
    }
    const WorldShape& sphere = a.kind == K::Sphere ? a : b;
    const WorldShape& box = a.kind == K::Sphere ? b : a;
    return (box.ClosestPoint(sphere.center) - sphere.center).SqrMagnitude() <=
           sphere.radius * sphere.radius;
}

// Writes distance and normal only on a hit. The direction must be unit length, since the sphere's
// quadratic leaves out its leading factor.
bool RayShape(Vector3 origin, Vector3 direction, float maxDistance, const WorldShape& s,
              float& distance, Vector3& normal) {
    if (s.kind == WorldShape::Kind::Sphere) {
        Vector3 m = origin - s.center;
        float c = m.SqrMagnitude() - s.radius * s.radius;
        if (c <= 0) return false;  // starts inside
        float b = Vector3::Dot(m, direction);
        if (b > 0) return false;  // outside and pointing away
        float disc = b * b - c;
        if (disc < 0) return false;
        // The nearer root of t*t + 2*b*t + c = 0: from 5 units away towards the centre of a ball
        // of radius 1, b = -5 and c = 24, so t = 5 - 1 = 4.
        float t = -b - std::sqrt(disc);
        if (t > maxDistance) return false;
        distance = std::max(t, 0.0f);
        normal = (origin + direction * distance - s.center).Normalized();
        return true;
    }
    Vector3 rel = origin - s.center;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float o = Vector3::Dot(rel, s.axis[i]);
        float d = Vector3::Dot(direction, s.axis[i]);
        float h = At(s.half, i);
        if (std::fabs(o) > h) inside = false;
        // Parallel to this pair of faces, the ray is between them for its whole length or never.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > h) return false;
            continue;
        }
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1;  // entering through the face on the negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The ray is in the box only once it has entered all three pairs of faces, so the latest
        // entry gives the distance and the normal.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // With the origin outside, a negative tEnter means the box lies behind the ray. A start
    // exactly on the surface counts as inside.
    if (inside || enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = s.axis[enterAxis] * enterSign;
    return true;
}

}  // namespace engine
