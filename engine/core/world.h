#pragma once
// The world: every live game object, the clock, and the frame loop.
//
// One frame (World::Step), in order:
//   1. platform events (focus, pause, quit) and systems' BeginFrame (input is read here)
//   2. time advances: real time by dt, game time by dt x timeScale, frameCount + 1
//   3. pending Start calls; then fixed physics steps of fixedDeltaTime game seconds each:
//      FixedUpdate on components, then systems' FixedStep (physics reports triggers)
//   4. Update on every active, enabled, started component, in creation order
//   5. routines resume; delayed calls (Invoke) that are due run
//   6. systems' Update (navigation, animation, tweens, audio), then LateUpdate on components
//   7. systems' Render, then OnGUI on components (the interface pass)
//   8. end of frame: destroys take effect, then end-of-frame actions (scene loads) run
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class World;
class LayerTable;

// Thrown by World::Current() when no world is alive.
class NoWorldError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A facility that takes part in the frame (physics, navigation, input, audio, rendering...).
// Systems are created on first use by World::System<T>() and live as long as the world.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // The world this system belongs to (set when World::System makes it).
    World& world() const { return *owner_; }
    virtual int Order() const { return 0; }  // lower runs first within each phase
    virtual void BeginFrame(World&) {}
    virtual void FixedStep(World&, float /*dt*/) {}
    virtual void Update(World&) {}
    virtual void Render(World&) {}
    virtual void EndFrame(World&) {}
    // An object is about to be freed (its components have had OnDestroy).
    virtual void OnObjectFreed(GameObject&) {}

private:
    friend class World;
    World* owner_ = nullptr;
};

