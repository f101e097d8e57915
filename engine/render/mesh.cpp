/*
 * Answers questions about a finished mesh and builds new ones from simple shapes. The builder
 * keeps one growing mesh plus a current slot and a current bone: shapes push vertices, which take
 * the current bone, and then triangles, which go to the current slot. Both settings therefore have
 * to be chosen before the shape they are meant for. Calls chain, and Build copies the result out,
 * so a builder can go on afterwards. The vertex lists run in parallel, one entry per vertex, and
 * Valid checks that along with the index ranges.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>

#include "engine/render/renderer.h"

namespace engine {

// Counts whole triangles slot by slot; one or two leftover indices in a slot do not count.
size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

// The smallest x, y and z taken separately, so the result need not be one of the vertices. It is
// worked out afresh on each call, in the mesh's own space, and an empty mesh gives zero.
Vector3 Mesh::boundsMin() const {
    if (positions.empty()) return Vector3::zero();
    // Starting from a real vertex matters: starting from zero would stretch the box of a mesh that
    // lies away from the origin until it reached it.
    Vector3 r = positions[0];
    for (const Vector3& p : positions) r = Vector3::Min(r, p);
    return r;
}

// The opposite corner to boundsMin, with the same rules: per axis, recomputed on each call, zero
// for an empty mesh.
Vector3 Mesh::boundsMax() const {
    if (positions.empty()) return Vector3::zero();
    Vector3 r = positions[0];
    for (const Vector3& p : positions) r = Vector3::Max(r, p);
    return r;
}

// Stops at the first broken rule and describes it in `why`, which may be null and is left
// untouched when the mesh is valid. Empty slots are allowed.
bool Mesh::Valid(std::string* why) const {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    const size_t n = positions.size();
    if (normals.size() != n) return fail("mesh '" + name() + "': " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " positions");
    if (colors.size() != n) return fail("mesh '" + name() + "': " + std::to_string(colors.size()) + " colours for " + std::to_string(n) + " positions");
    if (uvs.size() != n) return fail("mesh '" + name() + "': " + std::to_string(uvs.size()) + " texture coordinates for " + std::to_string(n) + " positions");
    if (!bones.empty() && boneOf.size() != n)
        return fail("mesh '" + name() + "': " + std::to_string(boneOf.size()) + " bone links for " + std::to_string(n) + " positions");
    // This runs even when there are no bones, and then any entry fails, since no number is below
    // 0. A mesh without bones must therefore have an empty boneOf, which is what Build ensures.
    for (uint8_t b : boneOf)
        if (b >= bones.size()) return fail("mesh '" + name() + "': a vertex follows bone " + std::to_string(b) + " of " + std::to_string(bones.size()));
    for (size_t s = 0; s < submeshes.size(); ++s) {
        if (submeshes[s].size() % 3 != 0) return fail("mesh '" + name() + "': slot " + std::to_string(s) + " has an index count that is not a multiple of 3");
        for (uint32_t i : submeshes[s])
            if (i >= n) return fail("mesh '" + name() + "': slot " + std::to_string(s) + " names vertex " + std::to_string(i) + " of " + std::to_string(n));
    }
    return true;
}

// Each shape is built on first use and kept for the life of the program. Callers all receive the
// same mesh, so a change made through one pointer shows everywhere that shape is used.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, 6> made;
    // The enum value is the array index, so a new primitive type needs a larger array as well as a
    // case below.
    auto& slot = made[static_cast<size_t>(type)];
    if (slot) return slot;
    const Color white = Color::white();
    switch (type) {
        case PrimitiveType::Cube: slot = MeshBuilder("Cube").Box({}, Vector3::one(), white).Build(); break;
        case PrimitiveType::Sphere: slot = MeshBuilder("Sphere").Sphere({}, Vector3::one(), white, 12, 20).Build(); break;
        case PrimitiveType::Capsule: slot = MeshBuilder("Capsule").Capsule({}, 0.5f, 2.0f, white, 6, 20).Build(); break;
        case PrimitiveType::Cylinder: slot = MeshBuilder("Cylinder").Cylinder({}, 0.5f, 2.0f, white, 20).Build(); break;
        case PrimitiveType::Plane:
            // A quad faces -z; the quarter turn about x brings that normal to +y, so the plane
            // lies flat and faces up.
            slot = MeshBuilder("Plane").Quad({}, {10, 10}, white, Quaternion::Euler(90, 0, 0)).Build();
            break;
        case PrimitiveType::Quad: slot = MeshBuilder("Quad").Quad({}, {1, 1}, white).Build(); break;
    }
    return slot;
}

// ---- builder ----

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::move(name)) { mesh_.submeshes.resize(1); }

// Chooses the slot for the triangles that follow and creates it, with any slots before it, when
// needed. Negative numbers mean slot 0. Triangle relies on the slot existing and does not check.
MeshBuilder& MeshBuilder::Slot(int slot) {
    slot_ = slot < 0 ? 0 : slot;
    if (mesh_.submeshes.size() <= static_cast<size_t>(slot_)) mesh_.submeshes.resize(static_cast<size_t>(slot_) + 1);
    return *this;
}

// Returns the new bone's index, or -1 when the list is full. The first call also creates an
// unnamed root at index 0, so the first bone added gets 1 and the root takes up one place of the
// limit.
int MeshBuilder::AddBone(const std::string& name, int parent, Vector3 pivot) {
    if (mesh_.bones.empty()) mesh_.bones.push_back({"", 0, Vector3{}});
    if (static_cast<int>(mesh_.bones.size()) >= Mesh::kMaxBones) return -1;
    const int count = static_cast<int>(mesh_.bones.size());
    // Only a bone that already exists can be the parent, and anything else becomes the root.
    // Parents thus always come before their children in the list.
    mesh_.bones.push_back({name, parent >= 0 && parent < count ? parent : 0, pivot});
    return count;
}

// Chooses the bone that later vertices follow. An index out of range, including the -1 of a failed
// AddBone, selects bone 0.
MeshBuilder& MeshBuilder::Bone(int bone) {
    bone_ = bone > 0 && bone < static_cast<int>(mesh_.bones.size()) ? bone : 0;
    return *this;
}

uint32_t MeshBuilder::Vertex(Vector3 p, Vector3 n, Color c, Vector2 uv) {
    // Recorded even while there are no bones, so vertices made before the first AddBone still have
    // an entry and the lists stay equally long.
    mesh_.boneOf.push_back(static_cast<uint8_t>(bone_));
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(c);
    mesh_.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

// Every triangle is stored so that cross(b - a, c - a) points along its vertices' normals:
// the renderer culls with that one rule, whatever order a shape's loops produce.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh_.positions;
    const auto& n = mesh_.normals;
    Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
    Vector3 avg = n[a] + n[b] + n[c];
    auto& list = mesh_.submeshes[static_cast<size_t>(slot_)];
    // Only the sign matters, so neither vector is normalised. Shapes may pass corners in either
    // order, but their normals must already point outwards, as those decide which side is the
    // front.
    if (Vector3::Dot(face, avg) < 0) std::swap(b, c);
    list.insert(list.end(), {a, b, c});
}

// Every face has four vertices of its own, 24 in all, because a corner shared between faces could
// hold only one normal and the edges would look smooth.
MeshBuilder& MeshBuilder::Box(Vector3 center, Vector3 size, Color color, Quaternion rotation) {
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        uint32_t idx[4];
        const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // The face's normal plus or minus its two axes gives a corner of a cube from -1 to 1,
            // which the half size then stretches. For size (2, 4, 6) the first corner of the +x
            // face is (1, -1, -1), scaled to (1, -2, -3).
            Vector3 local = Vector3::Scale(f[0] + f[1] * us[k] + f[2] * vs[k], h);
            idx[k] = Vertex(center + rotation * local, rotation * f[0], color, {(us[k] + 1) * 0.5f, (vs[k] + 1) * 0.5f});
        }
        Triangle(idx[0], idx[1], idx[2]);
        Triangle(idx[0], idx[2], idx[3]);
    }
    return *this;
}

MeshBuilder& MeshBuilder::BevelBox(Vector3 center, Vector3 size, float bevel, Color color, Quaternion rotation) {
    // The bevel is taken off both ends of a side, so at most 45% of the shortest side leaves a
    // tenth of it. For size (1, 2, 3) and bevel 1 it becomes 0.45, and x shrinks to 0.1 rather
    // than turning negative.
    bevel = std::fmin(bevel, std::fmin(size.x, std::fmin(size.y, size.z)) * 0.45f);
    if (bevel <= 0) return Box(center, size, color, rotation);
    // A core box, plus slabs on every side shrunk by the bevel: corners read rounded at a glance.
    Box(center, {size.x - 2 * bevel, size.y, size.z - 2 * bevel}, color, rotation);
    Box(center, {size.x, size.y - 2 * bevel, size.z - 2 * bevel}, color, rotation);
    Box(center, {size.x - 2 * bevel, size.y - 2 * bevel, size.z}, color, rotation);
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(Vector3 center, float radius, float height, Color color, int sides,
                                   Quaternion rotation) {
    return Frustum(center, radius, radius, height, color, sides, rotation);
}

// r0 is the radius at the bottom and r1 at the top, with `center` halfway up. Each side piece
// makes its own vertices, so the last one can end at u = 1 instead of running back to 0.
MeshBuilder& MeshBuilder::Frustum(Vector3 center, float r0, float r1, float height, Color color, int sides,
                                  Quaternion rotation) {
    if (sides < 3) sides = 3;
    const float h = height * 0.5f;
    // How far the side normals tilt upwards. With r0 = 2, r1 = 1 and height 2 it is 0.5: the
    // normal (1, 0.5) is at right angles to the side, which runs (-1, 2). A height of 0 divides by
    // 1 instead.
    const float slope = (r0 - r1) / (height > 0 ? height : 1);
    auto at = [&](Vector3 local) { return center + rotation * local; };
    for (int i = 0; i < sides; ++i) {
        float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        Vector3 n0 = rotation * Vector3{d0.x, slope, d0.z}.Normalized();
        Vector3 n1 = rotation * Vector3{d1.x, slope, d1.z}.Normalized();
        float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        uint32_t a = Vertex(at(d0 * r0 + Vector3{0, -h, 0}), n0, color, {u0, 0});
        uint32_t b = Vertex(at(d1 * r0 + Vector3{0, -h, 0}), n1, color, {u1, 0});
        uint32_t c = Vertex(at(d1 * r1 + Vector3{0, h, 0}), n1, color, {u1, 1});
        uint32_t d = Vertex(at(d0 * r1 + Vector3{0, h, 0}), n0, color, {u0, 1});
        Triangle(a, b, c);
        Triangle(a, c, d);
        // Caps.
        Vector3 up = rotation * Vector3::up(), down = rotation * Vector3::down();
        // The cap needs separate vertices because its normal is straight up, not sideways. A
        // radius of 0 is the tip of a cone and has no cap.
        if (r1 > 0) {
            uint32_t t0 = Vertex(at({0, h, 0}), up, color, {0.5f, 0.5f});
            uint32_t t1 = Vertex(at(d0 * r1 + Vector3{0, h, 0}), up, color, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f});
            uint32_t t2 = Vertex(at(d1 * r1 + Vector3{0, h, 0}), up, color, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
            Triangle(t0, t1, t2);
        }
        if (r0 > 0) {
            uint32_t b0 = Vertex(at({0, -h, 0}), down, color, {0.5f, 0.5f});
            uint32_t b1 = Vertex(at(d0 * r0 + Vector3{0, -h, 0}), down, color, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f});
            uint32_t b2 = Vertex(at(d1 * r0 + Vector3{0, -h, 0}), down, color, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
            Triangle(b0, b1, b2);
        }
    }
    return *this;
}

// Lays out a grid of rings + 1 rows from the bottom pole to the top, each with sides + 1 vertices.
// The first and last column share a place but have u = 0 and u = 1, so the texture closes without
// a smear. 12 rings and 20 sides make 13 * 21 = 273 vertices.
MeshBuilder& MeshBuilder::Sphere(Vector3 center, Vector3 size, Color color, int rings, int sides, Quaternion rotation) {
    if (rings < 2) rings = 2;
    if (sides < 3) sides = 3;
    const Vector3 r = size * 0.5f;
    std::vector<uint32_t> grid;
    for (int y = 0; y <= rings; ++y) {
        float v = static_cast<float>(y) / static_cast<float>(rings);
        float phi = Mathf::PI * v;
        for (int x = 0; x <= sides; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(sides);
            float theta = 2.0f * Mathf::PI * u;
            Vector3 unit{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vector3 p = Vector3::Scale(unit, r);
            // The normal of an ellipsoid: the unit direction divided by the radii.
            Vector3 n{unit.x / (r.x > 0 ? r.x : 1), unit.y / (r.y > 0 ? r.y : 1), unit.z / (r.z > 0 ? r.z : 1)};
            grid.push_back(Vertex(center + rotation * p, rotation * n.Normalized(), color, {u, v}));
        }
    }
    const int row = sides + 1;
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < sides; ++x) {
            uint32_t a = grid[static_cast<size_t>(y * row + x)], b = grid[static_cast<size_t>(y * row + x + 1)];
            uint32_t c = grid[static_cast<size_t>((y + 1) * row + x + 1)], d = grid[static_cast<size_t>((y + 1) * row + x)];
            // At the poles a whole row falls on one point: a and b coincide in the bottom ring, c
            // and d in the top one. The triangle that would have no area is left out there.
            if (y > 0) Triangle(a, b, c);
            if (y < rings - 1) Triangle(a, c, d);
        }
    return *this;
}

MeshBuilder& MeshBuilder::Capsule(Vector3 center, float radius, float height, Color color, int rings, int sides,
                                  Quaternion rotation) {
    // `height` includes both round ends. Radius 0.5 and height 2 leave a tube of 1, with sphere
    // centres 0.5 above and below the middle. At a height of two radii or less there is no tube
    // and both spheres sit at `center`.
    const float body = std::fmax(0.0f, height - 2 * radius);
    if (body > 0) {
        // Open tube; the hemispheres close it.
        const float h = body * 0.5f;
        for (int i = 0; i < sides; ++i) {
            float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
            float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
            Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
            uint32_t a = Vertex(center + rotation * (d0 * radius + Vector3{0, -h, 0}), rotation * d0, color, {0, 0});
            uint32_t b = Vertex(center + rotation * (d1 * radius + Vector3{0, -h, 0}), rotation * d1, color, {1, 0});
            uint32_t c = Vertex(center + rotation * (d1 * radius + Vector3{0, h, 0}), rotation * d1, color, {1, 1});
            uint32_t d = Vertex(center + rotation * (d0 * radius + Vector3{0, h, 0}), rotation * d0, color, {0, 1});
            Triangle(a, b, c);
            Triangle(a, c, d);
        }
    }
    const float d = radius * 2;
    // Doubling the rings makes their number even, so one row lies exactly on the equator, where
    // the tube's rim meets it. Both ends are whole spheres, placed along the rotated axis.
    Sphere(center + rotation * Vector3{0, body * 0.5f, 0}, {d, d, d}, color, rings * 2, sides, rotation);
    Sphere(center - rotation * Vector3{0, body * 0.5f, 0}, {d, d, d}, color, rings * 2, sides, rotation);
    return *this;
}

// A single-sided rectangle in the xy plane. Its normal is -z before rotation, so it faces a viewer
// who looks along +z.
MeshBuilder& MeshBuilder::Quad(Vector3 center, Vector2 size, Color color, Quaternion rotation) {
    const Vector3 n = rotation * Vector3::back();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    uint32_t a = Vertex(center + rotation * Vector3{-hx, -hy, 0}, n, color, {0, 0});
    uint32_t b = Vertex(center + rotation * Vector3{hx, -hy, 0}, n, color, {1, 0});
    uint32_t c = Vertex(center + rotation * Vector3{hx, hy, 0}, n, color, {1, 1});
    uint32_t d = Vertex(center + rotation * Vector3{-hx, hy, 0}, n, color, {0, 1});
    Triangle(a, b, c);
    Triangle(a, c, d);
    return *this;
}

// Adds a copy of another mesh. Its slot 0 goes to the current slot and the following ones to the
// slots after it. The new vertices all follow the current bone; the other mesh's own bones are not
// taken over.
MeshBuilder& MeshBuilder::Append(const Mesh& other, const Matrix4x4& pose, Color tint) {
    const uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    for (size_t i = 0; i < other.positions.size(); ++i) {
        // Lists shorter than the positions are tolerated: a missing colour becomes the tint alone,
        // a missing normal points up and a missing uv is zero.
        Color c = i < other.colors.size() ? other.colors[i] * tint : tint;
        Vector3 n = i < other.normals.size() ? pose.MultiplyVector(other.normals[i]).Normalized() : Vector3::up();
        Vector2 uv = i < other.uvs.size() ? other.uvs[i] : Vector2{};
        Vertex(pose.MultiplyPoint(other.positions[i]), n, c, uv);
    }
    const int first = slot_;
    for (size_t s = 0; s < other.submeshes.size(); ++s) {
        Slot(first + static_cast<int>(s));
        // Taken only after Slot, which may resize the submeshes and would leave an earlier
        // reference dangling.
        auto& list = mesh_.submeshes[static_cast<size_t>(slot_)];
        for (uint32_t i : other.submeshes[s]) list.push_back(base + i);
    }
    // Slot moved the current slot along in the loop; this puts back the caller's choice for the
    // shapes that follow.
    Slot(first);
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    auto m = std::make_shared<Mesh>(mesh_.name());
    m->positions = mesh_.positions;
    m->normals = mesh_.normals;
    m->colors = mesh_.colors;
    m->uvs = mesh_.uvs;
    m->submeshes = mesh_.submeshes;
    // Without bones the links gathered by Vertex are left behind, because Valid rejects bone links
    // in a mesh that has no bones.
    if (!mesh_.bones.empty()) {
        m->bones = mesh_.bones;
        m->boneOf = mesh_.boneOf;
    }
    return m;
}

}  // namespace engine
