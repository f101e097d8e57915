#pragma once
// The first scene of the app: a timed progress bar while "MainMenu" loads behind it.
//
// Lifecycle:
//   Start  keeps the screen awake for the whole run and starts the splash routine, which loads
//          the menu with activation held back, fills the bar over loadingTime game seconds and
//          then lets the menu replace the splash. The bar shows time passing, not the load.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class AsyncOperation;
class Slider;
class Text;
}  // namespace engine

class Splash : public engine::Component {
public:
    static void Bind(engine::Binder<Splash>& b);

    // ---- fields (scene) ----
    std::shared_ptr<engine::AsyncOperation> operation;  // the menu's load
    engine::Ref<engine::Slider> slider;                 // 0 to 1
    engine::Ref<engine::Text> loadingText;              // may be empty
    float loadingTime = 10;                             // seconds

    void Start() override;

    static constexpr const char* NextScene = "MainMenu";
    // The bar stops once it reads this much and the menu is let in.
    static constexpr float DoneFraction = 0.99f;

    // p as whole percent, halves to the even neighbour: 0.125 reads "12%", 0.375 "38%".
    static std::string ProgressText(float p);

private:
    engine::Routine LoadRoutine(std::string scene);
};
