#pragma once
// The fit test of a hologram being placed. A decoration fits while it touches the shop floor
// (tag "Shop") and nothing else but the player; a poster fits while it touches a wall (tag
// "Wall") and takes the wall's rotation. Enter and exit keep the contacts, and every physics
// step's stay affirms them, so moving from one touching collider to the next of the same kind
// keeps the fit. Every 0.2 s of game time CanLocate follows the
// contacts and the piece glows green where it fits, red where it does not: a deep, saturated
// colour over the whole piece (its own colour held back while it glows), so either state reads
// on the red aisle carpet as well as on the pale cabin walls.
//
// It sits on every equipment template; the hologram keeps it, placed and rebuilt copies lose it.
//
// Lifecycle:
//   Awake     collects the piece's mesh renderers, first sprite renderer, collision shape and
//             placing rigid body when the scene did not name them.
//   Update    the 0.2 s fit check.
//   OnDisable forgets the contacts.
//   OnDestroy the piece's normal colours come back.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/color.h"

namespace engine {
class Collider;
class Material;
class MeshRenderer;
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

namespace Corvale {

class ObjectPlacing : public engine::Component {
public:
    static void Bind(engine::Binder<ObjectPlacing>& b);

    static constexpr float CheckPeriod = 0.2f;
    static constexpr float RedPeriod = 0.25f;

    bool CanLocate = false;
    std::vector<engine::Ref<engine::GameObject>> list;  // what the hologram touches
    bool isTriggeringCorrect = false;
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Collider> Collider_HasTrigger_Placing;
    engine::Ref<engine::Rigidbody> Rigidbody_Placing;
    float lastTimeRed = -1000;
    float LastTime = -1000;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Forbids placing and tints the piece red (at most every 0.25 s).
    void MakeRed();

private:
    bool IsPoster() const;
    void Tint(bool fits);
    void Remove(engine::GameObject* go);

    // Each tinted material's own main colour, given back when the hologram is done.
    std::vector<std::pair<std::shared_ptr<engine::Material>, engine::Color>> ownColours_;
};

}  // namespace Corvale
