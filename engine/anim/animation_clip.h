#pragma once
// A timed animation clip: a length, a wrap mode and optional key tracks that pose the object
// playing it (or a child of it) as the clip's time runs.
//
// Clips are assets found by name: registered in code, or loaded from
// "<AnimationClip::Folder()>/<name>.json":
//   {"length": 1.0, "wrapMode": "Once",
//    "tracks": [{"path": "Leaf", "property": "localEulerAngles",
//                "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}]}     // [time, x, y, z], linear
// A clip with no tracks only keeps time (hands bob, popups...).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

enum class WrapMode {
    Default,       // the Animation component's own wrap mode (a clip's default)
    Once,          // stops at the end; the time goes back to the start
    Loop,          // starts again from the other end
    PingPong,      // runs back and forth
    ClampForever,  // holds the last pose and keeps "playing"
};

enum class ClipProperty { LocalPosition, LocalEulerAngles, LocalScale };

struct ClipKey {
    float time = 0;
    Vector3 value{};
};

struct ClipTrack {
    std::string path;  // child path from the animated object; empty for the object itself
    ClipProperty property = ClipProperty::LocalPosition;
    std::vector<ClipKey> keys;  // by time
    Vector3 Sample(float t) const;
};

class AnimationClip : public Asset {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Default);
    // Registered in the asset library.
    static std::shared_ptr<AnimationClip> Create(const std::string& name, float length,
                                                 WrapMode wrap = WrapMode::Default);
    // Null (with an error naming the problem) for a malformed description.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const Json& j);

    // Where clips are loaded from: $TTU_CONTENT_DIR/anim/clips when set, else
    // "content/anim/clips".
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    float length = 1;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<ClipTrack> tracks;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::WrapMode, "Default", "Once", "Loop", "PingPong", "ClampForever");
