/*
 * Turns a glTF file into one Mesh in the engine's axes. tinygltf parses the file, then the loader
 * walks the node tree from the chosen scene's roots, multiplying transforms on the way down, and
 * appends each node's triangle primitives to the same growing mesh. The numbers come out of the
 * raw buffers through helpers that check every index, offset and count before a byte is read.
 * Failures travel up as false with a short reason in `why`; the loader puts the path in front of
 * it, returns null and drops the half-filled mesh.
 */
#include "engine/render/gltf_loader.h"

#include <cmath>
#include <cstring>
#include <functional>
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

// Caps on what one file may ask for: node instances (a node graph that fans out can name the
// same mesh exponentially often) and vertices.
constexpr int kMaxNodeVisits = 1 << 16;
// 4,194,304. AccessorData holds every accessor to it as well, so an index list may not have more
// entries than this either.
constexpr size_t kMaxVertices = 1u << 22;

// Whether `count` elements of `element` bytes, `stride` apart from `offset`, lie within `limit`
// bytes, without an overflow on the way.
bool Fits(size_t offset, size_t stride, size_t count, size_t element, size_t limit) {
    // An empty range needs no room for an element, but its offset must still lie within the limit.
    // Returning here also keeps count - 1 below from wrapping round.
    if (count == 0) return offset <= limit;
    if (offset > limit || element > limit - offset) return false;
    // Dividing the room left avoids count * stride, which could overflow. With offset 12, stride
    // 32, element 12 and limit 320, (320 - 12 - 12) / 32 is 9, so 10 elements fit and 11 do not.
    // The last element needs only its own bytes, not a whole stride.
    return stride == 0 ? true : count - 1 <= (limit - offset - element) / stride;
}

// The bytes of an accessor: every index on the way (accessor, buffer view, buffer) is checked,
// and the elements must lie inside the view, the view inside its buffer.
bool AccessorData(const tinygltf::Model& m, int accessorIndex, size_t element, const unsigned char*& first, size_t& stride,
                  size_t& count, std::string& why) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) return (why = "a missing accessor"), false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    if (a.bufferView < 0) return (why = "a sparse or empty accessor"), false;
    if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) return (why = "an accessor naming a missing buffer view"), false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) return (why = "a buffer view naming a missing buffer"), false;
    const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
    if (!Fits(v.byteOffset, 1, v.byteLength, 1, b.data.size())) return (why = "a buffer view past the end of its buffer"), false;
    // In glTF a stride of 0 means tightly packed, so the step becomes the element's own size.
    stride = v.byteStride ? v.byteStride : element;
    count = a.count;
    // The accessor's offset counts from the start of the view, so the limit here is the view's
    // length; the view itself was held to its buffer above. Both checks must pass before `first`
    // is formed.
    if (!Fits(a.byteOffset, stride, count, element, v.byteLength)) return (why = "an accessor past the end of its buffer view"), false;
    if (count > kMaxVertices) return (why = "an accessor of too many elements"), false;
    first = b.data.data() + v.byteOffset + a.byteOffset;
    return true;
}

// Reads an accessor's elements as floats (normalised integers scaled to 0..1).
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int components, std::vector<float>& out, std::string& why) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) return (why = "a missing accessor"), false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // One component fewer than asked is accepted, so that RGB colours can be read as RGBA. The
    // upper bound of 4 turns away the larger matrix types.
    if (have < components - 1 || have > 4) return (why = "an attribute of the wrong type"), false;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size <= 0) return (why = "an unknown component type"), false;
    const unsigned char* first = nullptr;
    size_t stride = 0, count = 0;
    if (!AccessorData(m, accessorIndex, static_cast<size_t>(size * have), first, stride, count, why)) return false;
    // Filling with 1 first gives the component a shorter type lacks its value: an RGB colour gets
    // alpha 1.
    out.assign(count * static_cast<size_t>(components), 1.0f);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < std::min(have, components); ++c) {
            const unsigned char* p = first + i * stride + static_cast<size_t>(c * size);
            float f = 0;
            switch (a.componentType) {
                // The bytes are copied out rather than read through a float pointer, because
                // offset and stride come from the file and need not leave `p` aligned.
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

// Widens indices of 1, 2 or 4 bytes to 32 bits. The values are not compared with any vertex count
// here, since the accessor does not know which vertices they refer to; addMesh does that for each
// triangle.
bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& why) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) return (why = "a missing index accessor"), false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size != 1 && size != 2 && size != 4) return (why = "indices of an unknown type"), false;
    const unsigned char* first = nullptr;
    size_t stride = 0, count = 0;
    if (!AccessorData(m, accessorIndex, static_cast<size_t>(size), first, stride, count, why)) return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = first + i * stride;
        uint32_t x = 0;
        if (size == 1) x = *p;
        else if (size == 2) { uint16_t u; std::memcpy(&u, p, 2); x = u; }
        else std::memcpy(&x, p, 4);
        out[i] = x;
    }
    return true;
}

