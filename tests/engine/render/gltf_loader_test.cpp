// glTF files whose indices point outside their own arrays, views and buffers: each is refused
// with an error naming the file and the fault, never read past its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/gltf_loader.h"

namespace {

using Json = nlohmann::json;

// Two triangles over four vertices (positions, then 16-bit indices) in one embedded buffer.
Json Quad() {
    // 48 bytes of positions (4 vertices of 12 bytes) and 12 bytes of indices (6 of 2 bytes) make
    // 60. The views, accessors and byteLength in the JSON below repeat these sizes and must change
    // with them.
    const unsigned char bytes[] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        0, 0, 128, 63, 0, 0, 0, 0, 0, 0, 0, 0,   // (0,0,0) (1,0,0)
        0, 0, 0, 0, 0, 0, 128, 63, 0, 0, 0, 0,     0, 0, 128, 63, 0, 0, 128, 63, 0, 0, 0, 0,  // (0,1,0) (1,1,0)
        0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 2, 0};  // 0 1 2, 1 3 2
    std::string b64;
    const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Takes three bytes at a time with no padding step, which works only while the size is a
    // multiple of 3: 60 bytes become 20 groups and 80 characters. Another length would read past
    // the array.
    for (size_t i = 0; i < sizeof bytes; i += 3) {
        // Packs three bytes into 24 bits, which the inner loop cuts into four 6-bit alphabet
        // indices, highest first.
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 3; k >= 0; --k) b64 += abc[(v >> (6 * k)) & 63];
    }
    // Node 0 draws the mesh and has node 1 as its child, which draws the same mesh again one unit
    // along z. Loading therefore visits both nodes, and the damage cases can break either one.
    return Json::parse(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "scene": 0,
        "nodes": [{"mesh": 0, "children": [1]}, {"mesh": 0, "translation": [0, 0, 1]}],
        "materials": [{}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                      {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}],
        "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
        "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" +
                       b64 + R"("}]})");
}

class GltfLoader : public ::testing::Test {
protected:
    // Writes the JSON to Model.gltf, replacing the previous case's file, and loads it through the
    // real file path. The temporary stream is closed before the loader opens the file. A refused
    // file gives a null pointer and a message in `error`.
    std::shared_ptr<engine::Mesh> Load(const Json& gltf, std::string& error) {
        const auto path = dir / "Model.gltf";
        std::ofstream(path) << gltf.dump();
        return engine::LoadGltfMesh(path.string(), "Model", error);
    }
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ttu_gltf_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    ~GltfLoader() override { std::filesystem::remove_all(dir); }
};

// Shows that the undamaged file is accepted, so a refusal in the tests below comes from the damage
// and not from the fixture.
TEST_F(GltfLoader, TheFixtureLoads) {
    std::string error;
    auto mesh = Load(Quad(), error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->positions.size(), 8u);  // the mesh twice, once per node
    ASSERT_EQ(mesh->submeshes.size(), 1u);
    // Six indices for each of the two nodes, gathered in one submesh because both use the same
    // material.
    EXPECT_EQ(mesh->submeshes[0].size(), 12u);
}

