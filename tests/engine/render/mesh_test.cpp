// Mesh assets: the primitives and built models are well formed and face outwards, model
// descriptions build or fail naming the part, glTF files load; and what a frame hands the backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/model_description.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Every triangle's cross(b - a, c - a) must agree with its vertices' normals: the renderer
// culls by that rule, so one inverted face shows as a hole.
void ExpectOutward(const Mesh& m) {
    std::string why;
    ASSERT_TRUE(m.Valid(&why)) << why;
    for (const auto& slot : m.submeshes)
        for (size_t i = 0; i + 2 < slot.size(); i += 3) {
            const Vector3 a = m.positions[slot[i]], b = m.positions[slot[i + 1]], c = m.positions[slot[i + 2]];
            const Vector3 face = Vector3::Cross(b - a, c - a);
            const Vector3 n = m.normals[slot[i]] + m.normals[slot[i + 1]] + m.normals[slot[i + 2]];
            if (face.SqrMagnitude() < 1e-12f) continue;  // degenerate slivers at poles
            ASSERT_GE(Vector3::Dot(face, n), 0) << m.name() << " triangle " << i / 3;
        }
}

TEST(Mesh, PrimitivesHaveUnitSizeAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vector3 min, max;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        auto m = Mesh::Primitive(c.type);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Mesh::Primitive(c.type), m);  // shared
        ExpectOutward(*m);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->boundsMin()[k], c.min[k], 1e-3f) << m->name();
            EXPECT_NEAR(m->boundsMax()[k], c.max[k], 1e-3f) << m->name();
        }
    }
    // The plane faces up, the quad faces -z.
    EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Plane)->normals[0].y, 1, 1e-4f);
    EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Quad)->normals[0].z, -1, 1e-4f);
}

