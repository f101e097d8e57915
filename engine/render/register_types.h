#pragma once
namespace engine {
// Registers the render components with the names scene files use: "Camera", "VirtualCamera",
// "CameraBrain", "Light", "MeshRenderer", "SpriteRenderer", "ParticleSystem", "Outline",
// "SceneLighting". Safe to call more than once.
void RegisterRenderTypes();
// Makes the asset library answer any unknown Sprite, Texture2D or Material name with an empty
// asset of that name (headless runs and tests that load scenes without picture files).
void UsePlaceholderRenderAssets();
}  // namespace engine
