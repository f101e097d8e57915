/*
 * Keeps the game's clock and day counter and turns the time of day into sun brightness, sky
 * exposure, ambient light, lamps and HUD text. Update calls ChangeTime, which moves time on at the
 * free speed or, while holding_ is set, at runRate_ until toRun_ is used up, and then derives the
 * lighting from the result. SetClock, AdvanceClockTo and Sleep write time directly and end a hold,
 * while RunClockTo fills in the hold fields and leaves the moving to ChangeTime. isDark remembers
 * the last crossing handled, so lamps and events switch once per sunset or sunrise.
 */
#include "kit/world/day_night_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

// Fields without a line here, such as day, isDark and the hold, do not travel when a template is
// copied; a copy starts them from their defaults.
void DayNightManager::Bind(engine::Binder<DayNightManager>& b) {
    b.Field("time", &DayNightManager::time);
    b.Field("speed", &DayNightManager::speed);
    b.Field("sunRiseHour", &DayNightManager::sunRiseHour, 0.0f, 24.0f);
    b.Field("sunSetHour", &DayNightManager::sunSetHour, 0.0f, 24.0f);
    b.Field("Sun", &DayNightManager::Sun);
    b.Field("skyboxMaterial", &DayNightManager::skyboxMaterial);
    b.Field("ambienceColorNight", &DayNightManager::ambienceColorNight);
    b.Field("ambienceColorDay", &DayNightManager::ambienceColorDay);
    b.Field("lights", &DayNightManager::lights);
    b.Field("EventToInvokeWhenSunSet", &DayNightManager::EventToInvokeWhenSunSet);
    b.Field("EventToInvokeWhenSunRise", &DayNightManager::EventToInvokeWhenSunRise);
    b.Field("timetext", &DayNightManager::timetext);
    b.Field("daytext", &DayNightManager::daytext);
    b.Field("SunTransform", &DayNightManager::SunTransform);
    b.Method("Sleep", &DayNightManager::Sleep);
}

void DayNightManager::Awake() { engine::ClaimSingleton(Instance, this); }

// With sunRiseHour at 8 the clock starts at 8 / 24 * 86400 = 28800. The time text is left to the
// first ChangeTime.
void DayNightManager::Start() {
    if (engine::Material* sky = skyboxMaterial.get()) sky->SetFloat("_Exposure", 1);
    engine::RenderSettings::Of(world()).ambientIntensity = 1;
    // A timetable may have set the clock already (its first frame came first); it stands.
    if (!clockSet_) time = sunRiseHour / 24 * SecondsPerDay;
    engine::Log::Info(std::to_string(time));
    day = engine::StoreOf(world()).GetInt(DayKey, 0);
    ShowDay();
}

void DayNightManager::Update() { ChangeTime(); }

void DayNightManager::ShowDay() {
    if (engine::Text* t = daytext.get()) t->SetText("DAY " + std::to_string(day));
}

void DayNightManager::SaveDay() {
    engine::Store& store = engine::StoreOf(world());
    store.SetInt(DayKey, day);
    store.Save();
}

// Both comparisons are strict, so the exact seconds of sunrise and sunset count as day: with hours
// 8 and 20, both 28800 and 72000 are day. This works only while sunrise is the earlier of the two
// hours.
bool DayNightManager::IsNight() const { return time < sunRiseHour * 3600 || time > sunSetHour * 3600; }

namespace {
// Covers 2% of the remaining gap per call, so a fade from 1 to 0 passes 0.98, then 0.9604.
// ChangeTime calls it once a frame, so the fade is paced by frames and not by seconds.
float Toward(float from, float to) { return from + (to - from) * 0.02f; }
engine::Color Toward(engine::Color from, engine::Color to) {
    return {Toward(from.r, to.r), Toward(from.g, to.g), Toward(from.b, to.b), Toward(from.a, to.a)};
}
// A box in the player's hands is kept: it is the only handle by which it can be thrown again,
// and a player left carrying a box nothing can throw could pick up nothing else.
void ForgetAimedItem() {
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get(); player && !player->isHoldingBox)
        player->InteractableObject = nullptr;
}
}  // namespace

