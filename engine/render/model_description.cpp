/*
 * Turns JSON model descriptions into meshes and hands them to the asset library. LoadModel picks a
 * file for a name, passes glTF on to its own loader, and parses a description for BuildModel,
 * which checks it part by part while feeding a MeshBuilder. Failure travels as a null mesh plus an
 * error text that gains the file's path on the way up. UseModelFolder must run before FindFarModel
 * can give anything: it sets the folder both full and far versions load from, and empties the
 * cache of far versions.
 */
#include "engine/render/model_description.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/render/gltf_loader.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Numbers beyond any model's scale (or beyond what a float holds) are refused like text.
bool ReadNumber(const Json& j, float& out) {
    // `out` is written only on success, so a default put there beforehand survives a refusal. The
    // range is tested as a double, before the cast, because a value such as 1e300 does not fit a
    // float.
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
    out = static_cast<float>(d);
    return true;
}

// Components are written as they are read, so [1, 2, "x"] fails with x and y already changed; a
// caller has to drop the vector when this returns false.
bool ReadVec3(const Json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!ReadNumber(j[i], out[static_cast<int>(i)])) return false;
    return true;
}

bool ReadVec2(const Json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2) return false;
    return ReadNumber(j[0], out.x) && ReadNumber(j[1], out.y);
}

// The value 0..15 of a hexadecimal digit in either case, or -1 for another character, which
// ReadColor takes as a malformed colour.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts the text and the list form; `out` is set only once the whole colour has been read. In
// both forms alpha starts at 1, so leaving it out gives an opaque colour.
bool ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float ch[4] = {0, 0, 0, 1};
        // `i` steps over digit pairs after the '#', `k` over channels. "#2E56A0" has pairs at 1, 3
        // and 5: 2E is 2 * 16 + 14 = 46, so red is 46 / 255, about 0.18. The length test above
        // guarantees that s[i + 1] exists and that `k` stays below 4.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = Hex(s[i]), lo = Hex(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadNumber(j[i], ch[i])) return false;
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

}  // namespace

