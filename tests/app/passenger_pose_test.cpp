// The shipped passenger as its clips pose it: a person's size standing, legs bent and arms
// above the armrests when seated in the shipped seat row, limbs swinging when walking, and the
// served glass's hand anchor in the drawn hand.
#include "app/desktop/body_pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/render/mesh.h"
#include "engine/render/model_description.h"
#include "tests/app/read_json.h"

namespace desktop {
namespace {

using engine::Vector3;
using Json = nlohmann::json;

using apptest::ReadJson;

class PassengerPose : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        mesh = engine::LoadModel(std::string(TTU_CONTENT_DIR) + "/models", "Passenger", error);
        ASSERT_TRUE(mesh) << error;
        ASSERT_FALSE(mesh->bones.empty());
    }

    int Bone(const std::string& name) const {
        for (size_t i = 0; i < mesh->bones.size(); ++i)
            if (mesh->bones[i].name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no bone " << name;
        return 0;
    }

    // The model's vertices posed by a shipped clip at time t, in metres from the origin.
    BonePose Pose(const std::string& clipName, float t) const {
        auto clip = engine::AnimationClip::FromJson(clipName, ReadJson(std::string(TTU_CONTENT_DIR) + "/anim/clips/" + clipName + ".json"));
        EXPECT_TRUE(clip) << clipName;
        std::vector<Vector3> euler, offset;
        if (clip) SampleClip(*mesh, *clip, t, euler, offset);
        BonePose bones;
        BoneMatrices(*mesh, euler, offset, bones);
        return bones;
    }
    std::vector<Vector3> Posed(const BonePose& bones) const {
        std::vector<Vector3> out;
        for (size_t i = 0; i < mesh->positions.size(); ++i) out.push_back(bones[mesh->boneOf[i]].MultiplyPoint(mesh->positions[i]));
        return out;
    }
    // Lowest and highest y of the vertices that follow the given bones (all: none given).
    std::pair<float, float> Span(const std::vector<Vector3>& at, std::vector<int> bones = {}) const {
        float lo = 1e9f, hi = -1e9f;
        for (size_t i = 0; i < at.size(); ++i) {
            if (!bones.empty() && std::find(bones.begin(), bones.end(), mesh->boneOf[i]) == bones.end()) continue;
            lo = std::min(lo, at[i].y);
            hi = std::max(hi, at[i].y);
        }
        return {lo, hi};
    }

    std::shared_ptr<engine::Mesh> mesh;
};

TEST_F(PassengerPose, StandsAPersonsHeightWithAPersonsHead) {
    const std::vector<Vector3> at = Posed(Pose("PassengerIdle", 0));
    // The origin stands 0.9 m above the floor (the agent's base offset).
    const auto [feet, top] = Span(at);
    EXPECT_NEAR(feet, -0.9f, 0.03f);
    EXPECT_GT(top + 0.9f, 1.65f);
    EXPECT_LT(top + 0.9f, 1.85f);
    float headLo = 1e9f, headHi = -1e9f, headWide = 0, shoulders = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        if (mesh->boneOf[i] == Bone("Head")) {
            headLo = std::min(headLo, at[i].y);
            headHi = std::max(headHi, at[i].y);
            headWide = std::max(headWide, std::fabs(at[i].x) * 2);
        }
        shoulders = std::max(shoulders, std::fabs(at[i].x) * 2);
    }
    EXPECT_GT(headHi - headLo, 0.2f);  // chin to crown, hair included
    EXPECT_LT(headHi - headLo, 0.3f);
    EXPECT_LT(headWide, 0.22f);
    EXPECT_LT(shoulders, 0.52f);
    EXPECT_GT(shoulders, 0.4f);
}

