#pragma once
// Things that are drawn in the 3D scene: a renderer base with its materials, a mesh renderer
// drawing one primitive shape, and a sprite renderer.
#include <memory>
#include <vector>

#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace engine {

class Mesh;

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// Whether a renderer is drawn is its enabled switch (and its object being active).
class Renderer : public Component {
public:
    static void Bind(Binder<Renderer>& b);

    // The assets as named in the scene; shared with every other renderer that uses them.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);

    // This renderer's own materials: the first call replaces each shared material by a copy
    // that only this renderer uses (so colouring one passenger does not colour them all).
    // material() is the first slot; with no material at all it creates one.
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterial(std::shared_ptr<Material> m);  // slot 0, taken as this renderer's own

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<bool> owned_;  // per slot: already this renderer's own copy
};

class MeshRenderer : public Renderer {
public:
    static void Bind(Binder<MeshRenderer>& b);
    // The shape, of unit size (cube 1 x 1 x 1, sphere diameter 1, capsule 1 x 2 x 1,
    // cylinder 1 x 2 x 1, plane 10 x 10 on y = 0, quad 1 x 1 facing -z); the transform scales it.
    PrimitiveType mesh = PrimitiveType::Cube;
    // A mesh asset drawn instead of the primitive (scene field "sharedMesh": the asset's name).
    std::shared_ptr<Mesh> sharedMesh;
};

class SpriteRenderer : public Renderer {
public:
    static void Bind(Binder<SpriteRenderer>& b);
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::PrimitiveType, "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad");