TEST_F(GltfLoader, EveryIndexIsChecked) {
    // `damage` edits one good file in place, and `why` is text the error must contain.
    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
        const char* why;
    };
    // This is 2^64 - 16, so careless arithmetic wraps round: added to the second view's offset of
    // 48 it gives 32, which looks like a valid place in the 60-byte buffer.
    const uint64_t huge = 18446744073709551600u;  // near the top of a 64-bit size
    // Each entry breaks one rule by a known amount. A view at 52 with 12 bytes ends at 64, past
    // the buffer's 60. Five positions need 60 bytes of a 48-byte view. With a stride of 252 the
    // fourth position ends at 3 * 252 + 12 = 768. Cutting the vertices to 2 leaves indices 2 and 3
    // with nothing to name. Making node 0 a child of node 1 closes a loop, and 1e39 is beyond the
    // largest float, about 3.4e38.
    for (const Case& c : std::vector<Case>{
             {"position accessor", [](Json& j) { j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 7; }, "a missing accessor"},
             {"index accessor", [](Json& j) { j["meshes"][0]["primitives"][0]["indices"] = 9; }, "not a readable glTF file (primitive indices accessor out of bounds)"},
             {"accessor's view", [](Json& j) { j["accessors"][0]["bufferView"] = 5; }, "an accessor naming a missing buffer view"},
             {"index accessor's view", [](Json& j) { j["accessors"][1]["bufferView"] = 2; }, "not a readable glTF file (accessor[1] invalid bufferView)"},
             {"view's buffer", [](Json& j) { j["bufferViews"][0]["buffer"] = 3; }, "a buffer view naming a missing buffer"},
             {"view past its buffer", [](Json& j) { j["bufferViews"][1]["byteOffset"] = 52; }, "a buffer view past the end of its buffer"},
             {"view offset near the top", [huge](Json& j) { j["bufferViews"][1]["byteOffset"] = huge; }, "a buffer view past the end of its buffer"},
             {"accessor past its view", [](Json& j) { j["accessors"][0]["count"] = 5; }, "an accessor past the end of its buffer view"},
             {"accessor offset near the top", [huge](Json& j) { j["accessors"][1]["byteOffset"] = huge; }, "an accessor past the end of its buffer view"},
             {"count near the top", [huge](Json& j) { j["accessors"][1]["count"] = huge; }, "an accessor past the end of its buffer view"},
             {"stride near the top", [](Json& j) { j["bufferViews"][0]["byteStride"] = 252; j["accessors"][0]["count"] = 4; }, "an accessor past the end of its buffer view"},
             {"index past the vertices", [](Json& j) { j["accessors"][0]["count"] = 2; }, "an index past the vertices"},
             {"node's mesh", [](Json& j) { j["nodes"][1]["mesh"] = 4; }, "a node naming a missing mesh"},
             {"node's child", [](Json& j) { j["nodes"][0]["children"] = {1, 6}; }, "a missing node"},
             {"scene's node", [](Json& j) { j["scenes"][0]["nodes"] = {0, 2}; }, "a missing node"},
             {"node its own child", [](Json& j) { j["nodes"][1]["children"] = {0}; }, "a node that is its own ancestor"},
             {"primitive's material", [](Json& j) { j["meshes"][0]["primitives"][0]["material"] = 100000000; }, "a primitive naming a missing material"},
             {"transform no float holds", [](Json& j) { j["nodes"][1]["translation"] = {0, 1e39, 0}; }, "a node transform out of range"},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh copy for every case, so damage never adds up and the error can be tied to one
        // fault.
        Json gltf = Quad();
        c.damage(gltf);
        std::string error;
        EXPECT_FALSE(Load(gltf, error));
        // Position 0 means the message must begin with the file's full path, not merely mention
        // it.
        EXPECT_EQ(error.rfind((dir / "Model.gltf").string(), 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(GltfLoader, ANodeGraphThatFansOutIsRefused) {
    // Twenty levels, each naming the next twice: a million instances of one small mesh.
    Json gltf = Quad();
    // Only the nodes are replaced; the scene still starts at node 0 and the mesh stays valid.
    gltf["nodes"] = Json::array();
    // Node i is reached 2^i times, so node 20 alone would be drawn 2^20 = 1,048,576 times from a
    // file of 21 nodes. There is no loop and no bad index, so the checks in the test above would
    // not catch it.
    for (int i = 0; i < 20; ++i) gltf["nodes"].push_back({{"mesh", 0}, {"children", {i + 1, i + 1}}});
    // The last node has no children. It must exist because node 19 names it; without it the file
    // would be refused for a missing node instead.
    gltf["nodes"].push_back({{"mesh", 0}});
    std::string error;
    EXPECT_FALSE(Load(gltf, error));
    EXPECT_NE(error.find("too many"), std::string::npos) << error;
}

}  // namespace