TEST(Mesh, DescriptionsBuildSlotsAndReportTheBadPart) {
    const nlohmann::json good = nlohmann::json::parse(R"({"parts": [
        {"shape": "box", "size": [1, 2, 1], "color": "#FF000080"},
        {"shape": "cylinder", "center": [0, 1, 0], "radius": 0.2, "height": 0.5, "rotation": [90, 0, 0]},
        {"shape": "sphere", "size": [0.5, 0.5, 0.5], "slot": 2},
        {"shape": "capsule"}, {"shape": "frustum"}, {"shape": "bevelBox", "bevel": 0.1}, {"shape": "quad"}]})");
    std::string error;
    auto m = BuildModel(good, "Thing", error);
    ASSERT_NE(m, nullptr) << error;
    ExpectOutward(*m);
    ASSERT_EQ(m->submeshes.size(), 3u);
    EXPECT_FALSE(m->submeshes[0].empty());
    EXPECT_TRUE(m->submeshes[1].empty());
    EXPECT_FALSE(m->submeshes[2].empty());
    EXPECT_NEAR(m->colors[0].r, 1, 1e-4f);
    EXPECT_NEAR(m->colors[0].a, 128.0f / 255.0f, 1e-4f);

    struct Bad {
        const char* json;
        const char* message;
    };
    const Bad bad[] = {
        {R"({"parts": []})", "\"parts\" must be a list"},
        {R"({"parts": [{"shape": "box"}, {"shape": "teapot"}]})", "part 1: unknown shape \"teapot\""},
        {R"({"parts": [{"shape": "box", "size": [1, 2]}]})", "part 0: \"size\" must be 3 numbers"},
        {R"({"parts": [{"shape": "box", "color": "#12"}]})", "part 0: \"color\""},
        {R"({"parts": [{"shape": "cylinder", "radius": -1}]})", "\"radius\" must be a number from 0"},
        {R"({"parts": [{"shape": "sphere", "slot": 99}]})", "\"slot\" must be a whole number"},
        // A number no float holds; a shape's name with a line break, quoted so the error stays one line.
        {R"({"parts": [{"shape": "box", "center": [0, 1e39, 0]}]})", "part 0: \"center\" must be 3 numbers"},
        {R"({"parts": [{"shape": "cyli\nder"}]})", "part 0: unknown shape \"cyli\\nder\""},
    };
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_EQ(BuildModel(nlohmann::json::parse(b.json), "Broken", error), nullptr) << b.json;
        EXPECT_NE(error.find("model 'Broken'"), std::string::npos) << error;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Mesh, BonesLinkPartsToJointsAndFaultsAreNamed) {
    const nlohmann::json body = nlohmann::json::parse(R"({
        "bones": [{"name": "Hips"}, {"name": "Thigh", "pivot": [0, -0.1, 0], "parent": "Hips"}],
        "parts": [{"shape": "box", "size": [0.3, 0.2, 0.2]}, {"shape": "box", "bone": "Hips"},
                  {"shape": "box", "center": [0, -0.3, 0], "bone": "Thigh"}]})");
    std::string error;
    auto m = BuildModel(body, "Body", error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_EQ(m->bones.size(), 3u);  // the model itself first
    EXPECT_EQ(m->bones[2].name, "Thigh");
    EXPECT_EQ(m->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(m->bones[2].pivot.y, -0.1f);
    ASSERT_EQ(m->boneOf.size(), m->positions.size());
    EXPECT_TRUE(m->Valid(&error)) << error;
    const size_t perBox = m->positions.size() / 3;
    EXPECT_EQ(m->boneOf[0], 0);               // a part naming no bone stays with the model
    EXPECT_EQ(m->boneOf[perBox], 1);
    EXPECT_EQ(m->boneOf[m->positions.size() - 1], 2);
    // A near-only detail is left out of the far version, and nothing else is.
    const nlohmann::json eyes = nlohmann::json::parse(R"({"parts": [{"shape": "box"}, {"shape": "box", "nearOnly": true}]})");
    EXPECT_EQ(BuildModel(eyes, "Eyes", error)->triangleCount(), 2 * BuildModel(eyes, "Eyes", error, 0.5f)->triangleCount());
    EXPECT_EQ(BuildModel(nlohmann::json::parse(R"({"parts": [{"shape": "box", "nearOnly": 1}]})"), "Eyes", error), nullptr);
    EXPECT_NE(error.find("\"nearOnly\" must be true or false"), std::string::npos) << error;
    // A model without bones carries no bone links at all.
    EXPECT_TRUE(BuildModel(nlohmann::json::parse(R"({"parts": [{"shape": "box"}]})"), "Plain", error)->boneOf.empty());

    std::string many = R"({"bones": [)";
    for (int i = 0; i < Mesh::kMaxBones; ++i) many += std::string(i ? ", " : "") + "{\"name\": \"B" + std::to_string(i) + "\"}";
    many += R"(], "parts": [{"shape": "box"}]})";
    const std::pair<std::string, const char*> bad[] = {
        {R"({"bones": {}, "parts": [{"shape": "box"}]})", "\"bones\" must be a list"},
        {R"({"bones": [{"pivot": [0, 0, 0]}], "parts": [{"shape": "box"}]})", "bone 0: needs a \"name\""},
        {R"({"bones": [{"name": "Knee", "parent": "Thigh"}], "parts": [{"shape": "box"}]})", "must name an earlier bone"},
        {R"({"bones": [{"name": "A"}, {"name": "A"}], "parts": [{"shape": "box"}]})", "a second bone named \"A\""},
        {R"({"bones": [{"name": "A", "pivot": [0]}], "parts": [{"shape": "box"}]})", "\"pivot\" must be 3 numbers"},
        {R"({"bones": [{"name": "A"}], "parts": [{"shape": "box", "bone": "B"}]})", "part 0: \"bone\" must name"},
        {many, "more than 15 bones"},
    };
    for (const auto& [json, message] : bad) {
        error.clear();
        EXPECT_EQ(BuildModel(nlohmann::json::parse(json), "Broken", error), nullptr) << json;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(Mesh, ModelFilesLoadFromJsonAndGltf) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ttu_mesh_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Crate.json") << R"({"parts": [{"shape": "box"}]})";
    std::ofstream(dir / "Broken.json") << "{ not json";
    // One triangle in the xy plane, facing +z in glTF's axes (towards -z in ours).
    const unsigned char bytes[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 128, 63, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 128, 63, 0, 0, 0, 0};
    std::string b64;
    const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < sizeof bytes; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 3; k >= 0; --k) b64 += abc[(v >> (6 * k)) & 63];
    }
    std::ofstream(dir / "Tri.gltf") << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "scene": 0,
        "nodes": [{"mesh": 0, "translation": [0, 0, 2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" << b64 << R"("}]})";
    std::ofstream(dir / "Bad.gltf") << R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {}}]}]})";
    // Nested past the limit other content files have: refused by name before any parser recurses.
    const std::string deep = R"({"parts": [{"shape": "box", "note": )" + std::string(200, '[') + std::string(200, ']') + "}]}";
    std::ofstream(dir / "Deep.json") << deep;
    std::ofstream(dir / "DeepTree.gltf") << R"({"asset": {"version": "2.0"}, "extras": )" << std::string(5000, '[')
                                         << std::string(5000, ']') << "}";
    // Within the limit, brackets in strings and all, it still builds.
    std::ofstream(dir / "Nested.json") << R"({"parts": [{"shape": "box", "note": )" << std::string(100, '[')
                                       << std::string(100, ']') << R"(, "label": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}]})";

    std::string error;
    auto crate = LoadModel(dir.string(), "Crate", error);
    ASSERT_NE(crate, nullptr) << error;
    EXPECT_EQ(crate->name(), "Crate");

    auto tri = LoadModel(dir.string(), "Tri", error);
    ASSERT_NE(tri, nullptr) << error;
    ASSERT_EQ(tri->vertexCount(), 3u);
    EXPECT_NEAR(tri->positions[0].z, -2, 1e-5f);  // mirrored into our axes
    const Vector3 face = Vector3::Cross(tri->positions[tri->submeshes[0][1]] - tri->positions[tri->submeshes[0][0]],
                                        tri->positions[tri->submeshes[0][2]] - tri->positions[tri->submeshes[0][0]]);
    EXPECT_LT(face.z, 0);  // still facing where it faced, seen from the same side

    auto nested = LoadModel(dir.string(), "Nested", error);
    EXPECT_NE(nested, nullptr) << error;

    // Far versions come from descriptions only, built once; a glTF model has none.
    std::ofstream(dir / "Ball.json") << R"({"parts": [{"shape": "sphere", "sides": 16}, {"shape": "box", "slot": 1}]})";
    World world;  // the asset library is the world's
    UseModelFolder(dir.string());
    auto ball = AssetLibrary::Get().Find<Mesh>("Ball");
    auto farBall = FindFarModel("Ball");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(farBall, nullptr);
    EXPECT_EQ(FindFarModel("Ball"), farBall);
    EXPECT_LT(farBall->submeshes[0].size() * 3, ball->submeshes[0].size());  // 8 sides and 5 rings, not 16 and 10
    EXPECT_EQ(farBall->submeshes[1].size(), ball->submeshes[1].size());      // a box has nothing to spare
    EXPECT_EQ(FindFarModel("Tri"), nullptr);
    EXPECT_EQ(FindFarModel("Missing"), nullptr);

    for (const char* name : {"Broken", "Bad", "Missing", "Deep", "DeepTree"}) {
        error.clear();
        EXPECT_EQ(LoadModel(dir.string(), name, error), nullptr) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    for (const char* name : {"Deep", "DeepTree"}) {
        LoadModel(dir.string(), name, error);
        EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

// A camera that does not draw a layer does not get that layer's particles either.
TEST(RenderSystem, ParticlesHonourTheCullingMask) {
    World w;
    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    auto* cam = w.CreateGameObject("Cam")->AddComponent<Camera>();
    cam->cullingMask = LayerMask::Of(Layer(0));
    GameObject* seen = w.CreateGameObject("Seen");
    seen->AddComponent<ParticleSystem>();
    GameObject* hidden = w.CreateGameObject("Hidden");
    hidden->SetLayer(Layer(5));
    hidden->AddComponent<ParticleSystem>();
    w.Step();
    ASSERT_EQ(backend->passes.size(), 1u);
    EXPECT_EQ(backend->passes[0].particles, 1);
    cam->cullingMask = LayerMask::Everything();
    w.Step();
    EXPECT_EQ(backend->passes[0].particles, 2);
}

}  // namespace

namespace {

// The backend gets the scene's lighting with the frame, as it stands when the frame is drawn.
TEST(RenderSystem, FrameCarriesTheScenesLighting) {
    World w;
    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    w.CreateGameObject("Cam")->AddComponent<Camera>();
    w.Step();
    ASSERT_NE(backend->frame.lighting.sky, nullptr);  // the default sky
    EXPECT_FALSE(backend->frame.lighting.fog);

    RenderSettings& rs = RenderSettings::Of(w);
    rs.ambientLight = Color::red();
    rs.ambientIntensity = 0.5f;
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogEndDistance = 12;
    auto night = std::make_shared<Material>("Night", "Skybox/Procedural");
    rs.skybox = night;
    w.Step();
    const FrameLighting& l = backend->frame.lighting;
    EXPECT_EQ(l.ambientLight, Color::red());
    EXPECT_FLOAT_EQ(l.ambientIntensity, 0.5f);
    EXPECT_TRUE(l.fog);
    EXPECT_EQ(l.fogMode, FogMode::Linear);
    EXPECT_FLOAT_EQ(l.fogEndDistance, 12);
    EXPECT_EQ(l.sky, night.get());
}

}  // namespace

namespace {

// A camera with a target texture measures in the texture's pixels and says where it draws.
TEST(RenderSystem, TargetTextureCameraUsesTheTexturesSize) {
    World w;
    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    auto* map = w.CreateGameObject("Map")->AddComponent<Camera>();
    map->targetTexture = std::make_shared<Texture2D>("Minimap", 256, 128);
    map->rect = {0, 0, 0.5f, 1};
    EXPECT_EQ(map->pixelWidth(), 128);
    EXPECT_EQ(map->pixelHeight(), 128);
    EXPECT_FLOAT_EQ(map->aspect(), 1.0f);
    w.Step();
    ASSERT_EQ(backend->passes.size(), 1u);
    EXPECT_EQ(backend->passes[0].view.target, map->targetTexture.get());
    EXPECT_EQ(backend->passes[0].view.pixelRect, (Rect{0, 0, 128, 128}));
}

}  // namespace

namespace {

// Every model the game ships builds, with well-formed, outward-facing triangles.
TEST(Mesh, EveryShippedModelBuilds) {
    const std::filesystem::path dir = std::filesystem::path(TTU_SOURCE_DIR) / "content" / "models";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        auto mesh = LoadModel(dir.string(), entry.path().stem().string(), error);
        ASSERT_NE(mesh, nullptr) << error;
        ExpectOutward(*mesh);
        // Its far version: as many slots, each with something in it where the full one has,
        // never more triangles, and still closed the right way out.
        auto far = LoadModel(dir.string(), entry.path().stem().string(), error, kFarModelDetail);
        ASSERT_NE(far, nullptr) << error;
        ExpectOutward(*far);
        ASSERT_EQ(far->submeshes.size(), mesh->submeshes.size()) << mesh->name();
        for (size_t i = 0; i < mesh->submeshes.size(); ++i) {
            EXPECT_EQ(far->submeshes[i].empty(), mesh->submeshes[i].empty()) << mesh->name() << " slot " << i;
            EXPECT_LE(far->submeshes[i].size(), mesh->submeshes[i].size()) << mesh->name() << " slot " << i;
        }
        ++seen;
    }
    EXPECT_GE(seen, 1);
}

}  // namespace
