// What the player's own frame costs: walking, the interface, the passengers' animators.
//   player_move_us                    one CharacterController::Move of a walking player in a
//                                     cabin of seat blocks: on the floor, now and then sliding
//                                     along a seat; its _allocs line counts heap allocations
//                                     per move
//   ui_frame_300_elements_us          one headless frame (World::Step, overlay built for a
//                                     renderer) of a canvas with 300 elements (60 rows of a
//                                     task-list-like column, each an image with a label, a
//                                     counter and a button, under groups), the mouse moving over
//                                     it and game code asking four times a frame whether the
//                                     pointer is over the interface; _allocs per frame
//   animators_n850_us_per_frame       one frame of 850 passengers' animators (idle, walk, sit
//                                     with triggers, bools and exit times), nothing else in the
//                                     world
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/bench_report.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

// Counts heap allocations made through operator new, for the _allocs lines.
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC takes the free() of memory from this operator new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

void BM_player_move_us(benchmark::State& state) {
    World world;
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    // Blocks of seats either side of a 1 m aisle along z.
    for (int row = 0; row < 20; ++row)
        for (float side : {-1.6f, 1.6f}) {
            GameObject* seats = world.CreateGameObject("Seats");
            seats->transform().SetPosition({side, 0.5f, -9.0f + row * 0.9f});
            seats->AddComponent<BoxCollider>()->SetSize({2.2f, 1.0f, 0.5f});
        }
    GameObject* player = world.CreateGameObject("Player");
    player->transform().SetPosition({0, 1.1f, -9.5f});
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetRadius(0.3f);
    cc->SetHeight(1.8f);
    world.Step();
    for (int i = 0; i < 120 && !cc->isGrounded(); ++i) cc->Move({0, -0.05f, 0});  // onto the floor

    // Up and down the aisle, drifting sideways into the seats on every other lap; a little
    // gravity keeps it on the floor.
    const float speed = 2.0f / 60.0f;
    float heading = 1;
    int lap = 0;
    int frame = 0;
    long long allocations = 0;
    for (auto _ : state) {
        float z = player->transform().position().z;
        if ((heading > 0 && z > 8.5f) || (heading < 0 && z < -9.5f)) {
            heading = -heading;
            ++lap;
        }
        float drift = lap % 2 == 0 ? 0.0f : (lap % 4 == 1 ? 0.3f : -0.3f) * speed;
        long long before = gAllocations.load(std::memory_order_relaxed);
        cc->Move({drift, -0.2f / 60.0f, heading * speed});
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frame;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frame));
    if (!cc->isGrounded()) state.SkipWithError("the player left the floor");
}
BENCHMARK(BM_player_move_us)->Unit(benchmark::kMicrosecond);

// Game code that asks about the pointer every frame, as the player's interaction does.
class PointerAsker : public Component {
public:
    void Update() override {
        for (int i = 0; i < 4; ++i) over += EventSystem::IsPointerOverGameObject() ? 1 : 0;
    }
    long long over = 0;
};

RectTransform& Place(GameObject& go, Vector2 min, Vector2 max) {
    RectTransform& rt = RectTransform::Of(go);
    rt.anchorMin = min;
    rt.anchorMax = max;
    rt.sizeDelta = {0, 0};
    return rt;
}

