/*
 * Serves glasses from a tray to seated passengers. ServeGlass uses up one slot and starts a
 * GlassFlight routine, which carries a copy of the glass template to the passenger's hand, starts
 * the drink and then either points the arrow at the next guest or puts the tray away. Two lists
 * hold the state: availablePoints shrinks with each serve, while flying_ tracks glasses still in
 * the air so that RefillTray can destroy them. ResetSlots has to fill availablePoints, from Awake
 * or RefillTray, before serving works.
 */
#include "game/others/tray_script.h"

#include <algorithm>

#include "engine/core/checks.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/outline.h"
#include "engine/scene/instantiate.h"
#include "game/flight/boarding_manager.h"
#include "game/npc/npc_controller.h"
#include "kit/hud/target_pointer.h"
#include "kit/tasks/task_manager.h"

void TrayScript::Bind(engine::Binder<TrayScript>& b) {
    b.Field("glassTrayPositions", &TrayScript::glassTrayPositions);
    b.Field("glassTemplate", &TrayScript::glassTemplate);
    b.Field("OnTrayEmpty", &TrayScript::OnTrayEmpty);
    b.Field("availablePoints", &TrayScript::availablePoints);
    b.Method("ServeGlass", &TrayScript::ServeGlass);
    b.Method("GetAvailablePoint", &TrayScript::GetAvailablePoint);
    b.Method("RemovePoint", &TrayScript::RemovePoint);
    b.Method("RefillTray", &TrayScript::RefillTray);
    b.Method("PointAtNextGuest", &TrayScript::PointAtNextGuest);
}

void TrayScript::OnEnable() { PointAtNextGuest(); }

// Picks the nearest seated passenger still to be served by comparing squared distances, which
// order the same way as real ones: offsets (3, 0, 4) and (0, 0, 6) give 25 and 36, so the first
// wins. When nobody qualifies, the arrow keeps its current state and target.
void TrayScript::PointAtNextGuest() {
    Corvale::TargetPointer* arrow = Corvale::TargetPointer::Instance.get();
    BoardingManager* boarding = BoardingManager::Instance.get();
    if (!arrow || !boarding) return;
    const engine::Layer served = engine::LayerMask::NameToLayer("ServedNPC");
    const engine::Vector3 from = transform().position();
    engine::GameObject* next = nullptr;
    float best = 1e30f;
    for (const engine::Ref<NPC_Controller>& npc : boarding->seatedNPCsList) {
        // A glass counts as in hand only after landing, so the layer test also skips passengers on
        // the served layer whose glass is still in the air.
        if (!npc || npc->HasGlassInHand() || npc->gameObject().layer() == served || !npc->gameObject().activeInHierarchy())
            continue;
        const engine::Vector3 d = npc->transform().position() - from;
        const float far = d.x * d.x + d.y * d.y + d.z * d.z;
        if (far < best) best = far, next = &npc->gameObject();
    }
    if (!next) return;
    arrow->SetEnabled(true);
    arrow->PointedTarget = next;
}

void TrayScript::Awake() { ResetSlots(); }

// Returns false after switching the tray off, so a caller must stop there and not switch it on
// again.
bool TrayScript::ResetSlots() {
    if (!engine::RequireNotEmpty(glassTrayPositions, *this, engine::LogLevel::Warning,
                                 "Tray positions not set. Disabling tray.")) {
        gameObject().SetActive(false);
        return false;
    }
    // A copy, so serving never shortens glassTrayPositions, which the next refill needs whole.
    availablePoints = glassTrayPositions;
    return true;
}

// Only looks at the first free slot; it stays available until RemovePoint takes it out.
engine::TransformRef TrayScript::GetAvailablePoint() {
    if (!engine::RequireNotEmpty(availablePoints, *this, engine::LogLevel::Info, "No available tray positions."))
        return {};
    return availablePoints.front();
}

// The point is taken by value because it is still used after the erase, when a reference into the
// list would no longer name the same slot. A point not in the list changes nothing.
void TrayScript::RemovePoint(engine::TransformRef point) {
    auto it = std::find_if(availablePoints.begin(), availablePoints.end(),
                           [&](const engine::TransformRef& p) { return p.get() == point.get(); });
    if (it == availablePoints.end()) return;
    availablePoints.erase(it);
    if (engine::GameObject* go = point.object().get()) go->SetActive(false);
}

// Every check comes before the glass is made, so a refused serve costs no slot. The slot is taken
// at launch, not on landing, so two quick serves use different slots.
void TrayScript::ServeGlass(engine::Ref<NPC_Controller> npc) {
    if (glassTrayPositions.empty()) return;
    if (!engine::Require(npc, *this, engine::LogLevel::Warning, "No passenger to serve.")) return;
    // The glass may set off from a slot whose own glass is already gone; the slot that empties
    // is always the first one left.
    engine::TransformRef start =
        glassTrayPositions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(glassTrayPositions.size())))];
    engine::TransformRef slot = GetAvailablePoint();
    if (!slot) return;
    if (!engine::Require(glassTemplate, *this, "No glass template set on the tray.")) return;
    engine::Vector3 from = start ? start->position() : transform().position();
    engine::GameObject* glass = engine::Instantiate(*glassTemplate, from, engine::Quaternion::identity());
    glass->SetActive(true);
    RemovePoint(slot);
    flying_.push_back(glass);
    StartRoutine(GlassFlight(glass, npc));
    engine::Outline* outline = npc->GetComponent<engine::Outline>();
    if (!outline) outline = npc->gameObject().GetComponentInChildren<engine::Outline>(true);
    if (outline) outline->SetHighlighted(false);
}

