/*
 * Turns colliders into world-space shapes and answers ray and sphere queries on them with
 * closed-form geometry. Each WorldShape folds the object's transform and scale into a
 * ColliderShape with bounds, and RayShape and SphereTouches work on that alone, without going back
 * to the component. Setters here end in ShapeChanged, which tells the physics world only while the
 * collider has an entry there. OnEnable and OnDisable hand the collider to that world and take it
 * out again.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace engine {

// ---------------- shapes in world space ----------------

namespace detail {
namespace {

constexpr float kMinSize = 1e-4f;  // degenerate sizes are clamped so every shape has a volume

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// World-aligned bounds of a turned box: each half extent is spread over the world axes by the
// absolute components of its rotated axis. Half extents of 1, 1, 1 turned 45 degrees about y reach
// 0.707 + 0.707 = 1.414 along x and z, and still 1 along y.
void BoxBounds(ColliderShape& s) {
    Vector3 r = s.rotation * Vector3::right(), u = s.rotation * Vector3::up(), f = s.rotation * Vector3::forward();
    Vector3 h = s.halfExtents;
    Vector3 ext{std::fabs(r.x) * h.x + std::fabs(u.x) * h.y + std::fabs(f.x) * h.z,
                std::fabs(r.y) * h.x + std::fabs(u.y) * h.y + std::fabs(f.y) * h.z,
                std::fabs(r.z) * h.x + std::fabs(u.z) * h.y + std::fabs(f.z) * h.z};
    s.boundsMin = s.center - ext;
    s.boundsMax = s.center + ext;
}

Vector3 AxisVector(int axis) {
    return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}

// Closest point to p on the segment a-b.
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // Both ends coincide when a capsule has no straight part; returning early avoids dividing by
    // zero.
    if (len2 < 1e-12f) return a;
    float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Needs a unit d, since the quadratic's leading coefficient is taken as 1. With the centre 5
// straight ahead and r = 1, b = -5, cc = 24 and disc = 1, so t = 5 - 1 = 4.
bool RaySphere(Vector3 c, float r, Vector3 o, Vector3 d, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = m.SqrMagnitude() - r * r;
    if (cc <= 0) return false;  // starts inside
    if (b > 0) return false;    // points away
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

// The height includes both round ends, so the straight part is what the two radii leave: radius
// 0.5 and height 2 at scale 1 give halfHeight 0.5. A height below twice the radius gives
// halfHeight 0, a plain sphere. With upright set the object's rotation does not tilt the axis, but
// scale and centre still come from the transform.
ColliderShape CapsuleShape(const Transform& t, Vector3 center, float radius, float height, int direction, bool upright) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    Vector3 scale = Abs(t.lossyScale());
    s.center = t.TransformPoint(center);
    int axis = std::clamp(direction, 0, 2);
    float axisScale = scale[axis];
    // The section must stay round, so the larger of the two cross-axis scales wins. For axis 1 the
    // remainders pick axes 2 and 0.
    float radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    s.radius = std::max(kMinSize, std::fabs(radius) * radiusScale);
    float h = std::fabs(height) * axisScale;
    s.halfHeight = std::max(0.0f, h * 0.5f - s.radius);
    s.localAxis = axis;
    s.rotation = upright ? Quaternion::identity() : t.rotation();
    s.axis = s.rotation * AxisVector(axis);
    Vector3 a = s.center - s.axis * s.halfHeight, b = s.center + s.axis * s.halfHeight;
    Vector3 r{s.radius, s.radius, s.radius};
    s.boundsMin = Vector3::Min(a, b) - r;
    s.boundsMax = Vector3::Max(a, b) + r;
    return s;
}

// Finds where a ray first enters a shape. d must have unit length, which makes t a distance. A ray
// starting inside or on the surface is no hit, and t and normal are written only when the result
// is true.
bool RayShape(const ColliderShape& s, Vector3 o, Vector3 d, float& t, Vector3& normal) {
    switch (s.kind) {
        case ColliderShape::Kind::Sphere: {
            if (!RaySphere(s.center, s.radius, o, d, t)) return false;
            normal = (o + d * t - s.center) / s.radius;
            return true;
        }
        case ColliderShape::Kind::Box: {
            // Slab test in the box's own space, where its faces are axis-aligned: the ray is
            // inside from its latest entry to its earliest exit over the three axes. With half
            // extents of 1, a ray from x = -5 along +x gets t1 = 4 and t2 = 6, so t is 4 and the
            // normal points to -x.
            Quaternion inv = Quaternion::Inverse(s.rotation);
            Vector3 lo = inv * (o - s.center), ld = inv * d;
            Vector3 h = s.halfExtents;
            if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z) return false;
            float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
            int axis = -1;
            float sign = 0;
            for (int i = 0; i < 3; ++i) {
                // Parallel to this pair of faces, the ray is either between them all the way or
                // misses the box. Dividing by ld[i] would be meaningless here.
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (std::fabs(lo[i]) > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
                // Side of the face entered: the negative one when travelling towards positive, the
                // positive one when the swap shows the opposite direction.
                float sg = -1;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    sg = 1;
                }
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = sg;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // A negative entry means the box lies behind the origin.
            if (axis < 0 || tmin < 0) return false;
            t = tmin;
            Vector3 ln{};
            ln[axis] = sign;
            normal = s.rotation * ln;
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            Vector3 a = s.center - s.axis * s.halfHeight, b = s.center + s.axis * s.halfHeight;
            if ((o - ClosestOnSegment(o, a, b)).SqrMagnitude() <= s.radius * s.radius) return false;
            // The capsule is the union of a finite cylinder and two spheres, and the ray starts
            // outside all three: its first entry is the earliest of their first entries.
            float best = Mathf::Infinity, tt = 0;
            if (s.halfHeight > 0) {
                Vector3 u = s.axis, oa = o - a;
                // Dropping the parts along the axis reduces the cylinder to a ray against a
                // circle. dp is usually shorter than 1, so A has to stay in the quadratic.
                Vector3 dp = d - u * Vector3::Dot(d, u), op = oa - u * Vector3::Dot(oa, u);
                float A = dp.SqrMagnitude(), B = Vector3::Dot(op, dp), C = op.SqrMagnitude() - s.radius * s.radius;
                float disc = B * B - A * C;
                // With A near zero the ray runs along the axis and can enter only through an end
                // sphere.
                if (A > 1e-12f && disc >= 0) {
                    tt = (-B - std::sqrt(disc)) / A;
                    float y = Vector3::Dot(oa + d * tt, u);
                    // The cylinder is endless in this test, so a touch counts only between the two
                    // end centres; past them the spheres decide.
                    if (tt >= 0 && y >= 0 && y <= 2 * s.halfHeight) best = tt;
                }
            }
            if (RaySphere(a, s.radius, o, d, tt)) best = std::min(best, tt);
            if (RaySphere(b, s.radius, o, d, tt)) best = std::min(best, tt);
            if (best == Mathf::Infinity) return false;
            t = best;
            Vector3 p = o + d * t;
            normal = (p - ClosestOnSegment(p, a, b)).Normalized();
            return true;
        }
    }
    return false;
}

// Compares squared distances from c to the nearest point of the shape or of the capsule's axis, so
// no root is needed. Just touching counts as true. A centre inside a box clamps to itself, which
// gives distance 0.
bool SphereTouches(const ColliderShape& s, Vector3 c, float r) {
    switch (s.kind) {
        case ColliderShape::Kind::Sphere:
            return (c - s.center).SqrMagnitude() <= (r + s.radius) * (r + s.radius);
        case ColliderShape::Kind::Box: {
            Vector3 lc = Quaternion::Inverse(s.rotation) * (c - s.center);
            Vector3 h = s.halfExtents;
            Vector3 q{std::clamp(lc.x, -h.x, h.x), std::clamp(lc.y, -h.y, h.y), std::clamp(lc.z, -h.z, h.z)};
            return (lc - q).SqrMagnitude() <= r * r;
        }
        case ColliderShape::Kind::Capsule: {
            Vector3 a = s.center - s.axis * s.halfHeight, b = s.center + s.axis * s.halfHeight;
            float rr = r + s.radius;
            return (c - ClosestOnSegment(c, a, b)).SqrMagnitude() <= rr * rr;
        }
    }
    return false;
}

}  // namespace detail

// ---------------- Collider ----------------

void Collider::Bind(Binder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger_);
    b.Field("center", &Collider::center_);
}

void Collider::SetIsTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

// Finds the nearest enabled Rigidbody on this object or above it; a disabled one is passed over
// and the search goes on upwards. A character controller moves itself, so it reports no body even
// with one on a parent.
Rigidbody* Collider::attachedRigidbody() const {
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Tests this one collider at its current transform without asking the physics world, so enabled
// state and isTrigger play no part. Normalizing makes t comparable with maxDistance in world
// units. On a miss, hit is left as it was.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 d = ray.direction.Normalized();
    if (d.SqrMagnitude() == 0) return false;
    float t = 0;
    Vector3 n;
    if (!detail::RayShape(WorldShape(), ray.origin, d, t, n) || t > maxDistance) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.point = ray.origin + d * t;
    hit.normal = n;
    hit.distance = t;
    return true;
}

void Collider::OnEnable() { world().System<PhysicsWorld>().impl_->AddCollider(*this); }

void Collider::OnDisable() {
    if (entry_) entry_->owner->RemoveCollider(*this);
}

// Covers a collider destroyed while still registered, whose entry would otherwise keep pointing at
// it.
Collider::~Collider() {
    if (entry_) entry_->owner->RemoveCollider(*this, false);  // too late for callbacks
}

void Collider::ShapeChanged() {
    if (entry_) entry_->owner->ColliderChanged(*entry_);
}

// ---------------- the shapes ----------------

void BoxCollider::Bind(Binder<BoxCollider>& b) {
    b.Inherit<Collider>();
    b.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::WorldShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    const Transform& t = transform();
    // Abs keeps a negative size or mirrored scale from giving negative extents, and the clamp
    // below gives a flat box some thickness.
    Vector3 h = detail::Abs(Vector3::Scale(size_, t.lossyScale())) * 0.5f;
    s.halfExtents = {std::max(h.x, detail::kMinSize), std::max(h.y, detail::kMinSize), std::max(h.z, detail::kMinSize)};
    s.center = t.TransformPoint(center_);
    s.rotation = t.rotation();
    detail::BoxBounds(s);
    return s;
}

void SphereCollider::Bind(Binder<SphereCollider>& b) {
    b.Inherit<Collider>();
    b.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

ColliderShape SphereCollider::WorldShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    const Transform& t = transform();
    Vector3 sc = detail::Abs(t.lossyScale());
    // A sphere cannot be stretched, so the largest scale applies to all of it: radius 0.5 at scale
    // (1, 2, 3) becomes 1.5.
    s.radius = std::max(detail::kMinSize, std::fabs(radius_) * std::max({sc.x, sc.y, sc.z}));
    s.center = t.TransformPoint(center_);
    s.rotation = t.rotation();
    Vector3 r{s.radius, s.radius, s.radius};
    s.boundsMin = s.center - r;
    s.boundsMax = s.center + r;
    return s;
}

void CapsuleCollider::Bind(Binder<CapsuleCollider>& b) {
    b.Inherit<Collider>();
    b.Field("radius", &CapsuleCollider::radius_);
    b.Field("height", &CapsuleCollider::height_);
    b.Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int d) {
    // 0, 1 and 2 stand for x, y and z. The bound field bypasses this setter, which is why
    // CapsuleShape clamps again.
    direction_ = std::clamp(d, 0, 2);
    ShapeChanged();
}

ColliderShape CapsuleCollider::WorldShape() const {
    return detail::CapsuleShape(transform(), center_, radius_, height_, direction_, false);
}

}  // namespace engine
