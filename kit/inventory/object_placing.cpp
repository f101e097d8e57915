/*
 * Decides whether the hologram may be placed where it stands, and colours it to match. The trigger
 * callbacks only record contacts, in isTriggeringCorrect and list; Update later turns them into
 * CanLocate and the tint. The list has two opposite meanings: for a poster it holds the walls that
 * support it, for anything else the obstacles that forbid placing. Each callback branches on
 * IsPoster, so all of them must keep to the same meaning.
 */
#include "kit/inventory/object_placing.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "kit/items/physical_equipment_details.h"

namespace Corvale {

void ObjectPlacing::Bind(engine::Binder<ObjectPlacing>& b) {
    b.Field("CanLocate", &ObjectPlacing::CanLocate);
    b.Field("isTriggeringCorrect", &ObjectPlacing::isTriggeringCorrect);
    b.Field("meshRenderers", &ObjectPlacing::meshRenderers);
    b.Field("spriteRenderer", &ObjectPlacing::spriteRenderer);
    b.Field("Collider_HasTrigger_Placing", &ObjectPlacing::Collider_HasTrigger_Placing);
    b.Field("Rigidbody_Placing", &ObjectPlacing::Rigidbody_Placing);
    b.Method("MakeRed", &ObjectPlacing::MakeRed);
}

void ObjectPlacing::Awake() {
    if (meshRenderers.empty())
        for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            meshRenderers.emplace_back(r);
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!Collider_HasTrigger_Placing) Collider_HasTrigger_Placing = GetComponent<engine::Collider>();
    if (!Rigidbody_Placing) Rigidbody_Placing = GetComponent<engine::Rigidbody>();
}

// An object without PhysicalEquipmentDetails is judged by the decoration rules.
bool ObjectPlacing::IsPoster() const {
    const auto* piece = GetComponent<PhysicalEquipmentDetails>();
    return piece && piece->equipmentType == EquipmentType::Poster;
}

// Erases every entry for go, duplicates included. Dead references go in the same pass, so Update
// can call this with nullptr just to prune.
void ObjectPlacing::Remove(engine::GameObject* go) {
    std::erase_if(list, [go](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == go; });
}

void ObjectPlacing::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (IsPoster()) {
        if (!go.CompareTag("Wall")) return;
        isTriggeringCorrect = true;
        if (std::none_of(list.begin(), list.end(), [&go](const auto& r) { return r.get() == &go; })) list.emplace_back(&go);
        return;
    }
    // The floor sets the flag but is not listed, because any entry in list vetoes a decoration.
    if (go.CompareTag("Shop"))
        isTriggeringCorrect = true;
    else if (!go.CompareTag("Player"))
        list.emplace_back(&go);
}

void ObjectPlacing::OnTriggerStay(engine::Collider& other) {
    // Contacts are affirmed every physics step: leaving one of two touching walls (or floor
    // pieces) clears the fit for a moment, and the one still touched sets it again in the same
    // step, before the next fit check reads it.
    engine::GameObject& go = other.gameObject();
    auto listed = [&] { return std::any_of(list.begin(), list.end(), [&go](const auto& r) { return r.get() == &go; }); };
    if (IsPoster()) {
        if (!go.CompareTag("Wall")) return;
        isTriggeringCorrect = true;
        if (!listed()) list.emplace_back(&go);
        return;
    }
    if (go.CompareTag("Shop"))
        isTriggeringCorrect = true;
    else if (!go.CompareTag("Player") && !listed())
        list.emplace_back(&go);
}

void ObjectPlacing::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (IsPoster()) {
        if (!go.CompareTag("Wall")) return;
        isTriggeringCorrect = false;
        Remove(&go);
        return;
    }
    if (go.CompareTag("Shop"))
        isTriggeringCorrect = false;
    else
        Remove(&go);
}

void ObjectPlacing::Update() {
    const float now = engine::Time::time();
    // LastTime starts at -1000, so the first frame checks at once. After a check at 5.00 s, a
    // frame at 5.15 s leaves CanLocate and the tint alone, and one at 5.25 s checks again.
    if (now - LastTime < CheckPeriod) return;
    LastTime = now;
    Remove(nullptr);  // contacts destroyed meanwhile
    CanLocate = isTriggeringCorrect;
    if (IsPoster()) {
        // Dead references were pruned above, so front() can be dereferenced. In a corner it is the
        // wall listed first, and the poster keeps that rotation until the contact ends.
        if (!list.empty()) transform().SetEulerAngles(list.front()->transform().eulerAngles());
    } else if (!list.empty()) {
        CanLocate = false;
    }
    Tint(CanLocate);
}

void ObjectPlacing::Tint(bool fits) {
    // The glow over a dark body of the same hue: lit white plus a red glow washes out to pink,
    // a dark red body under it stays a full red.
    const engine::Color colour = fits ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
    const engine::Color body = fits ? engine::Color{0.02f, 0.3f, 0.08f, 1} : engine::Color{0.3f, 0.01f, 0.01f, 1};
    if (IsPoster()) {
        if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = colour;
        return;
    }
    for (const auto& ref : meshRenderers)
        if (engine::MeshRenderer* r = ref.get()) {
            auto materials = r->materials();
            if (materials.empty()) materials.push_back(r->material());  // a bare piece still glows
            for (const auto& material : materials) {
                // The colour is saved only the first time a material is tinted. On later checks
                // color() already returns the tint, and saving that would lose the piece's own
                // colour.
                const bool known = std::any_of(ownColours_.begin(), ownColours_.end(),
                                               [&](const auto& own) { return own.first == material; });
                if (!known) ownColours_.emplace_back(material, material->color());
                material->SetColor(body);
                material->EnableKeyword("_EMISSION");
                material->SetColor("_EmissionColor", colour);
            }
        }
}

void ObjectPlacing::MakeRed() {
    const float now = engine::Time::time();
    if (now - lastTimeRed < RedPeriod) return;
    lastTimeRed = now;
    // The ban lasts until the next fit check in Update, which sets CanLocate from the contacts
    // again.
    CanLocate = false;
    Tint(false);
}

void ObjectPlacing::OnDisable() {
    // A hologram enabled again starts without contacts and needs new enter or stay calls to fit.
    list.clear();
    isTriggeringCorrect = false;
}

void ObjectPlacing::OnDestroy() {
    // Tint saves no colour for a poster, so its sprite is simply set to white. Other pieces lose
    // the glow first and then get their saved colours back.
    if (IsPoster()) {
        if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = engine::Color{1, 1, 1, 1};
    } else {
        for (const auto& ref : meshRenderers)
            if (engine::MeshRenderer* r = ref.get())
                for (const auto& material : r->materials()) material->DisableKeyword("_EMISSION");
        for (const auto& [material, colour] : ownColours_) material->SetColor(colour);
        ownColours_.clear();
    }
    list.clear();
}

}  // namespace Corvale
