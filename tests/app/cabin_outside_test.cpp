// The cabin's windows as the shipped content draws them: the side walls' models have real
// openings, one by every seat row and one where the galley's "Window" item is, and each opening
// looks out onto the sea below and the sky above with nothing of the cabin in the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/render/model_description.h"
#include "tests/app/read_json.h"

namespace {

using engine::Vector3;
using Json = nlohmann::json;

using apptest::ReadJson;

// A scene object's position and scale, found by its path of names from the top.
struct Placement {
    Vector3 position{}, scale{1, 1, 1};
    bool found = false;
};

Placement Find(const Json& objects, const std::vector<std::string>& path, size_t depth = 0) {
    for (const Json& o : objects) {
        if (o.value("name", "") != path[depth]) continue;
        if (depth + 1 < path.size()) return o.contains("children") ? Find(o["children"], path, depth + 1) : Placement{};
        Placement p;
        p.found = true;
        const Json t = o.value("transform", Json::object());
        if (t.contains("position")) p.position = {t["position"][0], t["position"][1], t["position"][2]};
        if (t.contains("scale")) p.scale = {t["scale"][0], t["scale"][1], t["scale"][2]};
        return p;
    }
    return {};
}

// A model's triangles in the world, placed by its object's position and scale.
struct Triangles {
    std::vector<Vector3> corners;  // three per triangle

    void Add(const engine::Mesh& mesh, const Placement& at) {
        for (const auto& sub : mesh.submeshes)
            for (uint32_t i : sub) corners.push_back(at.position + Vector3::Scale(mesh.positions[i], at.scale));
    }
    // Whether the segment from a to b crosses any triangle.
    bool Blocks(Vector3 a, Vector3 b) const {
        const Vector3 d = b - a;
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            const Vector3 e1 = corners[t + 1] - corners[t], e2 = corners[t + 2] - corners[t];
            const Vector3 p = Vector3::Cross(d, e2);
            const float det = Vector3::Dot(e1, p);
            if (std::fabs(det) < 1e-9f) continue;
            const Vector3 s = a - corners[t];
            const float u = Vector3::Dot(s, p) / det;
            if (u < 0 || u > 1) continue;
            const Vector3 q = Vector3::Cross(s, e1);
            const float v = Vector3::Dot(d, q) / det;
            if (v < 0 || u + v > 1) continue;
            const float hit = Vector3::Dot(e2, q) / det;
            if (hit >= 0 && hit <= 1) return true;
        }
        return false;
    }
};

class CabinOutside : public ::testing::Test {
protected:
    void SetUp() override {
        scene = ReadJson(std::string(TTU_CONTENT_DIR) + "/scenes/Gameplay.json")["objects"];
        for (const char* side : {"Left", "Right"}) {
            const Placement wall = Find(scene, {"Cabin", std::string("Wall") + side});
            ASSERT_TRUE(wall.found) << side;
            std::string error;
            auto mesh = engine::LoadModel(std::string(TTU_CONTENT_DIR) + "/models", std::string("CabinWall") + side, error);
            ASSERT_TRUE(mesh) << error;
            walls[side].Add(*mesh, wall);
            cabin.Add(*mesh, wall);
            wallX[side] = wall.position.x;
        }
        // The rest of the cabin a look outward could run into at window height (the seats sit
        // below the windows).
        std::string error;
        auto lavatory = engine::LoadModel(std::string(TTU_CONTENT_DIR) + "/models", "LavatoryCubicle", error);
        ASSERT_TRUE(lavatory) << error;
        cabin.Add(*lavatory, Find(scene, {"Cabin", "LavatoryCubicle"}));
    }

    // The openings of one side wall at the height of its window band: runs of z where a look
    // straight out passes through the wall, as (first, last) z.
    std::vector<std::pair<float, float>> Openings(const std::string& side, float y) const {
        std::vector<std::pair<float, float>> runs;
        const float x = wallX.at(side);
        bool open = false;
        for (float z = -3.15f; z <= 6.95f; z += 0.01f) {  // inside the end walls
            const bool through = !walls.at(side).Blocks({x * 0.5f, y, z}, {x * 1.5f, y, z});
            if (through && !open) runs.push_back({z, z});
            if (through) runs.back().second = z;
            open = through;
        }
        return runs;
    }

    Json scene;
    std::map<std::string, Triangles> walls;
    std::map<std::string, float> wallX;
    Triangles cabin;
};

TEST_F(CabinOutside, EveryRowHasAWindowOnBothSides) {
    for (const char* side : {"Left", "Right"}) {
        const auto runs = Openings(side, 1.45f);
        ASSERT_FALSE(runs.empty()) << side << ": a solid wall";
        for (int row = 1; row <= 5; ++row) {
            const Placement r = Find(scene, {"Cabin", "Row" + std::to_string(row)});
            ASSERT_TRUE(r.found);
            bool beside = false;
            for (auto [a, b] : runs) beside = beside || (std::fabs((a + b) / 2 - r.position.z) < 0.3f && b - a > 0.25f);
            EXPECT_TRUE(beside) << side << " row " << row;
        }
    }
}

TEST_F(CabinOutside, TheGalleyWindowItemSitsInAnOpening) {
    const Placement item = Find(scene, {"Window"});
    ASSERT_TRUE(item.found);
    const auto runs = Openings("Right", item.position.y);
    bool inside = false;
    for (auto [a, b] : runs) inside = inside || (item.position.z > a && item.position.z < b);
    EXPECT_TRUE(inside) << "the view the item turns to would be a wall";
}

// Standing in the aisle one looks down through every opening onto the sea; sitting at the
// window one looks up into the sky. Nothing of the cabin (walls, bins, ceiling, lavatory) is in
// the way of either look.
TEST_F(CabinOutside, EveryWindowLooksOntoSeaAndSky) {
    const Placement sea = Find(scene, {"Outside", "Sea"});
    ASSERT_TRUE(sea.found);
    const float seaHalf = 5 * std::min(sea.scale.x, sea.scale.z);  // a plane is 10 units across
    int windows = 0;
    for (const char* side : {"Left", "Right"}) {
        const float out = wallX[side] > 0 ? 1.0f : -1.0f;
        for (auto [a, b] : Openings(side, 1.45f)) {
            const float z = (a + b) / 2;
            SCOPED_TRACE(std::string(side) + " window at z " + std::to_string(z));
            ++windows;
            const Vector3 window{wallX[side], 1.45f, z};
            const Vector3 standing{0, 1.62f, z}, seated{out * 1.75f, 1.15f, z};
            for (Vector3 eye : {standing, seated}) {
                const Vector3 look = (window - eye).Normalized();
                EXPECT_FALSE(cabin.Blocks(eye, window + look * 0.5f)) << "from eye height " << eye.y;
            }
            const Vector3 down = (window - standing).Normalized();
            ASSERT_LT(down.y, 0);
            const Vector3 onSea = standing + down * ((sea.position.y - standing.y) / down.y);
            EXPECT_LT(std::fabs(onSea.x - sea.position.x), seaHalf) << "the look passes the sea's edge";
            EXPECT_LT(std::fabs(onSea.z - sea.position.z), seaHalf);
            EXPECT_GT((window - seated).y, 0) << "the seated look rises into the sky";
        }
    }
    EXPECT_GE(windows, 10);
}

}  // namespace
