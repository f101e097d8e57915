/*
 * Fills the pool once in Awake and from then on switches its passengers on and off. The list holds
 * waiting and released passengers alike, and activeSelf tells them apart, so boarding neither adds
 * nor removes entries. Boarding is a routine that draws a count, gives it to the boarding manager,
 * releases passengers with a wait after each, and finally reports to the flight manager.
 * ReturnAllToPool ends that routine before it touches the passengers.
 */
#include "game/npc/npc_spawner.h"

#include <algorithm>

#include "engine/core/checks.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/instantiate.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "game/npc/npc_controller.h"

void NPC_Spawner::Bind(engine::Binder<NPC_Spawner>& b) {
    b.Field("spawnPoint", &NPC_Spawner::spawnPoint);
    b.Field("minNPCs", &NPC_Spawner::minNPCs, 0, kMostPassengers);
    b.Field("maxNPCs", &NPC_Spawner::maxNPCs, 0, kMostPassengers);
    b.Field("spawnDelay", &NPC_Spawner::spawnDelay);
    b.Field("npcTemplates", &NPC_Spawner::npcTemplates);
    b.Field("initialPoolSize", &NPC_Spawner::initialPoolSize, 0, kMostPassengers);
    b.Field("npcPool", &NPC_Spawner::npcPool);
    b.Method("StartNpcSpawnRoutine", &NPC_Spawner::StartNpcSpawnRoutine);
    b.Method("ReturnAllToPool", &NPC_Spawner::ReturnAllToPool);
}

void NPC_Spawner::Awake() {
    if (!spawnPoint) {
        spawnPoint = &transform();
        engine::WarnFrom(*this, "No spawn point assigned! Using spawner's position.");
    }
    BuildPool();
}

void NPC_Spawner::BuildPool() {
    if (initialPoolSize <= 0) return;
    if (!engine::RequireNotEmpty(npcTemplates, *this, engine::LogLevel::Error,
                                 "No NPC templates assigned! The passenger pool stays empty.")) {
        return;
    }
    for (int i = 0; i < initialPoolSize; ++i) {
        // The upper bound is exclusive: with 3 templates the pick is 0, 1 or 2, which is a valid
        // index.
        int pick = engine::Random::Range(0, static_cast<int>(npcTemplates.size()));
        engine::GameObject* original = npcTemplates[static_cast<size_t>(pick)].get();
        if (!engine::Require(original, *this,
                             "NPC template " + std::to_string(pick) + " is missing; no passenger made from it.")) {
            // The draw is not repeated, so each missing template picked leaves the pool one
            // passenger smaller.
            continue;
        }
        engine::Transform& at = SpawnPlace();
        engine::GameObject* npc = engine::Instantiate(*original, at.position(), at.rotation(), &transform());
        if (!npc) continue;
        // Must be off before it joins the pool, since GetPooledNPC takes being switched off as
        // being free.
        npc->SetActive(false);
        npcPool.push_back(npc);
    }
}

engine::Transform& NPC_Spawner::SpawnPlace() { return spawnPoint ? *spawnPoint.get() : transform(); }

// Reserves nothing: until the caller switches the passenger on, another call returns the same one.
engine::GameObject* NPC_Spawner::GetPooledNPC() const {
    for (const engine::Ref<engine::GameObject>& npc : npcPool)
        if (npc && !npc->activeSelf()) return npc.get();
    return nullptr;
}

void NPC_Spawner::StartNpcSpawnRoutine() {
    StartRoutine(SpawnRoutine());
    if (FlightManager::Instance) FlightManager::Instance->SetFlightState(FlightManager::FlightState::Boarding_Started);
}

engine::Routine NPC_Spawner::SpawnRoutine() {
    // With 10 and 15 this is Range(10, 16), which draws 10 to 15. A maxNPCs of 2000 set from code
    // is cut to 1000 first.
    int count = engine::Random::Range(minNPCs, std::min(maxNPCs, kMostPassengers) + 1);  // +1 never overflows
    if (BoardingManager::Instance) {
        BoardingManager::Instance->totalNPCs = count;
        BoardingManager::Instance->seatedNPCs = 0;
    }
    for (int i = 0; i < count; ++i) {
        if (engine::GameObject* npc = GetPooledNPC()) {
            engine::Transform& at = SpawnPlace();
            // Placed before it is switched on, because its behaviour starts at that moment and a
            // returned passenger may still stand where its last flight ended.
            npc->transform().SetPositionAndRotation(at.position(), at.rotation());
            npc->SetActive(true);  // starts its behaviour sequence
        }
        // Also when the pool had no one left: boarding takes count x spawnDelay either way.
        co_await engine::WaitSeconds(spawnDelay);
    }
    // Comes after the last wait too: 12 passengers at 1 second each are reported 12 seconds after
    // the start, and a count of 0 at once.
    if (FlightManager::Instance) FlightManager::Instance->BoardingCompleteState();
}

void NPC_Spawner::ReturnAllToPool() {
    // A boarding under way ends here: it would go on releasing passengers into the next flight
    // and report boarding complete a second time.
    StopAllRoutines();
    for (const engine::Ref<engine::GameObject>& npc : npcPool) {
        if (!npc) continue;
        if (NPC_Controller* c = npc->GetComponent<NPC_Controller>()) c->ReturnToPool();
        else npc->SetActive(false);
        // The move comes last, because ReturnToPool may leave the passenger under a seat's anchor,
        // and the seat is freed only if it is switched off there.
        npc->transform().SetParent(&transform(), true);
    }
}
