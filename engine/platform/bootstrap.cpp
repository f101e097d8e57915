/*
 * Keeps a process-wide list of named start-up hooks and builds single persistent objects from
 * scene-format files. Hooks run in the order their names were first registered, and stay in the
 * list afterwards, so each further world can run them too.
 */
#include "engine/platform/bootstrap.h"

#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a hook can be registered even during static
// initialisation.
std::vector<std::pair<std::string, std::function<void(World&)>>>& Hooks() {
    static std::vector<std::pair<std::string, std::function<void(World&)>>> hooks;
    return hooks;
}
}  // namespace

namespace Bootstrap {

void BeforeFirstScene(std::string name, std::function<void(World&)> hook) {
    for (auto& [n, h] : Hooks())
        if (n == name) {
            // Replacing in place keeps the hook's original turn in the order.
            h = std::move(hook);
            return;
        }
    Hooks().emplace_back(std::move(name), std::move(hook));
}

void RunBeforeFirstScene(World& world) {
    world.MakeCurrent();
    for (auto& [name, hook] : Hooks()) hook(world);
}

void ClearHooks() { Hooks().clear(); }

}  // namespace Bootstrap

GameObject* InstantiatePackagedTemplate(World& world, const std::string& name, std::string& error) {
    // Tested before the name becomes part of a path.
    if (!IsNameInsideFolder(name)) {
        error = "template name leaves the content folder: " + name;
        return nullptr;
    }
    const std::string path = SceneManager::Of(world).ContentRoot() + "/" + name + ".json";
    SceneFile file;
    if (!ReadSceneFile(path, file, error)) return nullptr;
    if (file.objects.empty()) {
        error = path + ": no object in the template";
        return nullptr;
    }
    // Drops everything after the first object. The empty check must come first, since resize would
    // otherwise invent a default object.
    file.objects.resize(1);
    SceneObject& root = file.objects.front();
    root.position = {};
    root.rotation = {};
    root.persistent = true;
    auto made = InstantiateScene(file, world);
    if (made.empty()) {
        error = path + ": the template could not be created";
        return nullptr;
    }
    world.DontDestroyOnLoad(made.front());
    return made.front();
}

}  // namespace engine
