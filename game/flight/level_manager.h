#pragma once
// The level-complete panel and its next button, and the start of the flight cycle.
//
// Lifecycle:
//   Awake   claims the Instance slot; a second live manager destroys its own object.
//   Start   listens for the flight manager's level-complete list, locks the next button and
//           draws the first flight (FlightManager::Initialize). The flight manager has had its
//           Awake by then.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Image;
class Button;
}  // namespace engine

class LevelManager : public engine::Component {
public:
    static inline engine::Ref<LevelManager> Instance;
    static void Bind(engine::Binder<LevelManager>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::Image> completePanel;  // its object is the level-complete panel
    engine::Ref<engine::Button> nextButton;

    void Awake() override;
    void Start() override;

private:
    void EnableNextButton();
};
