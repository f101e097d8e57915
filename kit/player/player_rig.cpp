#include "kit/player/player_rig.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace Corvale::PlayerRig {

namespace {
// The hands and the look camera, by their registered names.
engine::Component* Find(const char* typeName) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    for (const auto& go : world->objects()) {
        if (go->IsDestroyPending()) continue;
        for (const auto& c : go->components())
            if (c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}
}  // namespace

Hand_Type CurrentHand() {
    engine::Component* hands = Find("FPSHandRotator");
    if (!hands) return Hand_Type::Free;
    std::optional<engine::Json> v = engine::GetField(*hands, "Current_HandType");
    if (!v || !v->is_string()) return Hand_Type::Free;
    return engine::EnumFromName<Hand_Type>(v->get<std::string>()).value_or(Hand_Type::Free);
}

void SwitchHand(Hand_Type hand) {
    if (engine::Component* hands = Find("FPSHandRotator"))
        engine::CallMethod(*hands, "Switch_Hand", {engine::Json(engine::EnumName(hand))});
}

void AnimateHand(InteractionType type) {
    if (engine::Component* hands = Find("FPSHandRotator"))
        engine::CallMethod(*hands, "AnimateHand", {engine::Json(engine::EnumName(type))});
}

void Shake(float impulse) {
    std::string error;
    if (engine::Component* camera = Find("CameraScript")) engine::SetField(*camera, "fCamShakeImpulse", impulse, error);
}

void SetLookEnabled(bool on) {
    if (engine::Component* camera = Find("CameraScript")) camera->SetEnabled(on);
}

engine::Transform* LookTransform() {
    if (engine::Component* camera = Find("CameraScript")) return &camera->transform();
    engine::Camera* main = engine::Camera::main();
    return main ? &main->transform() : nullptr;
}

}  // namespace Corvale::PlayerRig