// A transform value as a float; false for one no float holds.
bool ToFloat(double d, float& out) {
    // NaN and infinity fail the first test. 1e30 lies well under the largest float, about 3.4e38,
    // so the cast below cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) return false;
    out = static_cast<float>(d);
    return true;
}

// Builds a node's local transform. A full 16-value matrix wins and is copied element by element in
// the file's order; otherwise translation, rotation and scale are combined, and a part that is
// absent keeps its neutral value. On false `r` may be partly filled and must not be used.
bool NodeMatrix(const tinygltf::Node& n, Matrix4x4& r) {
    r = Matrix4x4::identity();
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i)
            if (!ToFloat(n.matrix[static_cast<size_t>(i)], r.m[i])) return false;
        return true;
    }
    Vector3 t{}, s{1, 1, 1};
    Quaternion q = Quaternion::identity();
    bool ok = true;
    if (n.translation.size() == 3)
        ok = ok && ToFloat(n.translation[0], t.x) && ToFloat(n.translation[1], t.y) && ToFloat(n.translation[2], t.z);
    if (n.scale.size() == 3) ok = ok && ToFloat(n.scale[0], s.x) && ToFloat(n.scale[1], s.y) && ToFloat(n.scale[2], s.z);
    if (n.rotation.size() == 4)
        ok = ok && ToFloat(n.rotation[0], q.x) && ToFloat(n.rotation[1], q.y) && ToFloat(n.rotation[2], q.z) &&
             ToFloat(n.rotation[3], q.w);
    if (!ok) return false;
    r = Matrix4x4::TRS(t, q, s);
    return true;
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
    // The two forms need different readers: .glb packs the JSON and its buffer into one binary
    // file, while other paths are read as JSON text.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        // The reader ends its messages with line breaks: one line for the log.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        for (char& c : err)
            if (c == '\n' || c == '\r') c = ' ';
        error = path + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")");
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(name);
    // glTF to our axes: mirror z, which also turns every triangle's winding.
    const Matrix4x4 mirror = Matrix4x4::Scale({1, 1, -1});
    std::string why;
    // Appends one glTF mesh, placed by `pose`, to the mesh being built. An index below 0 is a node
    // without a mesh, which is normal for a pure grouping node and counts as success.
    auto addMesh = [&](int meshIndex, const Matrix4x4& pose) -> bool {
        if (meshIndex < 0 || meshIndex >= static_cast<int>(model.meshes.size())) return true;
        // The mirror comes last, on the left, so the whole chain of node transforms is worked out
        // in glTF's own axes and only the result is turned into ours.
        const Matrix4x4 world = mirror * pose;
        for (const tinygltf::Primitive& prim : model.meshes[static_cast<size_t>(meshIndex)].primitives) {
            // Points, lines, strips and fans are passed over without an error. -1 is tinygltf's
            // unset mode, taken as triangles.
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
                for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
            }
            // Indices in the file count from 0 in each primitive, while all primitives share one
            // vertex list here. `base` has to be taken before this primitive's vertices are added.
            const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
            for (size_t i = 0; i < count; ++i) {
                mesh->positions.push_back(world.MultiplyPoint({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}));
                // The optional attributes are used only when they cover every vertex. Otherwise a
                // default is stored, which keeps the normal, colour and uv lists as long as the
                // positions.
                Vector3 nn = n.size() == count * 3 ? Vector3{n[i * 3], n[i * 3 + 1], n[i * 3 + 2]} : Vector3::up();
                mesh->normals.push_back(world.MultiplyVector(nn).Normalized());
                mesh->colors.push_back(c.size() == count * 4 ? Color{c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]} : Color::white());
                // glTF's v runs down the picture; ours runs up.
                mesh->uvs.push_back(t.size() == count * 2 ? Vector2{t[i * 2], 1 - t[i * 2 + 1]} : Vector2{});
            }
            // A file without materials still gets one slot, so material 0 passes there. An unset
            // material, -1, skips this test and falls into slot 0 below.
            if (prim.material >= 0 && static_cast<size_t>(prim.material) >= std::max<size_t>(model.materials.size(), 1))
                return (why = "a primitive naming a missing material"), false;
            if (mesh->positions.size() + count > kMaxVertices) return (why = "too many vertices"), false;
            const size_t slot = static_cast<size_t>(std::max(prim.material, 0));
            // The slot number equals the glTF material index. If only material 3 is used, slots 0
            // to 2 exist but stay empty, so the numbering holds.
            if (mesh->submeshes.size() <= slot) mesh->submeshes.resize(slot + 1);
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                // Checked against this primitive's own count, before `base` is added; a larger
                // index could otherwise land on another primitive's vertices. With base 100, the
                // corners 0, 1, 2 are stored as 100, 102, 101.
                if (idx[i] >= count || idx[i + 1] >= count || idx[i + 2] >= count) return (why = "an index past the vertices"), false;
                // The mirror turned the winding: swap two corners back.
                mesh->submeshes[slot].insert(mesh->submeshes[slot].end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
            }
        }
        return true;
    };
    // Nodes form a tree: a node met again below itself would never end.
    std::vector<bool> onPath(model.nodes.size(), false);
    // Counts every arrival at a node, not distinct nodes: one reached through two parents is
    // placed twice and counted twice.
    int visits = 0;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<bool(int, const Matrix4x4&)> visit = [&](int nodeIndex, const Matrix4x4& parent) -> bool {
        if (nodeIndex < 0 || static_cast<size_t>(nodeIndex) >= model.nodes.size()) return (why = "a missing node"), false;
        const size_t at = static_cast<size_t>(nodeIndex);
        if (onPath[at]) return (why = "a node that is its own ancestor"), false;
        if (++visits > kMaxNodeVisits) return (why = "too many node instances"), false;
        const tinygltf::Node& node = model.nodes[at];
        Matrix4x4 local;
        if (!NodeMatrix(node, local)) return (why = "a node transform out of range"), false;
        const Matrix4x4 pose = parent * local;
        // Tested here because addMesh treats an index outside the list as nothing to draw, and
        // would let a broken reference pass silently.
        if (node.mesh >= 0 && static_cast<size_t>(node.mesh) >= model.meshes.size()) return (why = "a node naming a missing mesh"), false;
        if (!addMesh(node.mesh, pose)) return false;
        onPath[at] = true;
        for (int child : node.children)
            if (!visit(child, pose)) return false;
        // Unmarked on the way back up, so `onPath` holds just the ancestors of the current node
        // and the same node may appear again in another branch.
        onPath[at] = false;
        return true;
    };
    bool ok2 = true;
    if (!model.scenes.empty()) {
        // With no default scene named the first is taken, and a number past the end is clamped to
        // the last scene.
        const size_t s = model.defaultScene >= 0 ? static_cast<size_t>(model.defaultScene) : 0;
        // Once a root fails, the && keeps the others from being visited, so `why` still holds the
        // first reason.
        for (int root : model.scenes[std::min(s, model.scenes.size() - 1)].nodes) ok2 = ok2 && visit(root, Matrix4x4::identity());
    } else {
        // Without scenes there are no roots to start from, so each mesh is added once,
        // untransformed.
        for (size_t i = 0; i < model.meshes.size() && ok2; ++i) ok2 = addMesh(static_cast<int>(i), Matrix4x4::identity());
    }
    if (!ok2) {
        error = path + ": " + why;
        return nullptr;
    }
    // Reached when no node led to a mesh or every primitive was of a skipped kind.
    if (mesh->positions.empty()) {
        error = path + ": no triangles";
        return nullptr;
    }
    if (mesh->submeshes.empty()) mesh->submeshes.resize(1);
    return mesh;
}

}  // namespace engine
