#pragma once
// One call per app or test to make every engine facility known to scene files.
#include <string>

namespace engine {

// Registers the component types of every engine module (idempotent).
void RegisterEngineTypes();

// Points the asset loaders (sound clips, animation clips and controllers, mesh models) at a
// content folder.
void UseContentFolder(const std::string& contentRoot);

}  // namespace engine
