#pragma once
// Mesh assets: triangle lists with per-vertex position, normal, colour and texture coordinates,
// and one index list per material slot (slot i is drawn with the renderer's material i, the
// last material standing in for missing ones). Renderers name a mesh; the backend uploads it
// once per version.
//
// The primitives have unit size (see MeshRenderer) and white vertices, so the material's
// colour shows as it is. MeshBuilder composes low-poly models from boxes, cylinders and
// spheres with their own vertex colours.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/math.h"

namespace engine {

enum class PrimitiveType;

class Mesh : public Asset {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Asset(std::move(name)) {}

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;     // one per position
    std::vector<Vector2> uvs;      // one per position
    std::vector<std::vector<uint32_t>> submeshes;  // triangles (3 indices each) per material slot

    // A body posed joint by joint (a passenger sits, walks, drinks): each vertex follows one
    // bone, which turns about its pivot and carries its children. Bone 0 is the model itself,
    // which no pose moves; a mesh without bones has none at all and is drawn as it is.
    struct Bone {
        std::string name;
        int parent = 0;      // an earlier bone
        Vector3 pivot{};     // the joint, in the mesh's space at rest
    };
    std::vector<Bone> bones;
    std::vector<uint8_t> boneOf;  // per position, with bones; empty without
    static constexpr int kMaxBones = 16;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const;
    // Axis-aligned bounds of the positions (zero when empty).
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
    // Every attribute list as long as the positions and every index in range.
    bool Valid(std::string* why = nullptr) const;

    // Bump after changing the lists, so a renderer uploads them again.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

    // The shared mesh of a primitive shape (made once).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);

private:
    uint64_t version_ = 1;
};

// Builds a mesh piece by piece. Each shape goes into the current slot, placed by a transform
// (position, rotation, size) and coloured per vertex.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name = "Mesh");

    // Later shapes go into this material slot (created on first use).
    MeshBuilder& Slot(int slot);
    // Adds a bone turning about `pivot`, carried by `parent` (0: the model); its index, or -1
    // when there are Mesh::kMaxBones already. Bone(index) makes later shapes follow it.
    int AddBone(const std::string& name, int parent, Vector3 pivot);
    MeshBuilder& Bone(int bone);
    // A box of the given size, centred on the pose's position.
    MeshBuilder& Box(Vector3 center, Vector3 size, Color color, Quaternion rotation = Quaternion::identity());
    // A box with rounded-off look: the top edges bevelled by `bevel` (a softer silhouette).
    MeshBuilder& BevelBox(Vector3 center, Vector3 size, float bevel, Color color,
                          Quaternion rotation = Quaternion::identity());
    // A cylinder along the pose's y axis, `height` tall, capped at both ends.
    MeshBuilder& Cylinder(Vector3 center, float radius, float height, Color color, int sides = 16,
                          Quaternion rotation = Quaternion::identity());
    // A cone-like cylinder with different radii at the bottom and the top.
    MeshBuilder& Frustum(Vector3 center, float bottomRadius, float topRadius, float height, Color color,
                         int sides = 16, Quaternion rotation = Quaternion::identity());
    // An ellipsoid of the given size (diameters).
    MeshBuilder& Sphere(Vector3 center, Vector3 size, Color color, int rings = 8, int sides = 12,
                        Quaternion rotation = Quaternion::identity());
    // A capsule along y: total height, radius.
    MeshBuilder& Capsule(Vector3 center, float radius, float height, Color color, int rings = 4, int sides = 12,
                         Quaternion rotation = Quaternion::identity());
    // A flat rectangle facing the pose's -z (posters, signs), uvs 0..1 across it.
    MeshBuilder& Quad(Vector3 center, Vector2 size, Color color, Quaternion rotation = Quaternion::identity());
    // Another mesh's triangles, transformed (slot by slot onto this builder's current slot + i).
    MeshBuilder& Append(const Mesh& other, const Matrix4x4& pose, Color tint = Color::white());

    std::shared_ptr<Mesh> Build() const;
    const Mesh& mesh() const { return mesh_; }

private:
    uint32_t Vertex(Vector3 p, Vector3 n, Color c, Vector2 uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    Mesh mesh_;
    int slot_ = 0;
    int bone_ = 0;
};

}  // namespace engine
