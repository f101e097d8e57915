#pragma once
// Runs an event list after a delay. With a countdown text the delay is counted out on screen:
// each whole second shows its number for 1.4 game seconds with a tick sound and the
// "CountDownStart" / "CountDownRevert" tweens, then the text is hidden and the list runs.
// Without a text it simply waits (real time when IgnoreTimeScale is set).
#include <memory>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
class TweenAnimation;
}  // namespace engine

class DelayTriggerEvent : public engine::Component {
public:
    static void Bind(engine::Binder<DelayTriggerEvent>& b);

    // ---- fields (scene) ----
    engine::Multicast Events;
    engine::Ref<engine::Text> TimerText;                 // may be empty
    engine::Ref<engine::TweenAnimation> TimerAnimation;  // taken from TimerText's object
    engine::Ref<engine::AudioSource> TimerAudio;         // taken from TimerText's object
    std::shared_ptr<engine::AudioClip> TimerSound;       // one tick
    bool IgnoreTimeScale = false;

    void TriggerEvent(float time);

    static constexpr float HalfCount = 0.7f;  // game seconds; one count is two halves

private:
    engine::Routine Countdown(float time);
};
