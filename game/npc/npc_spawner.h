#pragma once
// Boarding: releases a random number of pooled passengers at the cabin door, one every
// spawnDelay seconds, then reports boarding complete to the flight manager.
//
// Every passenger is made when the spawner is created, as a switched-off copy of one of the
// templates under the spawner; boarding only switches them on (no passenger is created during
// boarding). A passenger still switched on (seated in an earlier flight, say) is never taken
// again until it is switched off.
//
// Lifecycle:
//   Awake   falls back to the own placement when spawnPoint is empty (with a warning), then
//           builds the pool: initialPoolSize copies of randomly chosen templates.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

class NPC_Controller;

class NPC_Spawner : public engine::Component {
public:
    static void Bind(engine::Binder<NPC_Spawner>& b);

    // The most passengers a scene may ask for (pool and boarding counts): far beyond any cabin,
    // small enough that the pool is built in a moment and the counts never overflow.
    static constexpr int kMostPassengers = 1000;

    // ---- fields (scene) ----
    engine::TransformRef spawnPoint;  // where passengers appear and which way they face
    int minNPCs = 10;
    int maxNPCs = 15;                 // inclusive
    float spawnDelay = 1.0f;          // game seconds after each release
    std::vector<engine::Ref<engine::GameObject>> npcTemplates;  // each carries an NPC_Controller
    int initialPoolSize = 15;
    std::vector<engine::Ref<engine::GameObject>> npcPool;       // creation order

    void Awake() override;

    // ---- operations ----
    // Starts boarding (the passenger count is drawn and the first passenger released at once),
    // then sets the flight state Boarding_Started.
    void StartNpcSpawnRoutine();
    // For the next flight: a boarding under way stops, and every pooled passenger leaves its
    // seat and goes back to the pool, switched off under the spawner with no glass in hand, so
    // a new boarding releases a full count into free seats.
    void ReturnAllToPool();

private:
    void BuildPool();
    engine::Transform& SpawnPlace();  // spawnPoint, or the own placement once it is gone
    engine::GameObject* GetPooledNPC() const;
    engine::Routine SpawnRoutine();
};
