#pragma once
// A small cabin built in code: a walkable floor, a row of seats with their checker, the flight
// and boarding managers, a passenger template and a spawner; plus idle stand-in passengers for
// the tray. Everything runs on the world's manual clock with a memory store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/register_types.h"
#include "engine/render/outline.h"
#include "engine/render/register_types.h"
#include "engine/store/store.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "game/npc/npc_controller.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/seats_checker.h"
#include "game/register_types.h"
#include "kit/register_types.h"

namespace cabin {

struct StateChange {
    FlightManager::FlightState state;
    double time;
    int activePassengers;  // pooled passengers switched on when the state was announced
};

class CabinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterNavTypes();
        engine::RegisterAnimTypes();
        engine::RegisterAudioTypes();
        engine::RegisterRenderTypes();
        Corvale::RegisterKitTypes();
        RegisterGameTypes();
    }

    void SetUp() override {
        engine::Random::InitState(20240611);
        engine::GameObject* managers = w.CreateGameObject("Managers");
        flight = managers->AddComponent<FlightManager>();
        boarding = managers->AddComponent<BoardingManager>();
        flight->onFlightStateChanged.AddListener([this](FlightManager::FlightState s) {
            changes.push_back({s, w.time().time, ActivePassengers()});
        });
    }

    // A 16 x 16 m floor with a row of seats across it at z = 5, one metre apart, filled from
    // left to right; passengers appear at the door, (0, 0, -5).
    void BuildCabin(int seatCount) {
        engine::GameObject* floor = w.CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.1f, 0});
        floor->AddComponent<engine::NavMeshSource>()->size = {16, 0.2f, 16};
        checker = w.CreateGameObject("Seats")->AddComponent<SeatsChecker>();
        for (int i = 0; i < seatCount; ++i) {
            engine::GameObject* seat = w.CreateGameObject("Seat" + std::to_string(i), &checker->transform());
            seat->transform().SetPosition({-0.5f * (seatCount - 1) + static_cast<float>(i), 0, 5});
            seat->transform().SetEulerAngles({0, 180, 0});
            engine::GameObject* anchor = w.CreateGameObject("Anchor", &seat->transform());
            Seat* s = seat->AddComponent<Seat>();
            s->seatAnchor = anchor;
            seats.push_back(s);
            checker->allSeats.push_back(s);
        }
        door = w.CreateGameObject("Door");
        door->transform().SetPosition({0, 0, -5});
    }

    // A switched-off passenger template: agent, animator, outline and a hand anchor.
    engine::GameObject* MakeTemplate(const std::string& name = "Passenger") {
        engine::GameObject* t = w.CreateGameObject(name);
        t->SetActive(false);
        t->SetTag("NPC");
        t->AddComponent<engine::NavMeshAgent>();
        t->AddComponent<engine::Animator>();
        t->AddComponent<engine::Outline>();
        engine::GameObject* hand = w.CreateGameObject("Hand", &t->transform());
        hand->transform().SetLocalPosition({0.3f, 1.1f, 0.2f});
        t->AddComponent<NPC_Controller>()->handAnchor = hand;
        return t;
    }

    // The spawner is filled in while switched off, so that its Awake sees the fields.
    NPC_Spawner* MakeSpawner(int minNPCs, int maxNPCs, int poolSize, float spawnDelay = 1.0f) {
        engine::GameObject* go = w.CreateGameObject("Spawner");
        go->SetActive(false);
        spawner = go->AddComponent<NPC_Spawner>();
        spawner->spawnPoint = door;
        spawner->minNPCs = minNPCs;
        spawner->maxNPCs = maxNPCs;
        spawner->initialPoolSize = poolSize;
        spawner->spawnDelay = spawnDelay;
        if (poolSize > 0) spawner->npcTemplates = {MakeTemplate()};
        go->SetActive(true);
        return spawner;
    }

    NPC_Controller* Npc(size_t poolIndex) const {
        NPC_Controller* c = spawner->npcPool.at(poolIndex)->GetComponent<NPC_Controller>();
        if (!c) std::abort();  // every pooled passenger is a copy of a template that has one
        return c;
    }
    int ActivePassengers() const {
        int n = 0;
        if (spawner)
            for (auto& p : spawner->npcPool) n += (p && p->activeSelf()) ? 1 : 0;
        return n;
    }
    int OccupiedSeats() const {
        int n = 0;
        for (Seat* s : seats) n += s->isOccupied ? 1 : 0;
        return n;
    }
    // Steps until every switched-on pooled passenger sits (or the time runs out).
    void RunUntilSeated(double maxSeconds = 30) {
        w.RunUntil(
            [this] {
                for (size_t i = 0; i < spawner->npcPool.size(); ++i)
                    if (spawner->npcPool[i]->activeSelf() && Npc(i)->phase() != NPC_Controller::Phase::Seated)
                        return false;
                return true;
            },
            maxSeconds);
    }

    // A stand-in passenger that never goes looking for a seat, with its hand anchor turned and
    // away from the origin.
    NPC_Controller* IdlePassenger(const std::string& name, engine::Vector3 at) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->SetActive(false);
        go->SetTag("NPC");
        go->transform().SetPosition(at);
        go->AddComponent<engine::Outline>();
        engine::GameObject* hand = w.CreateGameObject("Hand", &go->transform());
        hand->transform().SetLocalPosition({0.25f, 1.05f, 0.4f});
        hand->transform().SetLocalEulerAngles({10, 35, 0});
        auto* npc = go->AddComponent<NPC_Controller>();
        npc->spawnIdleTime = 1e9f;
        npc->handAnchor = hand;
        go->SetActive(true);
        return npc;
    }

    engine::LogCapture log;
    engine::World w;
    FlightManager* flight = nullptr;
    BoardingManager* boarding = nullptr;
    SeatsChecker* checker = nullptr;
    std::vector<Seat*> seats;
    engine::GameObject* door = nullptr;
    NPC_Spawner* spawner = nullptr;
    std::vector<StateChange> changes;
};

}  // namespace cabin