void BM_ui_frame_300_elements_us(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    World world;
    world.System<RenderSystem>().SetBackend(std::make_shared<NullBackend>());
    GameObject* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* panel = world.CreateGameObject("Panel", &canvasObject->transform());
    Place(*panel, {0, 0}, {0.4f, 1});
    panel->AddComponent<Image>();
    panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
    auto* column = panel->AddComponent<VerticalLayoutGroup>();
    column->spacing = 2;
    int elements = 2;
    for (int row = 0; row < 60; ++row) {
        GameObject* r = world.CreateGameObject("Row", &panel->transform());
        RectTransform::Of(*r).sizeDelta = {0, 11};
        r->AddComponent<Image>();
        GameObject* label = world.CreateGameObject("Label", &r->transform());
        Place(*label, {0, 0}, {0.7f, 1});
        label->AddComponent<Text>()->SetText("Serve the coffee " + std::to_string(row));
        GameObject* counter = world.CreateGameObject("Counter", &r->transform());
        Place(*counter, {0.7f, 0}, {0.85f, 1});
        counter->AddComponent<CanvasGroup>();
        counter->AddComponent<Text>()->SetText(std::to_string(row % 5));
        GameObject* button = world.CreateGameObject("Button", &r->transform());
        Place(*button, {0.85f, 0}, {1, 1});
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        GameObject* icon = world.CreateGameObject("Icon", &button->transform());
        Place(*icon, {0.2f, 0.2f}, {0.8f, 0.8f});
        icon->AddComponent<Image>()->raycastTarget = false;
        elements += 5;
    }
    auto* asker = world.CreateGameObject("Player")->AddComponent<PointerAsker>();
    world.Step();

    InputSystem& input = InputSystem::Of(world);
    int frame = 0;
    long long allocations = 0;
    for (auto _ : state) {
        input.QueuePointerPosition({static_cast<float>(frame % 600), static_cast<float>((frame * 7) % 720)});
        long long before = gAllocations.load(std::memory_order_relaxed);
        world.Step();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frame;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frame));
    benchmark::DoNotOptimize(asker->over);
    if (elements != 302) state.SkipWithError("the canvas is not the size the figure says");
    Screen::Reset();
}
BENCHMARK(BM_ui_frame_300_elements_us)->Unit(benchmark::kMicrosecond);

void BM_animators_n850_us_per_frame(benchmark::State& state) {
    World world;
    auto controller = std::make_shared<AnimatorController>("Passenger");
    controller->AddParameter("Walking", AnimatorParameterType::Bool)
        .AddParameter("Sit", AnimatorParameterType::Trigger)
        .AddParameter("Speed", AnimatorParameterType::Float)
        .AddState("Idle", 2, true)
        .AddState("Walk", 1, true)
        .AddState("Sit", 1.5f)
        .AddState("Seated", 4, true);
    auto transition = [&](const char* from, const char* to, std::vector<AnimatorCondition> conditions,
                          bool exitTime = false) {
        AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.conditions = std::move(conditions);
        t.hasExitTime = exitTime;
        controller->AddTransition(std::move(t));
    };
    transition("Idle", "Walk", {{"Walking", ConditionMode::If}, {"Speed", ConditionMode::Greater, 0.1f}});
    transition("Walk", "Idle", {{"Walking", ConditionMode::IfNot}});
    transition(AnimatorController::kAnyState, "Sit", {{"Sit", ConditionMode::If}});
    transition("Sit", "Seated", {}, true);
    transition("Seated", "Idle", {{"Walking", ConditionMode::If}}, true);

    std::vector<Animator*> animators;
    for (int i = 0; i < 850; ++i) {
        auto* a = world.CreateGameObject("Passenger")->AddComponent<Animator>();
        a->controller = controller;
        animators.push_back(a);
    }
    world.Step();

    int frame = 0;
    for (auto _ : state) {
        // Every passenger changes its mind now and then, a few each frame.
        for (int k = 0; k < 8; ++k) {
            Animator* a = animators[static_cast<size_t>((frame * 8 + k) % 850)];
            switch ((frame / 106 + k) % 3) {
                case 0: a->SetBool("Walking", true); a->SetFloat("Speed", 1.2f); break;
                case 1: a->SetBool("Walking", false); break;
                default: a->SetTrigger("Sit"); break;
            }
        }
        world.Step();
        ++frame;
    }
    int changes = 0;
    for (Animator* a : animators) changes += a->stateChanges();
    if (changes <= 850) state.SkipWithError("the animators never changed state");
}
BENCHMARK(BM_animators_n850_us_per_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
