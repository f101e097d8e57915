/*
 * Moves walkers between random points of the scene, with pauses, talks with the player and trips
 * home. CityPointsManager hands out the points. In CivilianController, Wander pauses, picks a
 * target and sets the agent going, then ends; Update notices the arrival and starts the next
 * Wander, or switches the object off if the walker was going home. The two share target, hasPath
 * and isGoingHome, so a change to one of these steps affects the other.
 */
#include "kit/world/civilian_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "kit/hud/speech_manager.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

void CityPointsManager::Bind(engine::Binder<CityPointsManager>& b) {
    b.Field("SpawnPoints", &CityPointsManager::SpawnPoints);
    b.Field("TargetPoints", &CityPointsManager::TargetPoints);
    b.Field("Doors", &CityPointsManager::Doors);
    b.Field("SpawnSpread", &CityPointsManager::SpawnSpread, 0.0f, 100.0f);
}

void CityPointsManager::Awake() { engine::ClaimSingleton(Instance, this); }

namespace {
// An empty list gives an empty reference, which callers must check. The index relies on the
// integer Range leaving out its upper end: with 3 entries it may give 0, 1 or 2.
engine::TransformRef Pick(const std::vector<engine::TransformRef>& list) {
    if (list.empty()) return {};
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

// Falls back to the manager's own position when there is no point to pick. The spread is a square
// on the ground: with SpawnSpread 2, a point at x 10, z 5 gives x from 8 to 12 and z from 3 to 7,
// at unchanged height.
engine::Vector3 CityPointsManager::GetRandomSpawnPoint() const {
    engine::TransformRef point = Pick(SpawnPoints);
    engine::Vector3 at = point ? point->position() : transform().position();
    at.x += engine::Random::Range(-SpawnSpread, SpawnSpread);
    at.z += engine::Random::Range(-SpawnSpread, SpawnSpread);
    return at;
}

engine::TransformRef CityPointsManager::GetRandomTargetPoint() const { return Pick(TargetPoints); }
engine::TransformRef CityPointsManager::GetRandomDoor() const { return Pick(Doors); }

void CivilianController::Bind(engine::Binder<CivilianController>& b) {
    b.Field("Name", &CivilianController::Name);
    b.Field("Conversations", &CivilianController::Conversations);
    b.Method("SpeakwithHero", &CivilianController::SpeakwithHero);
    b.Method("GoToHome", &CivilianController::GoToHome);
    b.Method("OutFromHome", &CivilianController::OutFromHome);
}

// Also the way back from home: switching the object on again runs this and so starts a fresh
// wander.
void CivilianController::OnEnable() {
    agent = GetComponent<engine::NavMeshAgent>();
    animator = GetComponent<engine::Animator>();
    StartWander();
}

void CivilianController::Start() {
    engine::NavMeshAgent* a = agent.get();
    CityPointsManager* points = CityPointsManager::Instance.get();
    if (!points) return;
    // The agent is off while the position is set, so it is not steering during the jump.
    if (a) a->SetEnabled(false);
    transform().SetPosition(points->GetRandomSpawnPoint());
    if (a) a->SetEnabled(true);
}

// One walk at a time: a new start replaces a walk under way.
void CivilianController::StartWander() {
    if (wander_) StopRoutine(wander_);
    wander_ = StartRoutine(Wander());
}

engine::Routine CivilianController::Wander() {
    if (!gameObject().activeInHierarchy()) co_return;
    // On the way home the pause and the new target are skipped, so a restarted walk heads for the
    // door still held in target.
    if (!isGoingHome) {
        if (engine::NavMeshAgent* a = agent.get()) a->isStopped = true;
        co_await engine::WaitSeconds(engine::Random::Range(3, 10));
        if (engine::NavMeshAgent* a = agent.get()) a->isStopped = false;
        if (CityPointsManager* points = CityPointsManager::Instance.get()) target = points->GetRandomTargetPoint();
    }
    engine::NavMeshAgent* a = agent.get();
    engine::Transform* to = target.get();
    if (!a || !to) co_return;
    a->speed = engine::Random::Range(1.1f, 1.2f);
    a->isStopped = false;
    a->SetDestination(to->position());
    // Arms the arrival check in Update, which does nothing until this is set.
    hasPath = true;
}

bool CivilianController::Talking() const { return engine::Time::time() - LastTimeSpeking <= TalkingFor; }

void CivilianController::Update() {
    engine::NavMeshAgent* a = agent.get();
    if (engine::Animator* anim = animator.get()) anim->SetFloat("Speed", a ? a->velocity().Magnitude() : 0.0f);
    if (Talking()) {
        // Set on every frame of the talk. Update does not lift the stop afterwards; a new wander
        // does, such as the one started when the player leaves the trigger.
        if (a) a->isStopped = true;
        if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) {
            engine::Vector3 toPlayer = player->transform().position() - transform().position();
            toPlayer.y = 0;
            // Skips the turn when the player stands on the same spot, where there is no direction
            // to face. The step is a share of the remaining turn: a frame of 0.02 seconds covers 4
            // percent of it.
            if (toPlayer.SqrMagnitude() > 1e-6f)
                transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(), engine::Quaternion::LookRotation(toPlayer),
                                                                  2 * engine::Time::deltaTime()));
        }
    }
    if (!hasPath || Talking() || !a || !a->hasPath()) return;
    const float now = engine::Time::time();
    // lastCheckTime changes only on arrival, so this spaces out arrivals, not checks. It keeps a
    // walker whose next target is right beside it from arriving again at once.
    if (now - lastCheckTime <= ArrivalCheckGap) return;
    engine::Transform* to = target.get();
    if (!to) return;
    // The agent halts right at its stopping distance, so arriving is being within it (on the
    // ground plane, a hair of slack for the halt).
    engine::Vector3 gap = to->position() - transform().position();
    gap.y = 0;
    // Height is ignored: with a stopping distance of 0.5, a walker 0.3 away on the ground has
    // arrived even if the target sits 1 higher.
    if (gap.Magnitude() > a->stoppingDistance + ArrivalSlack) return;
    lastCheckTime = now;
    // Cleared before the next step, so one arrival is handled once.
    hasPath = false;
    if (isGoingHome) {
        a->isStopped = true;
        gameObject().SetActive(false);
    } else {
        StartWander();
    }
}

