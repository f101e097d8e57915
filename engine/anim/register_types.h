#pragma once
namespace engine {
// Registers "Animator", "Animation" and "TweenAnimation" and the loaders that read animation
// clips and state machine controllers by name.
void RegisterAnimTypes();
}  // namespace engine
