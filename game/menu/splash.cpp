/*
 * Shows a progress bar driven by elapsed game time while the next scene loads in the background.
 * The load starts first with activation held back, and releasing it is the routine's last step, so
 * a fast load cannot cut the splash short.
 */
#include "game/menu/splash.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

void Splash::Bind(engine::Binder<Splash>& b) {
    b.Field("slider", &Splash::slider);
    b.Field("loadingText", &Splash::loadingText);
    b.Field("loadingTime", &Splash::loadingTime);
}

void Splash::Start() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    StartRoutine(LoadRoutine(NextScene));
}

std::string Splash::ProgressText(float p) {
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it;
    // do it by hand so the text never depends on that.
    double x = static_cast<double>(p) * 100.0;
    double lower = std::floor(x);
    double diff = x - lower;
    double r = lower;
    // For 12.5 the lower whole is 12, which is even, so it stays 12; for 37.5 it is 37, which is
    // odd, so it becomes 38.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0)) r = lower + 1;
    return std::to_string(static_cast<long long>(r)) + "%";
}

engine::Routine Splash::LoadRoutine(std::string scene) {
    operation = engine::SceneManager::Of(world()).LoadSceneAsync(scene);
    // Has to be set straight after the load starts, before the routine first gives up control.
    operation->allowSceneActivation = false;

    float elapsed = 0;
    // A loadingTime of zero or less skips the loop, and the menu is let in without a bar update.
    while (elapsed < loadingTime) {
        elapsed += world().time().deltaTime;
        float p = loadingTime > 0 ? elapsed / loadingTime : 1.0f;
        if (engine::Slider* bar = slider.get()) bar->SetValue(p);
        if (engine::Text* text = loadingText.get()) text->SetText(ProgressText(p));
        // With the default 10 seconds the loop ends at about 9.9, on the first frame where p
        // reaches 0.99.
        if (p < DoneFraction) {
            co_await engine::NextFrame();
            continue;
        }
        if (engine::Text* text = loadingText.get()) text->SetText("Loading Complete!");
        break;
    }
    operation->allowSceneActivation = true;
}