void CivilianController::OnTriggerExit(engine::Collider& other) {
    // The enabled check keeps a walker that is switched off, for example at home, from starting a
    // walk.
    if (other.gameObject().CompareTag("Player") && isActiveAndEnabled()) StartWander();
}

// The time stamp is what makes Update hold the walker and turn it to the player. With no
// conversations it still stops and plays a talk animation, but shows no speech.
void CivilianController::SpeakwithHero() {
    LastTimeSpeking = engine::Time::time();
    if (engine::NavMeshAgent* a = agent.get()) a->isStopped = true;
    if (engine::Animator* anim = animator.get()) anim->SetTrigger("Talk" + std::to_string(engine::Random::Range(0, 2)));
    if (Conversations.empty()) return;
    const std::string& line = Conversations[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Conversations.size())))];
    if (SpeechManager* speech = SpeechManager::instance.get()) speech->Show_Speach(line, Name);
}

void CivilianController::GoToHome(engine::TransformRef door) {
    isGoingHome = true;
    hasPath = false;
    // A wander waiting out its pause would pick a new point afterwards and lead the walker away
    // from the door for good.
    if (wander_) StopRoutine(wander_);
    if (!gameObject().activeInHierarchy()) return;
    engine::NavMeshAgent* a = agent.get();
    engine::Transform* to = door.get();
    if (!a || !to) return;
    a->isStopped = false;
    // Update measures arrival against target, so the door must replace the old wander point here.
    target = door;
    a->speed = engine::Random::Range(1.5f, 1.75f);
    a->SetDestination(to->position());
    hasPath = true;
}

void CivilianController::OutFromHome() {
    // Cleared first, so the walk that switching on starts is an ordinary wander.
    isGoingHome = false;
    hasPath = false;
    // Switching on already starts a wander through OnEnable, so StartWander is called directly
    // only when the object was on.
    if (!gameObject().activeSelf())
        gameObject().SetActive(true);
    else
        StartWander();
}

}  // namespace Corvale
