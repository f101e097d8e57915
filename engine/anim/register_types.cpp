/*
 * Makes the animation components known by name and installs the loaders for clips and controllers.
 * A loader reads a JSON file named after the asset from that type's folder and passes the result
 * to its FromJson, so null can mean no file, bad JSON or a bad description.
 */
#include "engine/anim/register_types.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Reads "<folder>/<name>.json"; null when there is no such file (the scene reader then warns of
// an unknown asset) or it is not JSON (an error line names the file).
std::optional<Json> ReadJson(const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name + ".json";
    std::error_code ec;
    // The overload with an error code reports a file system failure as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Nesting is checked on the raw text, before the parser builds anything from it.
    if (std::string deep = JsonDepthError(text.str()); !deep.empty()) {
        Log::Error("Animation file " + path + " is not valid JSON: " + deep + ".");
        return std::nullopt;
    }
    // With exceptions turned off, bad text comes back as a discarded value, tested next.
    Json j = Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Animation file " + path + " is not valid JSON.");
        return std::nullopt;
    }
    return j;
}
}  // namespace

void RegisterAnimTypes() {
    RegisterComponent<Animator>("Animator");
    RegisterComponent<Animation>("Animation");
    RegisterComponent<TweenAnimation>("TweenAnimation");
    // The folder is asked for on each load, so SetFolder still works after registration.
    AssetLibrary::SetDefaultLoader<AnimationClip>([](const std::string& name) -> std::shared_ptr<AnimationClip> {
        auto j = ReadJson(AnimationClip::Folder(), name);
        return j ? AnimationClip::FromJson(name, *j) : nullptr;
    });
    AssetLibrary::SetDefaultLoader<AnimatorController>(
        [](const std::string& name) -> std::shared_ptr<AnimatorController> {
            auto j = ReadJson(AnimatorController::Folder(), name);
            return j ? AnimatorController::FromJson(name, *j) : nullptr;
        });
}

}  // namespace engine
