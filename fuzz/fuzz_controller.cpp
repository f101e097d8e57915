// Animator controller descriptions: refused with an error line, or an animator runs on them.
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/register_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    engine::RegisterAnimTypes();
    engine::AnimatorController::SetFolder(fuzz::ScratchFolder().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Through the asset library's loader, as a scene naming it would.
    fuzz::WriteFile(fuzz::ScratchFolder() / "Fuzz.json", data, size);
    engine::World world;  // a fresh library for each input
    auto controller = engine::AssetLibrary::Of(world).Find<engine::AnimatorController>("Fuzz");
    if (!controller) return 0;
    auto* animator = world.CreateGameObject("Animated")->AddComponent<engine::Animator>();
    animator->controller = controller;
    for (const engine::AnimatorParameter& p : controller->parameters) {
        if (p.type == engine::AnimatorParameterType::Trigger) animator->SetTrigger(p.name);
        if (p.type == engine::AnimatorParameterType::Bool) animator->SetBool(p.name, true);
        if (p.type == engine::AnimatorParameterType::Float) animator->SetFloat(p.name, 1.5f);
        if (p.type == engine::AnimatorParameterType::Int) animator->SetInteger(p.name, 2);
    }
    for (int i = 0; i < 4; ++i) world.Step(0.25);
    return 0;
}
