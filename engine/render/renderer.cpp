/*
 * Manages material slots that can start out shared between renderers and become this renderer's
 * own on request. sharedMaterials holds both kinds, and owned_ marks slot by slot which are
 * already private. Code can resize the public vector directly, so the methods bring owned_ to the
 * same length before indexing it. Enabling and disabling add and remove the renderer in its
 * world's RenderSystem.
 */
#include "engine/render/renderer.h"

#include "engine/render/mesh.h"
#include "engine/render/render_system.h"

namespace engine {

void Renderer::Bind(Binder<Renderer>& b) {
    b.Field("materials", &Renderer::sharedMaterials);
    b.Field("castShadows", &Renderer::castShadows);
    b.Field("receiveShadows", &Renderer::receiveShadows);
    b.Field("sortingOrder", &Renderer::sortingOrder);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    owned_.resize(sharedMaterials.size(), false);
    // Marks the slot as shared again, so the next material() call clones m instead of handing out
    // the asset itself.
    owned_[0] = false;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    owned_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // An owned slot is kept, so repeated calls return the same objects and earlier edits to
        // them survive.
        if (owned_[i]) continue;
        sharedMaterials[i] = sharedMaterials[i] ? sharedMaterials[i]->Clone() : std::make_shared<Material>("Default");
        owned_[i] = true;
    }
    return sharedMaterials;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::make_shared<Material>("Default"));
        // assign overwrites flags left from an earlier, longer list; resize would keep the old
        // value of slot 0.
        owned_.assign(1, true);
        return sharedMaterials[0];
    }
    owned_.resize(sharedMaterials.size(), false);
    if (!owned_[0]) {
        sharedMaterials[0] = sharedMaterials[0] ? sharedMaterials[0]->Clone() : std::make_shared<Material>("Default");
        owned_[0] = true;
    }
    return sharedMaterials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    owned_.resize(sharedMaterials.size(), false);
    // No clone is made: with the flag set, material() returns m itself.
    owned_[0] = true;
}

void Renderer::OnEnable() { world().System<RenderSystem>().Add(this); }
void Renderer::OnDisable() { world().System<RenderSystem>().Remove(this); }

void MeshRenderer::Bind(Binder<MeshRenderer>& b) {
    b.Inherit<Renderer>();
    b.Field("mesh", &MeshRenderer::mesh);
    b.Field("sharedMesh", &MeshRenderer::sharedMesh);
}

void SpriteRenderer::Bind(Binder<SpriteRenderer>& b) {
    b.Inherit<Renderer>();
    b.Field("sprite", &SpriteRenderer::sprite);
    b.Field("color", &SpriteRenderer::color);
    b.Field("flipX", &SpriteRenderer::flipX);
    b.Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
