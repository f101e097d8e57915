#pragma once
// Start-up hooks: code that runs once a world exists and before its first scene loads. Packages
// register a hook with the type registrations; the executables run them right before loading the
// first scene.
//
// Templates: a packaged object kept as a scene-format JSON file under the content folder
// (content/<name>.json), created with the scene loader as a persistent root object, so it
// survives scene changes.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace Bootstrap {
void BeforeFirstScene(std::string name, std::function<void(World&)> hook);  // replaces a same-named hook
void RunBeforeFirstScene(World& world);
void ClearHooks();  // for tests
}  // namespace Bootstrap

// Loads content/<name>.json (a scene file whose first root object is the template) and creates
// it at the world origin, persistent. Null, with the reason in `error`, when the file is missing
// or refused.
GameObject* InstantiatePackagedTemplate(World& world, const std::string& name, std::string& error);

}  // namespace engine
