/*
 * Loads a glTF file and flattens it into a single mesh. The node tree of one scene is walked from
 * its roots, each node's pose is multiplied onto its parent's, and the vertices of its mesh are
 * baked into that pose, so a mesh used by two nodes is added twice. Triangles are grouped into
 * submeshes by material index. The accessor readers turn the file's buffers into plain float and
 * index arrays first. The first failure stops the walk, with its reason passed up through a shared
 * string, and the partly built mesh is dropped.
 */
#include "engine/render/gltf_loader.h"

#include <cstring>
#include <map>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Reads an accessor's elements as floats (normalised integers scaled to 0..1).
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int components, std::vector<float>& out, std::string& why) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) return (why = "a missing accessor"), false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // One component fewer than asked is accepted, which lets an RGB colour be read as RGBA; extra
    // components are ignored by the loop below.
    if (have < components - 1 || have > 4) return (why = "an attribute of the wrong type"), false;
    if (a.bufferView < 0) return (why = "a sparse or empty accessor"), false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size <= 0) return (why = "an unknown component type"), false;
    // A byteStride of 0 means tightly packed elements; otherwise attributes are interleaved and
    // the stride steps over the others.
    const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(size * have);
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own size, not a whole stride: 3 elements of 12 bytes at
    // stride 32 take 2 * 32 + 12 = 76 bytes. The count is tested first because count - 1 would
    // wrap round at zero.
    if (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(size * have) > b.data.size())
        return (why = "an accessor past the end of its buffer"), false;
    // Filling with 1 supplies the component the file leaves out, so an RGB colour becomes opaque.
    out.assign(a.count * static_cast<size_t>(components), 1.0f);
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < std::min(have, components); ++c) {
            const unsigned char* p = &b.data[start + i * stride + static_cast<size_t>(c * size)];
            float f = 0;
            switch (a.componentType) {
                // Copied with memcpy because the bytes in the buffer need not be aligned for a
                // float.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = static_cast<float>(*p) / 255.0f; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = static_cast<float>(u) / 65535.0f;
                    break;
                }
                default: return (why = "an attribute stored in an unsupported type"), false;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = f;
        }
    return true;
}

// Widens indices of 1, 2 or 4 bytes to 32 bits. The values are not compared with the vertex count
// here; the caller does that when it builds the triangles.
bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& why) {
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    if (a.bufferView < 0) return (why = "an index accessor without data"), false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(size);
    const size_t start = v.byteOffset + a.byteOffset;
    if (size <= 0 || (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(size) > b.data.size()))
        return (why = "indices past the end of their buffer"), false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = &b.data[start + i * stride];
        uint32_t x = 0;
        if (size == 1) x = *p;
        else if (size == 2) { uint16_t u; std::memcpy(&u, p, 2); x = u; }
        else std::memcpy(&x, p, 4);
        out[i] = x;
    }
    return true;
}

// A node gives either a full matrix or separate translation, rotation and scale; whichever of
// those three is absent keeps its identity value.
Matrix4x4 NodeMatrix(const tinygltf::Node& n) {
    Matrix4x4 r = Matrix4x4::identity();
    if (n.matrix.size() == 16) {
        // glTF stores the matrix column by column, and the values are copied in that same order.
        for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return r;
    }
    Vector3 t{}, s{1, 1, 1};
    Quaternion q = Quaternion::identity();
    if (n.translation.size() == 3) t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]), static_cast<float>(n.translation[2])};
    if (n.scale.size() == 3) s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    // glTF orders a quaternion x, y, z, w.
    if (n.rotation.size() == 4)
        q = {static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])};
    return Matrix4x4::TRS(t, q, s);
}

}  // namespace