void DayNightManager::ChangeTime() {
    const float dt = engine::Time::deltaTime();
    if (holding_) {
        // The minimum keeps the last step from passing the mark. Once toRun_ is 0 the step is 0 as
        // well, and the clock stands still.
        const float step = std::min(toRun_, dt * runRate_);
        time += step;
        toRun_ -= step;
        // Lands exactly on the mark. If this same step crossed midnight, time is still above 86400
        // and a day is added for the wrap below to take off: 23:50 to 00:10 in one step gives
        // 87000, so 600 becomes 87000 and then 600 again. Requiring step > 0 lets a hold with
        // nothing to run stay at its present time instead of jumping to holdAt_.
        if (toRun_ <= 0 && step > 0) time = holdAt_ < time - SecondsPerDay / 2 ? holdAt_ + SecondsPerDay : holdAt_;
    } else {
        time += dt * static_cast<float>(speed);
    }
    if (time > SecondsPerDay) {
        day += 1;
        // A run keeps the seconds beyond midnight because toRun_ has already been reduced by them;
        // the free clock restarts at 0.
        time = holding_ ? time - SecondsPerDay : 0;
        ShowDay();
        SaveDay();
    }
    ShowTime();

    // Goes from 1 at noon to 2 at midnight, so the sun peaks at 0.8. At 08:00 it is 1 + 14400 /
    // 43200, about 1.33, for a sun of about 0.47; from 21:36 to 02:24 the sun is at 0.
    intensity = 1 + std::fabs(SecondsPerDay / 2 - time) / (SecondsPerDay / 2);
    // The formula goes below 0 toward midnight; a light cannot be darker than off.
    const float sunLevel = std::max(0.0f, 1.8f - intensity);
    if (engine::Light* sun = Sun.get()) sun->intensity = sunLevel;

    // The turning follows game time and not the clock, so the sky keeps moving during a hold.
    if (engine::Material* sky = engine::RenderSettings::Of(world()).skybox.get())
        sky->SetFloat("_Rotation", sky->GetFloat("_Rotation") + dt * 0.5f);

    engine::RenderSettings& lighting = engine::RenderSettings::Of(world());
    engine::Material* exposureSky = skyboxMaterial.get();
    if (IsNight()) {
        if (exposureSky) exposureSky->SetFloat("_Exposure", Toward(exposureSky->GetFloat("_Exposure"), sunLevel));
        lighting.ambientLight = Toward(lighting.ambientLight, ambienceColorNight);
        if (!isDark) {
            for (const auto& lamp : lights)
                if (engine::Light* l = lamp.get()) l->SetEnabled(true);
            isDark = true;
            EventToInvokeWhenSunSet.Invoke();
        }
    } else {
        if (exposureSky) exposureSky->SetFloat("_Exposure", Toward(exposureSky->GetFloat("_Exposure"), 1.0f));
        lighting.ambientLight = Toward(lighting.ambientLight, ambienceColorDay);
        // Also reached on the frame after a Sleep at night, because Sleep moves time but leaves
        // isDark set.
        if (isDark) {
            for (const auto& lamp : lights)
                if (engine::Light* l = lamp.get()) l->SetEnabled(false);
            isDark = false;
            EventToInvokeWhenSunRise.Invoke();
            ForgetAimedItem();
        }
    }
}

void DayNightManager::ShowTime() {
    currenttime = time;
    // Fractions are dropped, so the text never runs ahead of the clock: 28925.6 gives hour 8 and
    // minute 482 % 60 = 2, shown as "08:02". A time of exactly 86400 shows as "00:00".
    const auto whole = static_cast<long long>(currenttime);
    hour = static_cast<int>(whole / 3600 % 24);
    minutes = static_cast<int>(whole / 60 % 60);
    if (engine::Text* t = timetext.get()) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "%02d:%02d", hour, minutes);
        t->SetText(shown);
    }
}

std::optional<float> DayNightManager::ParseClock(const std::string& hhmm) {
    int h = 0, m = 0;
    char rest = 0;
    // The %c must find nothing: "07:15" fills two values and passes, while "07:15x" fills three
    // and is refused. The shortest text accepted has four characters, as in "7:15".
    if (hhmm.size() < 4 || std::sscanf(hhmm.c_str(), "%d:%d%c", &h, &m, &rest) != 2) return std::nullopt;
    if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
    return static_cast<float>(h * 3600 + m * 60);
}

void DayNightManager::SetClock(const std::string& hhmm) {
    std::optional<float> at = ParseClock(hhmm);
    if (!at) return;
    time = *at;
    holding_ = false;
    clockSet_ = true;
    ShowTime();
}

void DayNightManager::AdvanceClockTo(const std::string& hhmm) {
    std::optional<float> at = ParseClock(hhmm);
    if (!at) return;
    // An earlier time can only lie beyond midnight: from 23:30 (84600) to 00:15 (900) counts a
    // day. The same time again counts none.
    if (*at < time) {
        day += 1;
        ShowDay();
        SaveDay();
    }
    time = *at;
    holding_ = false;
    clockSet_ = true;
    ShowTime();
}

void DayNightManager::RunClockTo(const std::string& hhmm, float seconds) {
    std::optional<float> at = ParseClock(hhmm);
    if (!at) return;
    float ahead = *at - time;
    // A mark after midnight gives a negative distance, so from 23:50 to 00:10 it is 600 - 85800 +
    // 86400 = 1200. From 08:10 back to 08:00 it is 85800, over half a day, which the next line
    // takes as already passed.
    if (ahead < 0) ahead += SecondsPerDay;
    if (ahead > SecondsPerDay / 2) ahead = 0;  // already passed: hold here
    holding_ = true;
    holdAt_ = *at;
    toRun_ = ahead;
    runRate_ = seconds > 0 ? ahead / seconds : 1e9f;  // no time given: there by the next frame
}

void DayNightManager::Sleep() {
    day += 1;
    SaveDay();
    time = sunRiseHour * 3600;
    holding_ = false;
    ShowDay();
    // Needed here as well as at sunrise: after a Sleep by day isDark is false, so ChangeTime sees
    // no sunrise to do it.
    ForgetAimedItem();
}

}  // namespace Corvale
