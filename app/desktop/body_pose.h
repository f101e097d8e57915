#pragma once
// Bodies whose models have bones (a passenger's: see content/models/Passenger.json) are posed
// each frame from animation clips in content/anim/clips named after the model and what the body
// is doing, "<model><state>" (PassengerWalk, PassengerSeated, ...). The state is the current
// state of the animator on the body's object or on one of its parents; without an animator it
// is "Walk" while a navigation agent there moves and "Idle" while it stands, and an animator's
// "Walk" shows "Idle" while its agent is held up. A clip's tracks name bones by their "path":
// "localEulerAngles" turns the bone about its pivot (degrees, applied as a transform's are),
// "localPosition" moves it from where it rests (metres). A looping clip runs over its own
// length, the walk's at the pace the agent actually walks; a clip that does not loop holds its
// last pose. Bones no track names stay at rest, and a missing clip leaves the body at rest. A
// change of state blends from the pose shown over kBlendSeconds.
//
// What a pose changes is the picture alone: colliders, aim and the simulation never see it.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace engine {
class AnimationClip;
class GameObject;
}  // namespace engine

namespace desktop {

using BonePose = std::array<engine::Matrix4x4, engine::Mesh::kMaxBones>;

class BodyPoser {
public:
    static constexpr float kBlendSeconds = 0.25f;

    // The bones' matrices in the mesh's space (out[0], the model itself, is the identity) for
    // `body` at `time` (seconds of the frame clock). False for a mesh without bones.
    bool Pose(const engine::Mesh& mesh, const std::string& model, const engine::GameObject& body, double time,
              BonePose& out);

    // The state a body shows (the clip's name is the model's followed by it).
    static std::string StateOf(const engine::GameObject& body);

    // Forgets bodies not posed since `time` minus a few seconds (objects gone or hidden).
    void Forget(double time);

private:
    struct Joint {
        engine::Vector3 euler{}, offset{};
    };
    struct Body {
        std::string state;
        double seen = 0;        // frame clock of the last pose
        double stateClock = 0;  // the state's own time, advanced by the frames seen in it
        double lastGameTime = -1;
        double blendFrom = -1e9;
        std::vector<Joint> from, now;
    };
    std::shared_ptr<engine::AnimationClip> Clip(const std::string& name);

    std::unordered_map<const engine::GameObject*, Body> bodies_;
    std::unordered_map<std::string, std::shared_ptr<engine::AnimationClip>> clips_;  // null: none
};

// Each bone's turn and offset from a clip at time t (seconds from the clip's start, wrapped or
// held by its wrap mode); zero for bones the clip does not name.
void SampleClip(const engine::Mesh& mesh, const engine::AnimationClip& clip, float t, std::vector<engine::Vector3>& euler,
                std::vector<engine::Vector3>& offset);

// Bone matrices from each joint's turn and offset (index 0 ignored), parents first.
void BoneMatrices(const engine::Mesh& mesh, const std::vector<engine::Vector3>& euler,
                  const std::vector<engine::Vector3>& offset, BonePose& out);

}  // namespace desktop
