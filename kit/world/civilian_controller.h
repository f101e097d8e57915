#pragma once
// Background walkers. CityPointsManager holds the places (spawn points, walk targets, house
// doors); each CivilianController starts near a random spawn point and wanders from one random
// target to the next on the navigation mesh, pausing 3 to 9 whole seconds at each. Spoken to,
// it stops, turns to the player for 4 s and says a random line in the speech box; it walks on
// once the player steps out of its trigger volume. Scene events can send it home through a
// door (it disappears there) and bring it out again.
//
// CivilianController lifecycle:
//   OnEnable  fetches its agent and animator and starts the wander routine.
//   Start     moves (agent off, then on) to a random spawn point.
//   Update    the per-frame step: animation speed, facing the player, arriving.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace engine

namespace Corvale {

class CityPointsManager : public engine::Component {
public:
    static inline engine::Ref<CityPointsManager> Instance;
    static void Bind(engine::Binder<CityPointsManager>& b);

    // Metres either way on x and z around a spawn point (a small room sets less).
    float SpawnSpread = 1.5f;
    std::vector<engine::TransformRef> SpawnPoints;
    std::vector<engine::TransformRef> TargetPoints;
    std::vector<engine::TransformRef> Doors;

    void Awake() override;

    engine::Vector3 GetRandomSpawnPoint() const;
    engine::TransformRef GetRandomTargetPoint() const;
    engine::TransformRef GetRandomDoor() const;
};

class CivilianController : public engine::Component {
public:
    static void Bind(engine::Binder<CivilianController>& b);

    static constexpr float TalkingFor = 4.0f;     // game seconds facing the player
    static constexpr float ArrivalCheckGap = 0.5f;
    static constexpr float ArrivalSlack = 0.05f;  // metres

    std::string Name;
    std::vector<std::string> Conversations;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::TransformRef target;
    bool hasPath = false;
    bool isGoingHome = false;
    float LastTimeSpeking = -1000;  // never spoken to
    float lastCheckTime = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerExit(engine::Collider& other) override;

    void SpeakwithHero();
    void GoToHome(engine::TransformRef door);
    void OutFromHome();

private:
    void StartWander();
    engine::Routine Wander();
    bool Talking() const;
    engine::RoutineId wander_ = 0;
};

}  // namespace Corvale
