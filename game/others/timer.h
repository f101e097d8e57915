#pragma once
// A repeating countdown. While running it counts game time down from TotalTime, shows the
// last five seconds as mm:ss (the display is the time text's parent object; hidden before
// that), and each time it reaches zero it logs, rearms to TotalTime and runs OnTimerEndEvents.
// It keeps running until StartTimer(false).
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}

class Timer : public engine::Component {
public:
    static void Bind(engine::Binder<Timer>& b);

    // ---- fields (scene) ----
    float TotalTime = 10;
    float timeRemaining = 0;
    bool timerIsRunning = false;
    engine::Ref<engine::Text> timeText;
    engine::Multicast OnTimerEndEvents;

    void Update() override;

    // true starts (or restarts) a countdown; false stops it. Both rearm to TotalTime.
    void StartTimer(bool state);

    // The display of `secondsLeft`: one second is added so the last second reads 00:01 and the
    // frame that crosses zero reads 00:00, however far past zero it went.
    static std::string FormatTime(float secondsLeft);
    static constexpr float ShowBelowSeconds = 5;

private:
    void ShowDisplay(bool show);
};
