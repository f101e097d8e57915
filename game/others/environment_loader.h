#pragma once
// Shows an environment object when the component is created.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

class EnvironmentLoader : public engine::Component {
public:
    static void Bind(engine::Binder<EnvironmentLoader>& b) { b.Field("Environment", &EnvironmentLoader::Environment); }

    engine::Ref<engine::GameObject> Environment;

    void Awake() override {
        if (engine::GameObject* env = Environment.get()) env->SetActive(true);
    }
};