struct TimeState {
    double time = 0;              // game seconds since the world started (scaled)
    double unscaledTime = 0;      // real seconds
    float deltaTime = 0;          // game seconds of this frame (0 while timeScale is 0)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    long long frameCount = 0;
    bool inFixedStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static helpers (Time, Find, the singletons' look-ups) use: the most recently
    // created one that is still alive, unless another was made current (a frame makes its world
    // current). No world ever appears by itself: asking for the current one when none is alive
    // logs an error naming the caller and throws NoWorldError.
    // (`caller` names the function that asked; the compiler fills it in.)
    static World& Current(const char* caller = __builtin_FUNCTION());
    static World* CurrentOrNull();
    void MakeCurrent();

    // ---- objects ----
    GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Destruction takes effect at the end of the frame (children go too).
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void Destroy(GameObject* go, float delaySeconds);  // game time
    // Destroys an object now (OnDisable, OnDestroy, Refs empty); only for tools and tests that
    // must not wait for the frame end. Inside a frame its memory is reclaimed at the frame end.
    void DestroyImmediate(GameObject* go);
    void DontDestroyOnLoad(GameObject* go);

    // Active objects only. A name containing '/' is a path from a root object.
    GameObject* Find(const std::string& nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every live object, in creation order (inactive included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;

    // ---- time ----
    const TimeState& time() const { return time_; }
    // Bumped whenever a transform of this world changes its pose: "did anything move since I last
    // looked?" in one comparison (physics uses it to skip re-syncing thousands of static colliders).
    uint64_t transformChangeCount() const { return transformChanges_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    float timeScale() const { return time_.timeScale; }
    void SetFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt; }

    // ---- the frame loop ----
    void Step(float dt = 1.0f / 60.0f);          // one frame of dt real seconds
    void RunFor(double seconds, float dt = 1.0f / 60.0f);
    void StepFrames(int frames, float dt = 1.0f / 60.0f);
    void RunUntil(const std::function<bool()>& done, double maxSeconds, float dt = 1.0f / 60.0f);

    // ---- platform events, delivered at the start of the next frame ----
    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // ---- systems ----
    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // ---- per-world state ----
    // Settings, tables and services that belong to one world rather than the process (the
    // lighting, the layer names, the store, the asset library, hooks between layers...). Each is
    // made on first use with its defaults and goes with the world, so two worlds never share any.
    template <class T> T& State();
    template <class T> T* FindState() const;
    // Replaces (or first sets) a state object.
    template <class T> T& SetState(std::unique_ptr<T> state);
    LayerTable& layers();

    // ---- scenes (used by the scene manager) ----
    int currentSceneHandle() const { return sceneHandle_; }
    // Frees every non-persistent object now (OnDisable and OnDestroy run) and opens a new scene.
    void UnloadSceneObjects();
    int BeginNewScene();
    // While batching, new components are not woken; EndBatch wakes them all in creation order.
    void BeginBatch();
    void EndBatch();
    bool batching() const { return batching_ > 0; }
    // Runs at the end of the current frame, after destroys.
    void AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    // While a loop walks the object or component lists, memory is not freed and lists are not
    // compacted (an immediate destroy inside a callback only empties Refs and runs callbacks).
    struct IterationGuard {
        explicit IterationGuard(World& w) : world(w) { ++world.iterating_; }
        ~IterationGuard() { --world.iterating_; }
        IterationGuard(const IterationGuard&) = delete;
        IterationGuard& operator=(const IterationGuard&) = delete;
        World& world;
    };
    void Register(Component* c);
    void AddTicker(Component* c);
    void InsertTicker(Component* c);
    void TickRoutinesAndInvokes();
    void RunInvokes(Component* c);
    void Wake(Component* c);
    void Retire(Component* c);  // OnDisable / OnDestroy
    void RunPendingStarts();
    void ProcessDestroys();
    void FreeObject(GameObject* go);
    void CompactLists();
    void DeliverPlatformEvents();

    TimeState time_;
    uint64_t transformChanges_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Creation order. Components stay listed (flagged destroyed_) until CompactLists frees them.
    std::vector<Component*> components_;
    // The components whose type overrides each per-frame callback, in creation order.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, guiUpdaters_;
    // Components with routines or delayed calls, in creation order; null where one left
    // during the routine phase. Joiners during that phase wait in newTickers_.
    std::vector<Component*> tickers_;
    std::vector<Component*> newTickers_;
    bool inTickPhase_ = false;
    int iterating_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> go;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::function<void()>> endOfFrame_;
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    std::map<std::type_index, std::shared_ptr<void>> states_;
    std::vector<std::function<void()>> platformEvents_;
    double fixedAccumulator_ = 0;
    int sceneHandle_ = 1;
    int batching_ = 0;
    std::vector<Component*> batchWake_;
    bool listsDirty_ = false;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

// Static views of the current world's clock.
namespace Time {
inline float deltaTime() { return World::Current().time().deltaTime; }
inline float unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
inline float time() { return static_cast<float>(World::Current().time().time); }
inline double timeAsDouble() { return World::Current().time().time; }
inline float unscaledTime() { return static_cast<float>(World::Current().time().unscaledTime); }
inline float realtimeSinceStartup() { return unscaledTime(); }
inline float timeScale() { return World::Current().timeScale(); }
inline void SetTimeScale(float s) { World::Current().SetTimeScale(s); }
inline float fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
inline long long frameCount() { return World::Current().time().frameCount; }
}  // namespace Time

// ---- templates ----

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (c->IsDestroyPending() || c->destroyed_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (c->IsDestroyPending() || c->destroyed_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T& World::System() {
    static_assert(std::is_base_of_v<WorldSystem, T>);
    auto it = systems_.find(typeid(T));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>();
    static_cast<WorldSystem&>(*sys).owner_ = this;
    T& ref = *sys;
    systems_.emplace(typeid(T), std::move(sys));
    systemOrder_.push_back(&ref);
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
    return ref;
}

template <class T>
T& World::State() {
    auto it = states_.find(typeid(T));
    if (it != states_.end()) return *static_cast<T*>(it->second.get());
    return SetState(std::make_unique<T>());
}

template <class T>
T* World::FindState() const {
    auto it = states_.find(typeid(T));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
T& World::SetState(std::unique_ptr<T> state) {
    T& ref = *state;
    states_[typeid(T)] = std::shared_ptr<T>(std::move(state));
    return ref;
}

template <class T>
T* World::FindSystem() const {
    auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace engine
