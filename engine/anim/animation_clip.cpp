/*
 * Holds the sampling of key tracks, the building of clips from code or JSON, and the folder clips
 * are read from. Create makes a clip from a length and wrap mode and adds it to the current
 * world's library, while FromJson checks a description piece by piece and hands the clip back
 * without adding it. Both the order of keys and their shape are settled in FromJson, and Sample
 * relies on that order when it looks for the pair of keys around a time.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// The folder is a function-local static, so the default is worked out at first use, and SetFolder
// and Folder share one string.
std::string& FolderSlot() {
    static std::string folder = DefaultAssetFolder("anim/clips");
    return folder;
}

std::shared_ptr<AnimationClip> Bad(const std::string& name, const std::string& why) {
    Log::Error("Animation clip \"" + name + "\": " + why + ".");
    return nullptr;
}
}  // namespace

// Times outside the keys hold the first or last value; between two keys the value is linear. With
// 0 at time 0 and 90 at time 1, t = 0.25 gives 22.5.
Vector3 ClipTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Two keys at the same time make a step: exactly at that time the earlier one is reached,
        // just after it the later one starts the next span.
        if (t <= keys[i].time) {
            const ClipKey& a = keys[i - 1];
            const ClipKey& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1;
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

AnimationClip::AnimationClip(std::string name, float len, WrapMode wrap)
    : Asset(std::move(name)), length(len < 0 ? 0 : len), wrapMode(wrap) {}

std::shared_ptr<AnimationClip> AnimationClip::Create(const std::string& name, float len, WrapMode wrap) {
    auto c = std::make_shared<AnimationClip>(name, len, wrap);
    // Known by name in the current world's library (made before any world: only returned).
    if (World* w = World::CurrentOrNull()) AssetLibrary::Of(*w).Add(c);
    return c;
}

void AnimationClip::SetFolder(std::string folder) { FolderSlot() = std::move(folder); }
const std::string& AnimationClip::Folder() { return FolderSlot(); }

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const Json& j) {
    if (!j.is_object()) return Bad(name, "expected an object");
    auto clip = std::make_shared<AnimationClip>(name, 1.0f);
    if (j.contains("length")) {
        std::string ignored;
        if (!detail::ReadRealNumber(j["length"], clip->length, ignored) || clip->length < 0)
            return Bad(name, "\"length\" must be a number of 0 or more");
    }
    if (j.contains("wrapMode")) {
        auto m = j["wrapMode"].is_string() ? EnumFromName<WrapMode>(j["wrapMode"].get<std::string>()) : std::nullopt;
        if (!m) return Bad(name, "unknown \"wrapMode\"");
        clip->wrapMode = *m;
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) return Bad(name, "\"tracks\" must be a list");
        for (const Json& t : j["tracks"]) {
            ClipTrack track;
            if (!t.is_object()) return Bad(name, "a track must be an object");
            if (t.contains("path")) {
                if (!t["path"].is_string()) return Bad(name, "a track's \"path\" must be text");
                track.path = t["path"].get<std::string>();
            }
            if (t.contains("property") && !t["property"].is_string()) return Bad(name, "a track's \"property\" must be text");
            // The type check above has to come first, because value() throws when the property is
            // there but is not text.
            std::string prop = t.value("property", std::string());
            if (prop == "localPosition") track.property = ClipProperty::LocalPosition;
            else if (prop == "localEulerAngles") track.property = ClipProperty::LocalEulerAngles;
            else if (prop == "localScale") track.property = ClipProperty::LocalScale;
            else return Bad(name, "unknown track property \"" + prop + "\"");
            if (!t.contains("keys") || !t["keys"].is_array()) return Bad(name, "a track needs \"keys\"");
            for (const Json& k : t["keys"]) {
                if (!k.is_array() || k.size() != 4) return Bad(name, "a key is [time, x, y, z]");
                float f[4];
                std::string err;
                for (size_t i = 0; i < 4; ++i)
                    if (!detail::ReadRealNumber(k[i], f[i], err)) return Bad(name, "a key is [time, x, y, z]: " + err);
                ClipKey key{f[0], {f[1], f[2], f[3]}};
                // Equal times pass, only a step back in time is refused.
                if (!track.keys.empty() && key.time < track.keys.back().time) return Bad(name, "keys must be in time order");
                track.keys.push_back(key);
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    return clip;
}

}  // namespace engine
