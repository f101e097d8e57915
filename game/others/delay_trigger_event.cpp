/*
 * Runs the list at the end of a routine, so TriggerEvent returns without waiting for it. Whether a
 * text is set when the routine starts decides between one plain wait and the on-screen count, and
 * both paths end by invoking Events.
 */
#include "game/others/delay_trigger_event.h"

#include <sstream>

#include "engine/anim/tween.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"

namespace {

// 3 reads "3"; a fraction keeps its digits ("2.5").
std::string CountText(float counter) {
    std::ostringstream s;
    s << counter;
    return s.str();
}

}  // namespace

void DelayTriggerEvent::Bind(engine::Binder<DelayTriggerEvent>& b) {
    b.Field("Events", &DelayTriggerEvent::Events);
    b.Field("TimerText", &DelayTriggerEvent::TimerText);
    b.Field("TimerAnimation", &DelayTriggerEvent::TimerAnimation);
    b.Field("TimerAudio", &DelayTriggerEvent::TimerAudio);
    b.Field("TimerSound", &DelayTriggerEvent::TimerSound);
    b.Field("IgnoreTimeScale", &DelayTriggerEvent::IgnoreTimeScale);
    b.Method("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

void DelayTriggerEvent::TriggerEvent(float time) { StartRoutine(Countdown(time)); }

engine::Routine DelayTriggerEvent::Countdown(float time) {
    engine::Text* startText = TimerText.get();
    if (!startText) {
        // IgnoreTimeScale matters only on this path; the on-screen count runs in game time.
        if (IgnoreTimeScale)
            co_await engine::WaitRealtime(time);
        else
            co_await engine::WaitSeconds(time);
        Events.Invoke();
        co_return;
    }

    // Held as a Ref and tested again after the waits, because the text's object may be destroyed
    // while the count runs.
    engine::Ref<engine::GameObject> textObject = &startText->gameObject();
    if (engine::GameObject* go = textObject.get()) {
        TimerAnimation = go->GetComponent<engine::TweenAnimation>();
        TimerAudio = go->GetComponent<engine::AudioSource>();
    }
    // Counts whole seconds down to 0; a fractional or negative start ends at the last count
    // above 0 instead of never reaching 0 exactly.
    for (float counter = time; counter > 0; counter -= 1) {
        // A start of 3 shows 3, 2, 1 and takes 3 x 1.4 = 4.2 game seconds; 2.5 shows 2.5, 1.5, 0.5
        // in the same time. A start of 0 or less skips the loop and runs the list at once.
        if (engine::GameObject* go = textObject.get()) go->SetActive(true);
        if (engine::Text* text = TimerText.get()) text->SetText(CountText(counter));
        engine::Tweens::RestartById(world(), "CountDownStart");
        if (engine::AudioSource* audio = TimerAudio.get(); audio && TimerSound) audio->PlayOneShot(TimerSound);
        co_await engine::WaitSeconds(HalfCount);
        engine::Tweens::RestartById(world(), "CountDownRevert");
        co_await engine::WaitSeconds(HalfCount);
    }
    // Hidden before the list runs, so a list that shows the same text again is not undone.
    if (engine::GameObject* go = textObject.get()) go->SetActive(false);
    Events.Invoke();
}