// Both references are held by value because the routine outlives the call that started it, and
// they are tested again after waits since either object may be gone by then.
engine::Routine TrayScript::GlassFlight(engine::Ref<engine::GameObject> glass, engine::Ref<NPC_Controller> npc) {
    engine::Transform* hand = npc ? npc->GetHandPosition() : nullptr;
    if (!glass || !hand) co_return;
    // The hand's pose now is the end: the hand is not followed afterwards.
    const engine::Vector3 startPos = glass->transform().position();
    const engine::Quaternion startRot = glass->transform().rotation();
    const engine::Vector3 endPos = hand->position();
    const engine::Quaternion endRot = hand->rotation();
    npc->PlayLerpingSound();

    // Frame times are summed in double with the timed waits' tolerance, so a flight of exactly
    // one second at 30, 60 or 144 frames a second does not run one frame long.
    double elapsed = 0;
    while (true) {
        co_await engine::NextFrame();
        if (!glass) co_return;
        elapsed += world().time().deltaTime;
        if (elapsed + 1e-6 >= FlightDuration) break;
        float t = engine::Mathf::Clamp01(static_cast<float>(elapsed / FlightDuration));
        // Eases in and out: a quarter of the way through the time, t = 0.25 gives s = 0.0625 *
        // 2.5, about 0.156 of the path; t = 0.5 gives exactly half.
        float s = t * t * (3.0f - 2.0f * t);
        glass->transform().SetPositionAndRotation(startPos + (endPos - startPos) * s,
                                                  engine::Quaternion::Slerp(startRot, endRot, s));
        if (npc) npc->PlayLerpingSound();
    }

    // Landed: held in the hand at no offset, so the glass sits exactly on the anchor.
    std::erase_if(flying_, [&](const engine::Ref<engine::GameObject>& g) { return g == glass || !g; });
    // The passenger may have vanished during the flight. The glass then rests at the remembered
    // end pose, and the drink, task and arrow steps are skipped.
    hand = npc ? npc->GetHandPosition() : nullptr;
    if (!hand) {
        glass->transform().SetPositionAndRotation(endPos, endRot);
        co_return;
    }
    // Must come before AllSeatedHaveGlass below, which finds this glass only as a child of the
    // hand.
    glass->transform().SetParent(hand, true);
    glass->transform().SetLocalPositionAndRotation(engine::Vector3{}, engine::Quaternion::identity());
    npc->PlayDrinkAnim();
    npc->PlayDrinkFeedback();
    if (Corvale::TaskManager::Instance) Corvale::TaskManager::Instance->DoneTask(CoffeeServiceTaskID);

    if (AllSeatedHaveGlass() || availablePoints.empty()) {
        if (Corvale::TaskManager::Instance) Corvale::TaskManager::Instance->DoneTask(CoffeeServiceTaskID);
        StartRoutine(PutAway());
    } else {
        PointAtNextGuest();
    }
}

// An empty list gives false, so having nobody seated does not count as everyone served. Entries
// whose passenger is gone are passed over.
bool TrayScript::AllSeatedHaveGlass() const {
    BoardingManager* boarding = BoardingManager::Instance.get();
    if (!boarding || boarding->seatedNPCsList.empty()) {
        engine::WarnFrom(*this, "No seated NPCs found when checking for glasses.");
        return false;
    }
    for (const engine::Ref<NPC_Controller>& npc : boarding->seatedNPCsList)
        if (npc && !npc->HasGlassInHand()) return false;
    return true;
}

engine::Routine TrayScript::PutAway() {
    OnTrayEmpty.Invoke();
    co_await engine::WaitSeconds(PutAwayDelay);
    // The task is assigned without another wait, because switching the tray off stops its
    // routines.
    gameObject().SetActive(false);  // ends any flight still under way
    if (Corvale::TaskManager::Instance) Corvale::TaskManager::Instance->AssignTask(NextTaskID);
}

// Routines stop first, so no flight goes on moving a destroyed glass and a pending PutAway cannot
// switch the refilled tray off. Landed glasses have already left flying_ and stay in their hands.
void TrayScript::RefillTray() {
    StopAllRoutines();
    for (const engine::Ref<engine::GameObject>& g : flying_)
        if (g) world().Destroy(g.get());
    flying_.clear();
    if (!ResetSlots()) return;
    for (const engine::TransformRef& slot : glassTrayPositions)
        if (engine::GameObject* go = slot.object().get()) go->SetActive(true);
    // Comes last, so that an OnEnable it triggers finds the slots already refilled.
    gameObject().SetActive(true);
}