// Builds in one pass and stops at the first mistake, dropping the half-filled builder with the
// return. Bones are read before parts because parts refer to them by name. Keys a description
// leaves out take the defaults set here; `error` is written only on failure.
std::shared_ptr<Mesh> BuildModel(const Json& d, const std::string& name, std::string& error, float detail) {
    detail = std::clamp(detail, 0.0f, 1.0f);
    // Fewer sides and rings from afar, but never fewer than `least`.
    auto coarser = [detail](int n, int least) {
        // Taking min(n, least) as the floor keeps a shape that is already coarse from gaining
        // sides. At detail 0.5 with least 6, 16 sides become 8, 10 become 6 (not 5), and 4 stay 4.
        // At detail 1 the count comes back unchanged.
        return std::max(std::min(n, least), static_cast<int>(std::lround(static_cast<float>(n) * detail)));
    };
    if (!d.is_object()) {
        error = "model '" + name + "': the description is not an object";
        return nullptr;
    }
    // The contains test has to come first: `d` is const, and operator[] on a const JSON object
    // requires the key to exist.
    if (!d.contains("parts") || !d["parts"].is_array() || d["parts"].empty()) {
        error = "model '" + name + "': \"parts\" must be a list of at least one shape";
        return nullptr;
    }
    MeshBuilder b(name);
    // Joints of a posed body, each turning about its pivot and carried by an earlier one.
    std::map<std::string, int> boneIndex;
    if (d.contains("bones")) {
        if (!d["bones"].is_array()) {
            error = "model '" + name + "': \"bones\" must be a list";
            return nullptr;
        }
        size_t k = 0;
        for (const Json& bone : d["bones"]) {
            const std::string where = "model '" + name + "', bone " + std::to_string(k++);
            if (!bone.is_object() || !bone.contains("name") || !bone["name"].is_string() || bone["name"].get<std::string>().empty()) {
                error = where + ": needs a \"name\"";
                return nullptr;
            }
            const std::string boneName = bone["name"].get<std::string>();
            Vector3 pivot{};
            if (bone.contains("pivot") && !ReadVec3(bone["pivot"], pivot)) {
                error = where + " (" + boneName + "): \"pivot\" must be 3 numbers";
                return nullptr;
            }
            // Bone 0 is the model itself, so a bone without "parent" hangs directly from it.
            int parent = 0;
            if (bone.contains("parent")) {
                // Only bones already read are in the map, and this one is entered at the end of
                // the loop. A parent therefore has a smaller index than its child, and neither a
                // cycle nor a bone that is its own parent can be described.
                auto it = bone["parent"].is_string() ? boneIndex.find(bone["parent"].get<std::string>()) : boneIndex.end();
                if (it == boneIndex.end()) {
                    error = where + " (" + boneName + "): \"parent\" must name an earlier bone";
                    return nullptr;
                }
                parent = it->second;
            }
            // Parts and child bones find a bone by name, so a repeated name would make those
            // references ambiguous.
            if (boneIndex.count(boneName)) {
                error = where + ": a second bone named \"" + boneName + "\"";
                return nullptr;
            }
            const int index = b.AddBone(boneName, parent, pivot);
            if (index < 0) {
                // One of the kMaxBones places belongs to bone 0, the model, so the limit told to
                // the user is 16 - 1 = 15.
                error = where + ": more than " + std::to_string(Mesh::kMaxBones - 1) + " bones";
                return nullptr;
            }
            boneIndex[boneName] = index;
        }
    }
    size_t index = 0;
    for (const Json& part : d["parts"]) {
        const std::string where = "model '" + name + "', part " + std::to_string(index++);
        // Fills in the error with the part's position, counted from 0, and yields the null that
        // the caller returns, so a refusal below fits in one statement.
        auto fail = [&](const std::string& what) {
            error = where + ": " + what;
            return nullptr;
        };
        if (!part.is_object() || !part.contains("shape") || !part["shape"].is_string())
            return fail("needs a \"shape\" name");
        const std::string shape = part["shape"].get<std::string>();
        Vector3 center{};
        if (part.contains("center") && !ReadVec3(part["center"], center)) return fail("\"center\" must be 3 numbers");
        Color color = Color::white();
        if (part.contains("color") && !ReadColor(part["color"], color))
            return fail("\"color\" must be \"#RRGGBB\", \"#RRGGBBAA\" or 3-4 numbers");
        Quaternion rotation = Quaternion::identity();
        if (part.contains("rotation")) {
            Vector3 e;
            if (!ReadVec3(part["rotation"], e)) return fail("\"rotation\" must be 3 angles in degrees");
            rotation = Quaternion::Euler(e);
        }
        int slot = 0;
        if (part.contains("slot")) {
            if (!part["slot"].is_number_integer() || part["slot"].get<int>() < 0 || part["slot"].get<int>() > 15)
                return fail("\"slot\" must be a whole number 0..15");
            slot = part["slot"].get<int>();
        }
        // Details too small to see from afar (eyes, a nose) are left out of the far version.
        if (part.contains("nearOnly") && !part["nearOnly"].is_boolean()) return fail("\"nearOnly\" must be true or false");
        // A skipped part leaves before its bone, shape and sizes are looked at, so mistakes in
        // those show up only when the model is built at full detail.
        if (detail < 1.0f && part.value("nearOnly", false)) continue;
        b.Slot(slot);
        int bone = 0;
        if (part.contains("bone")) {
            auto it = part["bone"].is_string() ? boneIndex.find(part["bone"].get<std::string>()) : boneIndex.end();
            if (it == boneIndex.end()) return fail("\"bone\" must name one of the model's \"bones\"");
            bone = it->second;
        }
        // The builder keeps its current bone from shape to shape. Setting it for each part built,
        // 0 included, stops a part without "bone" from following the bone of the part before it.
        b.Bone(bone);
        // Reads an optional size: a missing key gives the fallback and succeeds, zero is accepted,
        // and a negative or unreadable value fails. After a failure `out` may hold the refused
        // value, so callers return at once.
        auto number = [&](const char* key, float fallback, float& out) {
            out = fallback;
            if (!part.contains(key)) return true;
            return ReadNumber(part[key], out) && out >= 0;
        };
        // The 3..64 limit applies to the count as written in the description; `coarser` reduces it
        // afterwards.
        auto sides = [&](int fallback, int& out) {
            out = fallback;
            if (!part.contains("sides")) return true;
            if (!part["sides"].is_number_integer()) return false;
            out = part["sides"].get<int>();
            return out >= 3 && out <= 64;
        };
        if (shape == "box" || shape == "bevelBox") {
            Vector3 size{1, 1, 1};
            if (part.contains("size") && !ReadVec3(part["size"], size)) return fail("\"size\" must be 3 numbers");
            if (shape == "box") {
                b.Box(center, size, color, rotation);
            } else {
                float bevel = 0;
                if (!number("bevel", 0.05f, bevel)) return fail("\"bevel\" must be a number from 0");
                b.BevelBox(center, size, bevel, color, rotation);
            }
        } else if (shape == "cylinder" || shape == "frustum") {
            float r0 = 0.5f, r1 = 0.5f, h = 1;
            int n = 16;
            if (shape == "cylinder") {
                if (!number("radius", 0.5f, r0)) return fail("\"radius\" must be a number from 0");
                // A cylinder is built as a frustum with equal radii, so both shapes share the
                // height, the sides and the call below.
                r1 = r0;
            } else if (!number("bottomRadius", 0.5f, r0) || !number("topRadius", 0.25f, r1)) {
                return fail("\"bottomRadius\" and \"topRadius\" must be numbers from 0");
            }
            if (!number("height", 1, h)) return fail("\"height\" must be a number from 0");
            if (!sides(16, n)) return fail("\"sides\" must be a whole number 3..64");
            b.Frustum(center, r0, r1, h, color, coarser(n, 6), rotation);
        } else if (shape == "sphere") {
            Vector3 size{1, 1, 1};
            if (part.contains("size") && !ReadVec3(part["size"], size)) return fail("\"size\" must be 3 numbers");
            int n = 12;
            if (!sides(12, n)) return fail("\"sides\" must be a whole number 3..64");
            n = coarser(n, 6);
            // Rings follow the already reduced side count at two to three: 12 sides give 8 rings,
            // the far version's 6 give 4, and the smallest count, 3, gives 2.
            b.Sphere(center, size, color, std::max(2, n * 2 / 3), n, rotation);
        } else if (shape == "capsule") {
            float r = 0.5f, h = 2;
            if (!number("radius", 0.5f, r) || !number("height", 2, h))
                return fail("\"radius\" and \"height\" must be numbers from 0");
            int n = 12;
            if (!sides(12, n)) return fail("\"sides\" must be a whole number 3..64");
            // The 4 rings are fixed, not read from the description; at detail 0.5 they become 2,
            // which is also their floor.
            b.Capsule(center, r, h, color, coarser(4, 2), coarser(n, 6), rotation);
        } else if (shape == "quad") {
            Vector2 size{1, 1};
            if (part.contains("size") && !ReadVec2(part["size"], size)) return fail("\"size\" must be 2 numbers");
            b.Quad(center, size, color, rotation);
        } else {
            // Quoted as JSON, so that the error stays one line whatever the name holds.
            return fail("unknown shape " + part["shape"].dump(-1, ' ', false, Json::error_handler_t::replace) +
                        " (box, bevelBox, cylinder, frustum, sphere, capsule, quad)");
        }
    }
    return b.Build();
}