// Seated on the shipped row: the origin on the seat's anchor, the feet on the floor, the knees
// forward, the shoulders within the seat and nothing through an armrest.
TEST_F(PassengerPose, SitsInTheShippedSeatBetweenTheArmrests) {
    const Json scene = ReadJson(std::string(TTU_CONTENT_DIR) + "/scenes/Gameplay.json")["objects"];
    const Json seatRow = ReadJson(std::string(TTU_CONTENT_DIR) + "/models/SeatRow.json");
    float anchorY = 0, rowY = 0, rowHeight = 0, rowWidth = 0, rowDepth = 0, seatPitch = 0;
    for (const Json& o : scene)
        if (o["name"] == "Cabin")
            for (const Json& row : o["children"])
                if (row["name"] == "Row1")
                    for (const Json& c : row["children"]) {
                        if (c["name"] == "SeatsLeft") {
                            rowY = c["transform"]["position"][1];
                            rowHeight = c["transform"]["scale"][1];
                            rowWidth = c["transform"]["scale"][0];
                            rowDepth = c["transform"]["scale"][2];
                        }
                        if (c["name"] == "Seat1A") anchorY = c["children"][0]["transform"]["position"][1];
                        if (c["name"] == "Seat1B") seatPitch = 0.5f;
                    }
    ASSERT_GT(rowHeight, 0);
    ASSERT_GT(anchorY, 0);
    // The armrests are the row's thin upright boxes: their top, inner face and length (the
    // anchor is at a seat's centre, facing away from the backrest, so x and z keep their size).
    float armTop = 0, armHalfThick = 0, armZ0 = 0, armZ1 = 0;
    for (const Json& p : seatRow["parts"]) {
        const float sx = p["size"][0];
        if (sx > 0.05f) continue;
        armTop = rowY + (static_cast<float>(p["center"][1]) + static_cast<float>(p["size"][1]) / 2) * rowHeight - anchorY;
        armHalfThick = sx * rowWidth / 2;
        const float cz = p["center"][2], sz = p["size"][2];
        armZ0 = -(cz + sz / 2) * rowDepth;  // turned to the passenger's forward
        armZ1 = -(cz - sz / 2) * rowDepth;
    }
    ASSERT_GT(armTop, 0.05f);
    const float inner = seatPitch / 2 - armHalfThick;

    const BonePose bones = Pose("PassengerSeated", 0);
    const std::vector<Vector3> at = Posed(bones);
    EXPECT_NEAR(Span(at).first, -anchorY, 0.04f) << "the feet rest on the floor";
    const Vector3 hip = bones[Bone("ThighL")].MultiplyPoint(mesh->bones[Bone("ThighL")].pivot);
    const Vector3 knee = bones[Bone("ShinL")].MultiplyPoint(mesh->bones[Bone("ShinL")].pivot);
    EXPECT_GT(knee.z - hip.z, 0.35f) << "the thighs reach forward";
    EXPECT_LT(std::fabs(knee.y - hip.y), 0.1f);
    const std::vector<int> arms = {Bone("UpperArmL"), Bone("ForearmL"), Bone("UpperArmR"), Bone("ForearmR")};
    for (size_t i = 0; i < at.size(); ++i) {
        const Vector3 p = at[i];
        if (p.y > armTop) {
            EXPECT_LE(std::fabs(p.x), seatPitch / 2 + 0.01f) << "wider than the seat at y " << p.y;
        }
        const bool overArmrest = std::fabs(p.x) > inner && p.z > armZ0 && p.z < armZ1;
        if (overArmrest) {
            EXPECT_GT(p.y, armTop) << "through an armrest: bone " << int{mesh->boneOf[i]} << " at x " << p.x;
        }
    }
    const float lowestArm = Span(at, arms).first;
    EXPECT_GT(lowestArm, armTop - 0.05f) << "the arms rest above the armrests";

    // The served glass's anchor (the template's "Hand", in its scaled space) lies in the right hand.
    Vector3 handAnchor{}, scale{1, 1, 1};
    for (const Json& o : scene)
        if (o["name"] == "Templates")
            for (const Json& t : o["children"])
                if (t["name"] == "Passenger") {
                    const Json& s = t["transform"]["scale"];
                    scale = {s[0], s[1], s[2]};
                    for (const Json& c : t["children"])
                        if (c["name"] == "Hand") handAnchor = {c["transform"]["position"][0], c["transform"]["position"][1], c["transform"]["position"][2]};
                }
    const Vector3 glass = Vector3::Scale(handAnchor, scale);
    // The aim finds a seated passenger where it is drawn: the collider reaches the eyes (it
    // stops short of the crown, leaving the bins above in the crosshair).
    float colliderTop = 0;
    for (const Json& o : scene)
        if (o["name"] == "Templates")
            for (const Json& t : o["children"])
                if (t["name"] == "Passenger")
                    for (const Json& c : t["components"])
                        if (c["type"] == "CapsuleCollider")
                            colliderTop = (static_cast<float>(c["center"][1]) + static_cast<float>(c["height"]) / 2) * scale.y;
    const Vector3 eyes = bones[Bone("Head")].MultiplyPoint({0, 0.71f, 0.094f});
    EXPECT_GT(colliderTop, eyes.y) << "the face stands out of the collider";
    const Vector3 hand = bones[Bone("ForearmR")].MultiplyPoint({0.19f, -0.075f, 0.005f});
    EXPECT_LT((glass - hand).Magnitude(), 0.12f) << "hand at " << hand.x << ", " << hand.y << ", " << hand.z;
}

TEST_F(PassengerPose, WalkingSwingsLegsAndArmsInTurn) {
    auto clip = engine::AnimationClip::FromJson("PassengerWalk", ReadJson(std::string(TTU_CONTENT_DIR) + "/anim/clips/PassengerWalk.json"));
    ASSERT_TRUE(clip);
    const float half = clip->length / 2;
    auto footZ = [&](const BonePose& b, const char* shin) { return b[Bone(shin)].MultiplyPoint({0, -0.86f, 0.04f}).z; };
    auto handZ = [&](const BonePose& b, const char* forearm) { return b[Bone(forearm)].MultiplyPoint({0, -0.075f, 0}).z; };
    const BonePose a = Pose("PassengerWalk", 0), b = Pose("PassengerWalk", half);
    EXPECT_GT(footZ(a, "ShinL") - footZ(a, "ShinR"), 0.3f) << "left foot ahead";
    EXPECT_GT(footZ(b, "ShinR") - footZ(b, "ShinL"), 0.3f) << "then the right";
    EXPECT_GT(handZ(a, "ForearmR") - handZ(a, "ForearmL"), 0.15f) << "the arm opposite the leading foot swings forward";
    EXPECT_GT(handZ(b, "ForearmL") - handZ(b, "ForearmR"), 0.15f);
    // A looping clip comes round to where it began.
    const std::vector<Vector3> start = Posed(a), end = Posed(Pose("PassengerWalk", clip->length - 1e-4f));
    for (size_t i = 0; i < start.size(); i += 17) EXPECT_LT((start[i] - end[i]).Magnitude(), 0.01f);
}

}  // namespace
}  // namespace desktop
