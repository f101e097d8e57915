#pragma once
// A lazily created singleton base: Singleton<T>::Instance() finds the one T in the loaded scenes
// or makes one (object "~" + T's type name, surviving scene changes). Once any T is destroyed
// (normally at quit) the class answers with null for the rest of the world's life.
//
//   class StoreOpener : public Singleton<StoreOpener> { ... };
//   if (StoreOpener* s = StoreOpener::Instance()) s->Open();
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

template <class T>
class Singleton : public engine::Component {
public:
    // The class-wide slot, per world.
    struct State {
        engine::Ref<T> instance;
        std::mutex lock;
        bool applicationIsQuitting = false;
    };
    static State& ClassState(engine::World& w) { return w.State<State>(); }

    static T* Instance() {
        engine::World& w = engine::World::Current();
        State& s = ClassState(w);
        if (s.applicationIsQuitting) {
            engine::Log::Warning("[Singleton] Instance '" + TypeName() +
                                 "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard guard(s.lock);
        if (!s.instance) {
            auto found = w.FindObjectsOfType<T>(true);
            s.instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                engine::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (found.empty()) {
                engine::GameObject* go = w.CreateGameObject("~" + TypeName());
                s.instance = go->AddComponent<T>();
                w.DontDestroyOnLoad(go);
                engine::Log::Info("[Singleton] An instance of " + TypeName() +
                                  " is needed in the scene, so '" + go->name() + "' was created with DontDestroyOnLoad.");
            } else {
                engine::Log::Info("[Singleton] Using instance already created: " + found.front()->gameObject().name());
            }
        }
        return s.instance.get();
    }

    void OnDestroy() override {
        engine::World& w = world();
        if (State* s = w.FindState<State>()) s->applicationIsQuitting = true;
    }

    static std::string TypeName() {
        const std::string full = engine::ReadableTypeName(typeid(T));
        // The class's own name, without its namespaces.
        const size_t colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }
};