std::shared_ptr<Mesh> LoadGltfMesh(const std::string& path, const std::string& name, std::string& error) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // Pictures are not part of a mesh asset: accept and skip them.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                             void*) { return true; },
                          nullptr);
    std::string err, warn;
    // The ending selects the parser: .glb is the binary container, anything else is read as JSON
    // text.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        error = path + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")");
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(name);
    // glTF to our axes: mirror z, which also turns every triangle's winding.
    const Matrix4x4 mirror = Matrix4x4::Scale({1, 1, -1});
    std::string why;
    auto addMesh = [&](int meshIndex, const Matrix4x4& pose) -> bool {
        // A node without a mesh has index -1. That counts as success, so the walk goes on to its
        // children.
        if (meshIndex < 0 || meshIndex >= static_cast<int>(model.meshes.size())) return true;
        // The mirror stands on the left and so acts last, on the fully posed point: (1, 2, 3)
        // becomes (1, 2, -3).
        const Matrix4x4 world = mirror * pose;
        for (const tinygltf::Primitive& prim : model.meshes[static_cast<size_t>(meshIndex)].primitives) {
            // Only triangle lists are taken; points, lines, strips and fans are skipped without an
            // error. A mode of -1 is one left unset.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) return (why = "a primitive without positions"), false;
            std::vector<float> p, n, c, t;
            if (!ReadFloats(model, pos->second, 3, p, why)) return false;
            const size_t count = p.size() / 3;
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end() && !ReadFloats(model, it->second, 3, n, why)) return false;
            if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end() && !ReadFloats(model, it->second, 4, c, why)) return false;
            if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end() && !ReadFloats(model, it->second, 2, t, why)) return false;
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!ReadIndices(model, prim.indices, idx, why)) return false;
            } else {
                // Without indices the vertices are used in order, every three making a triangle.
                for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
            }
            // Indices in the file count from the primitive's own first vertex, so they are shifted
            // by the vertices already in the mesh. This must be read before the loop below appends
            // more.
            const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
            for (size_t i = 0; i < count; ++i) {
                mesh->positions.push_back(world.MultiplyPoint({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}));
                // Every vertex gets a normal, a colour and a uv, with a default where the file has
                // none or the count differs, so the four arrays stay the same length.
                Vector3 nn = n.size() == count * 3 ? Vector3{n[i * 3], n[i * 3 + 1], n[i * 3 + 2]} : Vector3::up();
                mesh->normals.push_back(world.MultiplyVector(nn).Normalized());
                mesh->colors.push_back(c.size() == count * 4 ? Color{c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]} : Color::white());
                // glTF's v runs down the picture; ours runs up.
                mesh->uvs.push_back(t.size() == count * 2 ? Vector2{t[i * 2], 1 - t[i * 2 + 1]} : Vector2{});
            }
            // The submesh number is the material index, and a primitive without a material (-1)
            // joins slot 0. If only material 2 is used, slots 0 and 1 exist but stay empty.
            const size_t slot = static_cast<size_t>(std::max(prim.material, 0));
            if (mesh->submeshes.size() <= slot) mesh->submeshes.resize(slot + 1);
            // Leftover indices that do not fill a triangle are ignored: 7 indices give 2
            // triangles.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                // Checked before base is added; afterwards a bad index could point into another
                // primitive's vertices unnoticed. With base 24, the corners 0, 1, 2 are stored as
                // 24, 26, 25.
                if (idx[i] >= count || idx[i + 1] >= count || idx[i + 2] >= count) return (why = "an index past the vertices"), false;
                // The mirror turned the winding: swap two corners back.
                mesh->submeshes[slot].insert(mesh->submeshes[slot].end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
            }
        }
        return true;
    };
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<bool(int, const Matrix4x4&)> visit = [&](int nodeIndex, const Matrix4x4& parent) -> bool {
        if (nodeIndex < 0 || nodeIndex >= static_cast<int>(model.nodes.size())) return true;
        const tinygltf::Node& node = model.nodes[static_cast<size_t>(nodeIndex)];
        // The parent stands on the left, so a point goes through the node's own transform first
        // and then up the chain to the root.
        const Matrix4x4 pose = parent * NodeMatrix(node);
        if (!addMesh(node.mesh, pose)) return false;
        for (int child : node.children)
            if (!visit(child, pose)) return false;
        return true;
    };
    bool ok2 = true;
    if (!model.scenes.empty()) {
        // Uses the file's default scene, or the first when none is named; the clamp below turns an
        // index past the end into the last scene.
        const size_t s = model.defaultScene >= 0 ? static_cast<size_t>(model.defaultScene) : 0;
        // Once ok2 is false the && skips the remaining roots, so the reason of the first failure
        // is kept.
        for (int root : model.scenes[std::min(s, model.scenes.size() - 1)].nodes) ok2 = ok2 && visit(root, Matrix4x4::identity());
    } else {
        // With no scene there are no poses to apply, so each mesh is added once, changed only by
        // the mirror.
        for (size_t i = 0; i < model.meshes.size() && ok2; ++i) ok2 = addMesh(static_cast<int>(i), Matrix4x4::identity());
    }
    if (!ok2) {
        error = path + ": " + why;
        return nullptr;
    }
    // Reached without a failure when nothing was added, for example when the file holds only lines
    // or points.
    if (mesh->positions.empty()) {
        error = path + ": no triangles";
        return nullptr;
    }
    if (mesh->submeshes.empty()) mesh->submeshes.resize(1);
    return mesh;
}

}  // namespace engine
