/*
 * Tracks one flight's boarding: StartBoarding sets the expected count, NotifyNPCSeated adds
 * arrivals, and OrderCoffeeForEveryone turns the expected count into a task amount. The two
 * counters are not compared here, and OnBoardingComplete is invoked by FlightManager.
 */
#include "game/flight/boarding_manager.h"

#include <algorithm>

#include "engine/core/singleton.h"
#include "game/npc/npc_controller.h"
#include "game/others/tray_script.h"
#include "kit/tasks/task_manager.h"

void BoardingManager::Bind(engine::Binder<BoardingManager>& b) {
    b.Field("seatedNPCsList", &BoardingManager::seatedNPCsList);
    b.Field("OnBoardingComplete", &BoardingManager::OnBoardingComplete);
    b.Field("totalNPCs", &BoardingManager::totalNPCs);
    b.Field("seatedNPCs", &BoardingManager::seatedNPCs);
    b.Method("StartBoarding", &BoardingManager::StartBoarding);
    b.Method("NotifyNPCSeated", &BoardingManager::NotifyNPCSeated);
    b.Method("GetAllSeatedNPCs", &BoardingManager::GetAllSeatedNPCs);
    b.Method("ResetForNewFlight", &BoardingManager::ResetForNewFlight);
    b.Method("OrderCoffeeForEveryone", &BoardingManager::OrderCoffeeForEveryone);
}

void BoardingManager::Awake() { engine::ClaimSingleton(Instance, this); }

// Leaves seatedNPCsList as it is, so passengers of the last flight stay listed unless
// ResetForNewFlight ran first.
void BoardingManager::StartBoarding(int npcCount) {
    totalNPCs = npcCount;
    seatedNPCs = 0;
}

void BoardingManager::NotifyNPCSeated(engine::Ref<NPC_Controller> npc) {
    ++seatedNPCs;
    if (std::find(seatedNPCsList.begin(), seatedNPCsList.end(), npc) == seatedNPCsList.end())
        seatedNPCsList.push_back(npc);
}

// Uses the expected count, not the seated one: with 6 expected and 2 seated it asks for 6. Before
// StartBoarding, or after a reset, it asks for 0.
void BoardingManager::OrderCoffeeForEveryone() {
    if (Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get())
        tasks->SetTaskAmount(TrayScript::CoffeeServiceTaskID, totalNPCs);
}

void BoardingManager::ResetForNewFlight() {
    totalNPCs = 0;
    seatedNPCs = 0;
    seatedNPCsList.clear();
}
