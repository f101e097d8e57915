#include "engine/render/register_types.h"

#include "engine/core/asset.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/virtual_camera.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterComponent<Camera>("Camera");
    RegisterComponent<VirtualCamera>("VirtualCamera");
    RegisterComponent<CameraBrain>("CameraBrain");
    RegisterComponent<Light>("Light");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<SpriteRenderer>("SpriteRenderer");
    RegisterComponent<ParticleSystem>("ParticleSystem");
    RegisterComponent<Outline>("Outline");
    RegisterComponent<SceneLighting>("SceneLighting");
}

// Meshes are not covered here; their default loader is set by UseModelFolder.
void UsePlaceholderRenderAssets() {
    AssetLibrary::SetDefaultLoader<Texture2D>([](const std::string& n) { return std::make_shared<Texture2D>(n, 4, 4); });
    AssetLibrary::SetDefaultLoader<Sprite>([](const std::string& n) {
        // The sprite's texture is looked up in the library under the same name, so it comes from
        // the loader above unless the library already has one. The lookup happens when a sprite is
        // requested, not during this call.
        return Sprite::Create(n, AssetLibrary::Get().Find<Texture2D>(n));
    });
    AssetLibrary::SetDefaultLoader<Material>([](const std::string& n) { return std::make_shared<Material>(n); });
}

}  // namespace engine
