/*
 * Keeps a world of objects and drives it one frame at a time: Step runs platform events, systems,
 * component callbacks, routines and delayed calls in a fixed order. Components enter the phase
 * lists through Register, and Wake queues their Start for RunPendingStarts. Destruction has
 * stages: Destroy marks and queues, ProcessDestroys retires components and gives freed objects
 * scene handle -1, and CompactLists releases the memory. While iterating_ is above zero that last
 * stage is held back, so loops that call user code keep valid indices and pointers.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/fault.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/type_name.h"

namespace engine {
namespace {
// Worlds in order of becoming current, the current one last. As a local static the list is built
// on first use, so a World constructed during static initialization finds it ready.
std::vector<World*>& Worlds() {
    static std::vector<World*> w;
    return w;
}

std::string SystemName(const WorldSystem& s) { return ReadableTypeName(typeid(s)); }

// A system phase that throws ends for this frame only; the others still run.
template <class F>
void RunSystemPhase(WorldSystem& s, const char* phase, F&& f) noexcept {
    try {
        f();
    } catch (...) {
        // Building the message allocates and may itself throw; in a noexcept function an escaping
        // exception would end the process.
        try {
            Fault::Report("The " + SystemName(s) + " system's " + phase, std::current_exception());
        } catch (...) {
        }
    }
}
}  // namespace

World::World() { Worlds().push_back(this); }

World::~World() {
    // From here on Wake returns early, so whatever the callbacks below create gets no Awake or
    // OnEnable.
    tearingDown_ = true;
    // Raised and not lowered again: a DestroyImmediate called from a callback must not let
    // CompactLists erase from the lists being walked here.
    ++iterating_;
    // Components see OnDisable and OnDestroy, as when the game quits. Index loops: those
    // callbacks may still create objects and add components (which no longer wake).
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        for (size_t k = 0; k < go->components_.size(); ++k) Retire(go->components_[k].get());
    }
    // Objects with handle -1 were already reported to the systems by FreeObject, so they are
    // passed over to avoid a second call.
    for (auto* s : systemOrder_)
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]->sceneHandle_ != -1) s->OnObjectFreed(*objects_[i]);
    // Break the hierarchy before freeing so no transform walks a freed parent.
    for (auto& go : objects_) {
        go->transform_.parent_ = nullptr;
        go->transform_.children_.clear();
    }
    // Objects go before systems and states, so component destructors run while those still exist.
    // The world leaves Worlds() last and can still be found as current until then.
    objects_.clear();
    systems_.clear();
    states_.clear();
    std::erase(Worlds(), this);
}

World& World::Current(const char* caller) {
    if (World* w = CurrentOrNull()) return *w;
    // A null or empty caller gives "Some code needs the current world...". The text is logged as
    // well as thrown, so it shows even where the exception is swallowed.
    std::string message = std::string(caller && *caller ? caller : "Some code") +
                          " needs the current world, but there is none (create an engine::World first)";
    Log::Error(message);
    throw NoWorldError(message);
}

// With worlds A and B created in that order B is current; when B is destroyed, A becomes current
// again.
World* World::CurrentOrNull() { return Worlds().empty() ? nullptr : Worlds().back(); }

void World::MakeCurrent() {
    auto& w = Worlds();
    // Removing the old entry first keeps one entry per world, with this one moved to the end.
    std::erase(w, this);
    w.push_back(this);
}

LayerTable& World::layers() { return State<LayerTable>(); }

// ---------------- objects ----------------

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject* raw = go.get();
    raw->sceneHandle_ = sceneHandle_;
    // Growth of the vector moves the owning pointers, not the objects, so raw stays valid.
    // References to elements of objects_ do not, which is why loops that run callbacks go by
    // index.
    objects_.push_back(std::move(go));
    if (parent) raw->transform_.SetParent(parent, false);
    return raw;
}

// Sorts the component into one list per callback bit it has, so each frame phase walks just the
// components that take part in it.
void World::Register(Component* c) {
    components_.push_back(c);
    if (c->callbacks_ & detail::kUpdate) updaters_.push_back(c);
    if (c->callbacks_ & detail::kLateUpdate) lateUpdaters_.push_back(c);
    if (c->callbacks_ & detail::kFixedUpdate) fixedUpdaters_.push_back(c);
    if (c->callbacks_ & detail::kOnGUI) guiUpdaters_.push_back(c);
}

void World::AddTicker(Component* c) {
    // ticking_ is set as long as the component sits in tickers_ or newTickers_, which prevents a
    // second entry and thus a double tick.
    if (c->ticking_ || c->destroyed_) return;
    c->ticking_ = true;
    // Inserting into the sorted list now could shift entries under the index of
    // TickRoutinesAndInvokes, so the newcomer waits until that pass is over.
    if (inTickPhase_) newTickers_.push_back(c);
    else InsertTicker(c);
}

void World::InsertTicker(Component* c) {
    // Instance ids grow with creation, so this keeps creation order (and usually appends).
    auto at = std::upper_bound(tickers_.begin(), tickers_.end(), c,
                               [](const Component* a, const Component* b) { return a->InstanceId() < b->InstanceId(); });
    // With ids 3, 7 and 9 in the list, id 5 goes in before 7.
    tickers_.insert(at, c);
}

// Brings a component to the active state: Awake once in its life, then OnEnable if it is enabled.
// Calling it again for a component that is already active changes nothing.
void World::Wake(Component* c) {
    if (batching()) {
        batchWake_.push_back(c);
        return;
    }
    if (tearingDown_ || c->destroyed_ || c->IsDestroyPending()) return;
    // A callback earlier in the same activation pass may have switched the object off again.
    if (!c->gameObject().activeInHierarchy()) return;
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back into Wake does not run twice.
        c->awoken_ = true;
        Fault::Contain(*c, "Awake", [c] { c->Awake(); });
        // Awake may have destroyed the component or switched its object off; then neither OnEnable
        // nor Start may follow.
        if (c->destroyed_ || c->IsDestroyPending() || !c->gameObject().activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->activeAndEnabled_ && c->gameObject().activeInHierarchy()) {
        // Set before OnEnable for the same reason, and so that Retire pairs it with an OnDisable.
        c->activeAndEnabled_ = true;
        // A component disabled and enabled again before its Start can be queued twice;
        // RunPendingStarts skips the second entry because started_ is set by then.
        if (!c->started_) pendingStart_.push_back(c);
        Fault::Contain(*c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void World::BeginBatch() { ++batching_; }

void World::EndBatch() {
    // Batches nest: just the outermost end wakes anything, and an end without a begin is ignored.
    if (batching_ == 0 || --batching_ > 0) return;
    IterationGuard guard(*this);
    std::vector<Component*> wake;
    wake.swap(batchWake_);
    // Components attached while batching were never queued; wake every one of them now,
    // object by object in creation order. Index loops: an Awake may create objects.
    for (size_t k = 0; k < objects_.size(); ++k) {
        GameObject* go = objects_[k].get();
        if (!go->activeInHierarchy()) continue;
        // batching_ is zero by now, so Wake acts at once. Components that were already active pass
        // through it unchanged.
        for (size_t i = 0; i < go->components_.size(); ++i) Wake(go->components_[i].get());
    }
}

// Takes a component out of use but leaves its memory, which CompactLists frees later. The order is
// OnDisable, then routines and delayed calls, then OnDestroy.
void World::Retire(Component* c) {
    if (c->destroyed_) return;
    if (c->activeAndEnabled_) {
        c->activeAndEnabled_ = false;
        Fault::Contain(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    // After OnDisable, so that delayed calls added by that callback are dropped too.
    c->StopAllRoutines();
    c->invokes_.clear();
    bool wasAwake = c->awoken_;
    // Set before OnDestroy, so a nested Retire of the same component returns at once. A component
    // that never had its Awake gets no OnDestroy either.
    c->destroyed_ = true;
    if (wasAwake) Fault::Contain(*c, "OnDestroy", [c] { c->OnDestroy(); });
}

void World::Destroy(GameObject* go) {
    if (!go || go->IsDestroyPending()) return;
    std::vector<GameObject*> all;
    go->CollectHierarchy(all);
    for (GameObject* g : all) {
        // Every descendant is marked but just the top is queued, since FreeObject collects the
        // hierarchy again. A later Destroy of a child then returns early instead of queuing it
        // twice.
        g->destroyPending_ = true;
        for (auto& c : g->components_) c->destroyPending_ = true;
    }
    destroyQueue_.push_back(go);
}

void World::Destroy(Component* c) {
    if (!c || c->IsDestroyPending()) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.push_back(c);
}

void World::Destroy(GameObject* go, float delaySeconds) {
    if (!go) return;
    if (delaySeconds <= 0) return Destroy(go);
    // The due moment is in game time, so the wait stands still at time scale 0. At time 10 a delay
    // of 2.5 gives 12.5, which Step checks after the routines.
    delayedDestroys_.push_back({go, time_.time + delaySeconds});
}

void World::DestroyImmediate(GameObject* go) {
    if (!go) return;
    // Joins the ordinary queue, so ProcessDestroys also handles whatever else was waiting. Inside
    // a frame phase the callbacks run now, while the memory stays until the lists may be
    // compacted.
    Destroy(go);
    ProcessDestroys();
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The flag belongs on the root because UnloadSceneObjects tests roots alone and destroys whole
    // hierarchies.
    Transform& root = go->transform().root();
    root.gameObject().persistent_ = true;
}

void World::FreeObject(GameObject* go) {
    // The object goes with every descendant. Index loops: OnDisable and OnDestroy may add
    // components (they never wake on an object on its way out).
    std::vector<GameObject*> all;
    go->CollectHierarchy(all);
    // Every component of the hierarchy is retired before any system hears of it or any link is
    // cut, so OnDisable and OnDestroy can still reach parents and children.
    for (GameObject* g : all)
        for (size_t k = 0; k < g->components_.size(); ++k) Retire(g->components_[k].get());
    for (GameObject* g : all)
        for (auto* s : systemOrder_) s->OnObjectFreed(*g);
    // Just the top is unlinked, because its parent may live on and must not keep a pointer to it.
    // Links inside the freed hierarchy go with it.
    if (go->transform_.parent_) std::erase(go->transform_.parent_->children_, &go->transform_);
    go->transform_.parent_ = nullptr;
    // Refs empty now; the memory goes in CompactLists.
    for (GameObject* g : all) {
        g->alive_.reset();
        for (auto& c : g->components_) c->alive_.reset();
        // The mark of a freed object: searches, scene changes and CompactLists go by it until the
        // memory is released.
        g->sceneHandle_ = -1;
    }
    listsDirty_ = true;
}

void World::ProcessDestroys() {
    {
        // The inner block ends this guard before CompactLists below, which would otherwise see
        // iterating_ raised and do nothing.
        IterationGuard iterating(*this);
        // Destroy callbacks may destroy more; loop until quiet.
        for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
            std::vector<Component*> comps;
            // Swapped out because Retire runs callbacks that may queue more; those go into the
            // next round. After 64 rounds the rest stays queued for the next call.
            comps.swap(componentDestroyQueue_);
            for (Component* c : comps) {
                if (c->gameObject().sceneHandle_ == -1 || c->destroyed_) continue;
                Retire(c);
                c->alive_.reset();
                listsDirty_ = true;
            }
            std::vector<GameObject*> objs;
            objs.swap(destroyQueue_);
            for (GameObject* go : objs)
                if (go->sceneHandle_ != -1) FreeObject(go);
        }
    }
    CompactLists();
}

void World::CompactLists() {
    // Not while a loop (a frame phase, an activation pass, an outer destroy pass) walks the
    // lists: the next end of frame will do it.
    if (!listsDirty_ || iterating_ > 0) return;
    listsDirty_ = false;
    // Reads both the component and its object, so the pointer lists must be purged before either
    // is freed further down.
    auto gone = [](const Component* c) { return c->destroyed_ || c->gameObject_->sceneHandle_ == -1; };
    for (auto* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_, &guiUpdaters_, &tickers_,
                       &pendingStart_})
        std::erase_if(*list, gone);
    for (auto& go : objects_)
        if (go->sceneHandle_ != -1)
            std::erase_if(go->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->sceneHandle_ == -1; });
}

// A bare name matches an object at any depth. A path starts at a root: "/Canvas/Panel/Button"
// gives rootName "Canvas" and rest "Panel/Button", and "/Canvas" leaves rest empty, so the root
// itself is the result.
GameObject* World::Find(const std::string& nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        for (auto& go : objects_) {
            if (go->transform_.parent_ || go->name() != rootName || go->IsDestroyPending()) continue;
            GameObject* found = go.get();
            if (!rest.empty()) {
                Transform* t = go->transform_.Find(rest);
                // A miss under this root does not end the search, since another root may have the
                // same name.
                found = t ? &t->gameObject() : nullptr;
            }
            if (found && found->activeInHierarchy()) return found;
        }
        return nullptr;
    }
    for (auto& go : objects_)
        if (go->name() == nameOrPath && !go->IsDestroyPending() && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& go : objects_)
        if (go->tag() == tag && !go->IsDestroyPending() && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go->tag() == tag && !go->IsDestroyPending() && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->transform_.parent_ && go->sceneHandle_ != -1) out.push_back(go.get());
    return out;
}

// ---------------- scenes ----------------

void World::UnloadSceneObjects() {
    for (GameObject* root : RootObjects())
        if (!root->persistent_) Destroy(root);
    ProcessDestroys();
}

int World::BeginNewScene() {
    ++sceneHandle_;
    // Freed objects must keep -1, or they would count as live again. Objects with the persistent
    // flag keep their old handle, and the others move to the new scene.
    for (auto& go : objects_)
        if (go->sceneHandle_ != -1) go->sceneHandle_ = go->persistent_ ? go->sceneHandle_ : sceneHandle_;
    return sceneHandle_;
}

// ---------------- platform events ----------------

void World::SendFocus(bool hasFocus) {
    // Queued rather than delivered here: the callbacks run at the start of the next Step, in the
    // order the events were sent.
    platformEvents_.push_back([this, hasFocus] {
        for (size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i]; c->activeAndEnabled_)
                Fault::Contain(*c, "OnApplicationFocus", [c, hasFocus] { c->OnApplicationFocus(hasFocus); });
    });
}

void World::SendPause(bool paused) {
    platformEvents_.push_back([this, paused] {
        for (size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i]; c->activeAndEnabled_)
                Fault::Contain(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    });
}

void World::Quit() {
    platformEvents_.push_back([this] {
        // Set on delivery, so the request becomes visible in the same frame as OnApplicationQuit.
        quitRequested_ = true;
        for (size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i]; c->activeAndEnabled_)
                Fault::Contain(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    });
}

void World::DeliverPlatformEvents() {
    std::vector<std::function<void()>> events;
    // Events sent by these callbacks land in the emptied queue and wait for the next frame.
    events.swap(platformEvents_);
    for (auto& e : events) e();
}

// ---------------- the frame ----------------

void World::RunPendingStarts() {
    // Start may enable more components; they start in this same pass.
    for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
        std::vector<Component*> starts;
        // Newly enabled components go into the emptied list and are taken up by the next round.
        // After 16 rounds the remainder waits for the next frame.
        starts.swap(pendingStart_);
        for (Component* c : starts) {
            // A component whose object is already on its way out never starts.
            if (c->started_ || c->destroyed_ || c->IsDestroyPending() || !c->activeAndEnabled_) continue;
            c->started_ = true;
            Fault::Contain(*c, "Start", [c] { c->Start(); });
        }
    }
}

void World::TickRoutinesAndInvokes() {
    inTickPhase_ = true;
    bool left = false;
    for (size_t i = 0; i < tickers_.size(); ++i) {
        Component* c = tickers_[i];
        if (!c) continue;
        if (!c->destroyed_) {
            if (!c->routines_.Empty()) c->routines_.Tick(time_.time, time_.unscaledTime, time_.frameCount);
            if (!c->invokes_.empty()) RunInvokes(c);
        }
        if (c->destroyed_ || (c->routines_.Empty() && c->invokes_.empty())) {
            c->ticking_ = false;
            // Nulled rather than erased, so the indices of this pass hold. With ticking_ cleared,
            // the component may sign up again through newTickers_ at once.
            tickers_[i] = nullptr;
            left = true;
        }
    }
    inTickPhase_ = false;
    // The nulls must go before InsertTicker or CompactLists reads through the pointers in this
    // list.
    if (left) std::erase(tickers_, nullptr);
    for (Component* c : newTickers_) {
        if (c->ticking_ && !c->destroyed_) InsertTicker(c);
        else c->ticking_ = false;
    }
    newTickers_.clear();
}

void World::RunInvokes(Component* c) {
    // Only the calls pending when the pass began: one that invokes itself with no delay runs
    // next frame rather than looping here.
    size_t n = c->invokes_.size();
    for (size_t k = 0; k < n && k < c->invokes_.size(); ++k) {
        // The same tolerance as timed waits, so a delay written as a float is not a frame late.
        if (c->invokes_[k].due > time_.time + 1e-6) continue;
        // Copied because the entry may be erased just below, and the called method may change the
        // list as well.
        std::string method = c->invokes_[k].method;
        if (c->invokes_[k].period > 0) {
            // Counted from the previous due time, not from now, so lateness does not add up: due
            // 1.0 with period 0.5, run at 1.01, is next due at 1.5.
            c->invokes_[k].due += c->invokes_[k].period;
        } else {
            c->invokes_.erase(c->invokes_.begin() + static_cast<long>(k));
            // The next entry has moved into this place. At k = 0 the unsigned value wraps and ++k
            // brings it back to 0; n shrinks too, so calls added during the pass stay beyond the
            // limit.
            --k;
            --n;
        }
        CallResult r;
        if (Fault::Contain(*c, method, [&] { r = CallMethod(*c, method); }) && !r.called())
            Log::Warning("Trying to Invoke method: " + c->TypeName() + "." + method + " couldn't be called.");
        if (c->destroyed_) break;
    }
}

void World::Step(float dt) {
    if (dt < 0) dt = 0;
    MakeCurrent();
    {
        // Index loops throughout: callbacks may add objects and components (which wait for
        // their Start), and nothing is freed before the end of the frame.
        IterationGuard iterating(*this);

        // 1. platform events and input
        DeliverPlatformEvents();
        for (size_t i = 0; i < systemOrder_.size(); ++i) {
            WorldSystem& s = *systemOrder_[i];
            RunSystemPhase(s, "BeginFrame", [&] { s.BeginFrame(*this); });
        }

        // 2. time
        time_.frameCount++;
        time_.unscaledDeltaTime = dt;
        time_.unscaledTime += dt;
        time_.deltaTime = dt * time_.timeScale;
        // With dt 0.02 and time scale 0.5, unscaledTime grows by 0.02 and time by 0.01.
        time_.time += time_.deltaTime;

        // 3. starts, then fixed steps
        RunPendingStarts();
        // Scaled time is collected here and paid out in whole fixed steps. With a step of 0.02, a
        // delta of 0.05 gives two steps and carries 0.01 into the next frame.
        fixedAccumulator_ += time_.deltaTime;
        // Copied, so a FixedUpdate that changes the step length affects the next frame and not
        // this loop.
        const float fixedDt = time_.fixedDeltaTime;
        int fixedSteps = 0;
        while (fixedDt > 0 && fixedAccumulator_ + 1e-9 >= fixedDt && fixedSteps < 8) {
            fixedAccumulator_ -= fixedDt;
            ++fixedSteps;
            time_.fixedTime += fixedDt;
            time_.inFixedStep = true;
            float frameDelta = time_.deltaTime;
            time_.deltaTime = fixedDt;  // FixedUpdate reads the fixed step as its delta
            for (size_t i = 0; i < fixedUpdaters_.size(); ++i)
                if (Component* c = fixedUpdaters_[i]; c->activeAndEnabled_ && c->started_)
                    Fault::Contain(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
            for (size_t i = 0; i < systemOrder_.size(); ++i) {
                WorldSystem& s = *systemOrder_[i];
                RunSystemPhase(s, "FixedStep", [&] { s.FixedStep(*this, fixedDt); });
            }
            time_.deltaTime = frameDelta;
            time_.inFixedStep = false;
        }
        // With a step of 0.02, a frame of 0.5 runs eight steps, or 0.16, and the remaining 0.34 is
        // dropped, so one slow frame does not burden the next ones.
        if (fixedSteps == 8) fixedAccumulator_ = 0;  // a very long frame: drop the backlog

        // 4. update
        for (size_t i = 0; i < updaters_.size(); ++i)
            if (Component* c = updaters_[i]; c->activeAndEnabled_ && c->started_)
                Fault::Contain(*c, "Update", [c] { c->Update(); });

        // 5. routines and delayed calls
        TickRoutinesAndInvokes();
        for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
            if (delayedDestroys_[i].due <= time_.time + 1e-6) {
                // The reference reads empty if the object was freed in the meantime; the entry is
                // then just removed. A live object is queued here and freed at the end of this
                // frame.
                if (GameObject* go = delayedDestroys_[i].go.get()) Destroy(go);
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
                --i;
            }
        }

        // 6. systems, late update
        for (size_t i = 0; i < systemOrder_.size(); ++i) {
            WorldSystem& s = *systemOrder_[i];
            RunSystemPhase(s, "Update", [&] { s.Update(*this); });
        }
        for (size_t i = 0; i < lateUpdaters_.size(); ++i)
            if (Component* c = lateUpdaters_[i]; c->activeAndEnabled_ && c->started_)
                Fault::Contain(*c, "LateUpdate", [c] { c->LateUpdate(); });

        // 7. render and interface pass
        for (size_t i = 0; i < systemOrder_.size(); ++i) {
            WorldSystem& s = *systemOrder_[i];
            RunSystemPhase(s, "Render", [&] { s.Render(*this); });
        }
        for (size_t i = 0; i < guiUpdaters_.size(); ++i)
            if (Component* c = guiUpdaters_[i]; c->activeAndEnabled_ && c->started_)
                Fault::Contain(*c, "OnGUI", [c] { c->OnGUI(); });
    }

    // 8. end of frame
    ProcessDestroys();
    for (size_t i = 0; i < systemOrder_.size(); ++i) {
        WorldSystem& s = *systemOrder_[i];
        RunSystemPhase(s, "EndFrame", [&] { s.EndFrame(*this); });
    }
    std::vector<std::function<void()>> actions;
    // An action that queues another one does so for the next frame, which keeps this loop finite.
    actions.swap(endOfFrame_);
    for (auto& a : actions) {
        try {
            a();
        } catch (...) {
            Fault::Report("An end-of-frame action", std::current_exception());
        }
    }
    // A second pass, so objects destroyed by EndFrame or by the actions do not linger into the
    // next frame.
    ProcessDestroys();
}

// Adding 0.5 before the cut rounds to the nearest count: a quotient of 119.99999 still gives 120.
// dt must be above zero.
void World::RunFor(double seconds, float dt) {
    // Count frames rather than summing floats, so RunFor(2.0) is always 120 frames at 60 Hz.
    long long frames = static_cast<long long>(seconds / dt + 0.5);
    for (long long i = 0; i < frames; ++i) Step(dt);
}

void World::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void World::RunUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    // The limit is in unscaled time, so it is reached even at time scale 0. It needs a dt above
    // zero, as otherwise only done can end the loop; done is tested before the first step too.
    double end = time_.unscaledTime + maxSeconds;
    while (!done() && time_.unscaledTime < end) Step(dt);
}

}  // namespace engine
