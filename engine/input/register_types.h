#pragma once
namespace engine {
// Registers the input module's component types ("TouchRig").
void RegisterInputTypes();
}  // namespace engine
