/*
 * Turns what a body's animator and navigation agent are doing into bone matrices. Pose picks the
 * state to show, advances that state's clock, samples the matching clip into a turn and an offset
 * per bone, blends them from the joints held at the last change of state, and multiplies the
 * result down the bone tree. Clocks and blends live in a record per body, keyed by its address, so
 * they rely on Pose being called frame after frame; Forget drops records that went stale.
 */
#include "app/desktop/body_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"

namespace desktop {

using namespace engine;

namespace {

// The pace the walk clips are made for, metres a second: a body walking faster swings faster.
constexpr float kWalkClipPace = 1.4f;
// Slower than this a walking body stands.
constexpr float kStandingPace = 0.15f;

// The search starts at the body itself and climbs, so the nearest component wins; null when no
// ancestor has one.
template <class T>
T* OnBodyOrParent(const GameObject& body) {
    for (const Transform* t = &body.transform(); t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

// Horizontal speed only. -1 means no enabled agent, which StateOf and Pose tell apart from 0, an
// agent standing still.
float AgentPace(const GameObject& body) {
    const NavMeshAgent* agent = OnBodyOrParent<NavMeshAgent>(body);
    if (!agent || !agent->isActiveAndEnabled()) return -1;
    const Vector3 v = agent->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

std::string BodyPoser::StateOf(const GameObject& body) {
    const float pace = AgentPace(body);
    if (const Animator* animator = OnBodyOrParent<Animator>(body)) {
        const std::string& state = animator->currentStateName();
        if (state == "Walk" && pace >= 0 && pace < kStandingPace) return "Idle";
        if (!state.empty()) return state;
    }
    return pace >= kStandingPace ? "Walk" : "Idle";
}

std::shared_ptr<AnimationClip> BodyPoser::Clip(const std::string& name) {
    auto [it, fresh] = clips_.try_emplace(name);
    // A failed search stays stored as null, so a missing clip is looked up once and not every
    // frame.
    if (fresh) it->second = AssetLibrary::Get().Find<AnimationClip>(name);
    return it->second;
}

void SampleClip(const Mesh& mesh, const AnimationClip& clip, float t, std::vector<Vector3>& euler, std::vector<Vector3>& offset) {
    const size_t n = mesh.bones.size();
    euler.assign(n, Vector3{});
    offset.assign(n, Vector3{});
    // Keeps the divisor of fmod above zero for a clip without length.
    const float length = std::max(clip.length, 0.01f);
    if (clip.wrapMode == WrapMode::Loop) {
        t = std::fmod(std::max(t, 0.0f), length);
    } else if (clip.wrapMode == WrapMode::PingPong) {
        t = std::fmod(std::max(t, 0.0f), 2 * length);
        // The second half runs backwards: with length 2, t = 3 becomes 4 - 3 = 1.
        if (t > length) t = 2 * length - t;
    } else {
        t = std::clamp(t, 0.0f, length);
    }
    for (const ClipTrack& track : clip.tracks)
        for (size_t i = 1; i < n; ++i) {
            if (mesh.bones[i].name != track.path) continue;
            if (track.property == ClipProperty::LocalEulerAngles) euler[i] = track.Sample(t);
            if (track.property == ClipProperty::LocalPosition) offset[i] = track.Sample(t);
        }
}

void BoneMatrices(const Mesh& mesh, const std::vector<Vector3>& euler, const std::vector<Vector3>& offset, BonePose& out) {
    out[0] = Matrix4x4::identity();
    const size_t n = std::min<size_t>(mesh.bones.size(), out.size());
    for (size_t i = 1; i < n; ++i) {
        const Mesh::Bone& b = mesh.bones[i];
        const Vector3 e = i < euler.size() ? euler[i] : Vector3{};
        const Vector3 o = i < offset.size() ? offset[i] : Vector3{};
        // Brings the pivot to the origin, turns, then puts it back with the offset added; no turn
        // and no offset give the identity, the rest pose.
        const Matrix4x4 local = Matrix4x4::TRS(b.pivot + o, Quaternion::Euler(e), Vector3::one()) * Matrix4x4::Translate(-b.pivot);
        // A parent below i has its matrix ready already; -1 becomes 0, the model itself.
        const size_t parent = static_cast<size_t>(std::clamp(b.parent, 0, static_cast<int>(i) - 1));
        out[i] = out[parent] * local;
    }
    for (size_t i = n; i < out.size(); ++i) out[i] = Matrix4x4::identity();
}

bool BodyPoser::Pose(const Mesh& mesh, const std::string& model, const GameObject& body, double time, BonePose& out) {
    if (mesh.bones.empty()) return false;
    const size_t n = mesh.bones.size();
    Body& b = bodies_[&body];
    // The first sight of a body advances nothing, and a long gap counts as a quarter second at
    // most.
    const double dt = b.seen > 0 ? std::clamp(time - b.seen, 0.0, 0.25) : 0.0;
    b.seen = time;
    if (b.now.size() != n) {
        b.now.assign(n, Joint{});
        b.from.assign(n, Joint{});
    }
    const std::string state = StateOf(body);
    const Animator* animator = OnBodyOrParent<Animator>(body);
    // The state's clock runs on game time where an animator keeps it (a paused game holds the
    // pose), else on the frame clock.
    double step = dt;
    if (animator) {
        const double t = animator->stateTime();
        // A new state, or an animator clock that ran backwards, adds no time in this frame.
        step = (state == b.state && b.lastGameTime >= 0 && t >= b.lastGameTime) ? t - b.lastGameTime : 0.0;
        b.lastGameTime = t;
    }
    if (state != b.state) {
        // A body's first state has nothing to blend from: blendFrom stays far in the past and the
        // clip shows in full at once.
        if (!b.state.empty()) {
            b.from = b.now;
            b.blendFrom = time;
        }
        b.state = state;
        b.stateClock = animator && animator->currentStateName() == state ? animator->stateTime() : 0.0;
    } else if (state == "Walk") {
        const float pace = AgentPace(body);
        // With a step of 0.1 s, a pace of 2.1 gives 2.1 / 1.4 = 1.5 and adds 0.15 s; a pace of 2.8
        // is held to 1.6.
        b.stateClock += step * (pace >= 0 ? std::clamp(pace / kWalkClipPace, 0.6f, 1.6f) : 1.0f);
    } else {
        b.stateClock += step;
    }

    std::vector<Vector3> euler(n), offset(n);
    if (std::shared_ptr<AnimationClip> clip = Clip(model + state))
        SampleClip(mesh, *clip, static_cast<float>(b.stateClock), euler, offset);
    // 0.1 s after a change this is 0.1 / 0.25 = 0.4, so a bone going from 0 to 30 degrees shows
    // 12.
    const float blend = static_cast<float>(std::clamp((time - b.blendFrom) / kBlendSeconds, 0.0, 1.0));
    for (size_t i = 0; i < n; ++i) {
        b.now[i].euler = b.from[i].euler + (euler[i] - b.from[i].euler) * blend;
        b.now[i].offset = b.from[i].offset + (offset[i] - b.from[i].offset) * blend;
        euler[i] = b.now[i].euler;
        offset[i] = b.now[i].offset;
    }
    BoneMatrices(mesh, euler, offset, out);
    return true;
}

void BodyPoser::Forget(double time) {
    for (auto it = bodies_.begin(); it != bodies_.end();)
        it = it->second.seen < time - 5 ? bodies_.erase(it) : std::next(it);
}

}  // namespace desktop