// The first file found decides: a .gltf, then a .glb, then the .json. A glTF file that fails to
// load does not fall back to the description, and `detail` has no effect on one.
std::shared_ptr<Mesh> LoadModel(const std::string& folder, const std::string& name, std::string& error, float detail) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Text read whole, so that a file nested too deeply is refused before a parser recurses into it.
    auto readText = [](const std::string& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        return true;
    };
    std::string text;
    for (const char* ext : {".gltf", ".glb"}) {
        const std::string path = folder + "/" + name + ext;
        // The error_code overload reports trouble through `ec` instead of throwing; a path that
        // cannot be examined then counts as absent and the search moves on.
        if (!fs::exists(path, ec)) continue;
        if (std::string(ext) == ".gltf" && readText(path, text)) {
            if (std::string deep = JsonDepthError(text); !deep.empty()) {
                error = path + ": " + deep;
                return nullptr;
            }
        }
        return LoadGltfMesh(path, name, error);
    }
    const std::string path = folder + "/" + name + ".json";
    if (!readText(path, text)) {
        error = "model '" + name + "': no " + name + ".json, .gltf or .glb in " + folder;
        return nullptr;
    }
    if (std::string deep = JsonDepthError(text); !deep.empty()) {
        error = path + ": " + deep;
        return nullptr;
    }
    // With exceptions switched off, malformed text gives a discarded value, which has to be tested
    // for before BuildModel sees it.
    Json d = Json::parse(text, nullptr, false);
    if (d.is_discarded()) {
        error = path + ": not valid JSON";
        return nullptr;
    }
    auto mesh = BuildModel(d, name, error, detail);
    if (!mesh) error = path + ": " + error;
    return mesh;
}

namespace {

// The folder in use and the far versions asked for so far. The entries belong to that folder, so
// the two have to change together, as in UseModelFolder.
struct FarModels {
    std::string folder;
    std::map<std::string, std::shared_ptr<Mesh>> built;  // null: none for that name
};

// One instance shared by FindFarModel and UseModelFolder, created on first use.
FarModels& Far() {
    static FarModels far;
    return far;
}

}  // namespace

std::shared_ptr<Mesh> FindFarModel(const std::string& name) {
    FarModels& far = Far();
    if (far.folder.empty()) return nullptr;
    // Enters a null for a new name before anything is loaded. The returns below leave it in place
    // when there is no far version, so a renderer asking again gets the null from the map without
    // touching the disk, until UseModelFolder clears it.
    auto [it, fresh] = far.built.try_emplace(name);
    if (!fresh) return it->second;
    namespace fs = std::filesystem;
    std::error_code ec;
    // LoadModel would return a glTF model at its full detail, so without this test a second copy
    // of the same mesh would be kept as the far version.
    for (const char* ext : {".gltf", ".glb"})
        if (fs::exists(far.folder + "/" + name + ext, ec)) return nullptr;
    std::string error;
    it->second = LoadModel(far.folder, name, error, kFarModelDetail);  // its full version logged any error
    return it->second;
}

// Can be called again to change folders: clearing the map also forgets the nulls, so names that
// had no far version are looked up anew. Far meshes already handed out live on through their
// shared pointers.
void UseModelFolder(const std::string& folder) {
    Far().folder = folder;
    Far().built.clear();
    // The folder is captured by value because the loader is kept and runs long after this call's
    // argument may be gone. It loads at the default detail of 1, the full version.
    AssetLibrary::SetDefaultLoader<Mesh>([folder](const std::string& name) -> std::shared_ptr<Mesh> {
        std::string error;
        auto mesh = LoadModel(folder, name, error);
        if (!mesh) Log::Error(error);
        return mesh;
    });
}

}  // namespace engine
