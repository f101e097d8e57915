#include "game/others/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

void Timer::Bind(engine::Binder<Timer>& b) {
    b.Field("TotalTime", &Timer::TotalTime);
    b.Field("timeRemaining", &Timer::timeRemaining);
    b.Field("timerIsRunning", &Timer::timerIsRunning);
    b.Field("timeText", &Timer::timeText);
    b.Field("OnTimerEndEvents", &Timer::OnTimerEndEvents);
    b.Method("StartTimer", &Timer::StartTimer);
}

void Timer::StartTimer(bool state) {
    timerIsRunning = state;
    timeRemaining = TotalTime;
}

void Timer::Update() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= world().time().deltaTime;
        // Hidden for most of the countdown, shown for the last seconds; decided once a frame
        // so the display is not switched off and on again every frame.
        bool show = timeRemaining <= ShowBelowSeconds;
        ShowDisplay(show);
        if (engine::Text* text = timeText.get(); show && text) text->SetText(FormatTime(timeRemaining));
        return;
    }
    engine::Log::Info("Time has run out!");
    timeRemaining = TotalTime;
    OnTimerEndEvents.Invoke();
}

void Timer::ShowDisplay(bool show) {
    engine::Text* text = timeText.get();
    if (!text) return;
    engine::Transform* parent = text->transform().parent();
    engine::GameObject& display = parent ? parent->gameObject() : text->gameObject();
    if (display.activeSelf() != show) display.SetActive(show);
}

std::string Timer::FormatTime(float secondsLeft) {
    // One long frame can carry the countdown well past zero; the display stops at 00:00.
    float t = std::max(secondsLeft + 1, 0.0f);
    float minutes = std::floor(t / 60);
    float seconds = std::floor(std::fmod(t, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02.0f:%02.0f", static_cast<double>(minutes), static_cast<double>(seconds));
    return buf;
}
