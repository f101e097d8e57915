// The player's whole frame in the shipped cabin during the coffee service, per simulated frame:
//   player_frame_us   the aim ray, the highlight and HUD texts, the serve check, the body's move
//                     (stick pushed forward) and the look step
// The gameplay scene (content/scenes/Gameplay.json) is loaded, the task list is worked up to the
// coffee service, and the player holds the tray at the front of the aisle looking down it at the
// seated passengers. Each iteration steps the world one 60 Hz frame (not timed) and then times
// the player's own per-frame work once more, by hand, in the thread's CPU time: the machines
// that run these are shared, and time spent waiting for a core is not the player's cost.
#include <ctime>
#include <string>

#include "bench/bench_report.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "game/register_types.h"
#include "game/session/game_manager.h"
#include "kit/camera/camera_script.h"
#include "kit/items/item_script.h"
#include "kit/movement/first_person_controller.h"
#include "kit/player/hero_player_script.h"
#include "kit/tasks/task_manager.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool RowShown(Corvale::TaskManager& tasks, int id) {
    Corvale::TaskItemUI* row = tasks.FindRow(id);
    return row && row->gameObject().activeInHierarchy();
}

void BM_player_frame_us(benchmark::State& state) {
    RegisterAllTypes();
    engine::UsePlaceholderRenderAssets();
    engine::UseContentFolder(TTU_SOURCE_DIR "/content");
    engine::World w;
    engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    std::string error;
    if (!engine::SceneManager::Of(w).LoadSceneNow("Gameplay", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    w.Step();
    Corvale::TaskManager& tasks = *Corvale::TaskManager::Instance;
    for (int id = 1; id <= 13; ++id) {
        w.RunUntil([&] { return RowShown(tasks, id); }, 30);
        Corvale::TaskItem* task = tasks.FindTask(id);
        for (int i = 0; task && i < task->TotalAmount; ++i) {
            if (id == 13)
                GameManager::Instance->takeOff->Press();
            else
                tasks.CheckTask(task->ObjectiveName);
            w.RunFor(0.3);
        }
    }
    w.RunUntil([&] { return RowShown(tasks, 14); }, 180);  // after the cruise countdown
    if (!RowShown(tasks, 14)) {
        state.SkipWithError("the coffee service was never assigned");
        return;
    }
    if (engine::GameObject* onCart = w.Find("Cabin/ServiceCart/TrayOnCart"))
        onCart->GetComponent<Corvale::ItemScript>()->Interact();

    Corvale::HeroPlayerScript& player = *Corvale::HeroPlayerScript::Instance;
    Corvale::FirstPersonController& body = *Corvale::FirstPersonController::Instance;
    Corvale::CameraScript& look = *Corvale::CameraScript::Instance;
    engine::InputSystem& input = engine::InputSystem::Of(w);

    int frame = 0;
    for (auto _ : state) {
        // Walk a little down the aisle and back, so the aim sweeps over items and passengers.
        const bool back = (frame++ / 120) % 2 == 1;
        input.SetAxisOverride("Vertical", back ? -0.6f : 0.6f);
        input.SetAxisOverride("Mouse X", back ? 0.002f : -0.002f);
        w.Step();
        const double start = ThreadSeconds();
        player.Update();
        body.Update();
        body.LateUpdate();
        look.LateUpdate();
        state.SetIterationTime(ThreadSeconds() - start);
    }
}
BENCHMARK(BM_player_frame_us)->UseManualTime()->Iterations(2400);

}  // namespace
