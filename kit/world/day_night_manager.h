#pragma once
// The day clock: an accelerated 24-hour clock (128 simulated seconds per second of game time)
// with a day counter, shown on the HUD as "08:00" and "DAY 0". At night the sun and the sky
// dim and the ambient light fades toward the night colour; the lamps come on at sunset and go
// off at sunrise, each transition firing its events once. Sleeping jumps to the next morning.
//
// Store key: "Day"  int  default 0  the day counter; written (and saved) at midnight and by Sleep
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   full exposure and ambient intensity, the clock at sunrise (logged), the stored day.
//   Update  ChangeTime.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {
class Light;
class Material;
class Text;
}  // namespace engine

namespace Corvale {

class DayNightManager : public engine::Component {
public:
    static inline engine::Ref<DayNightManager> Instance;
    static void Bind(engine::Binder<DayNightManager>& b);

    static constexpr const char* DayKey = "Day";
    static constexpr float SecondsPerDay = 86400;

    float time = 0;  // seconds since midnight
    int speed = 128;
    float sunRiseHour = 8;
    float sunSetHour = 20;
    int day = 0;
    double currenttime = 0;  // the clock as a span of seconds
    int hour = 0;
    int minutes = 0;
    float intensity = 0;
    engine::Ref<engine::Light> Sun;
    std::shared_ptr<engine::Material> skyboxMaterial;
    engine::Color ambienceColorNight{0.1f, 0.1f, 0.2f, 1};
    // What the ambient light returns to by day (white; an interior scene sets its own).
    engine::Color ambienceColorDay{1, 1, 1, 1};
    std::vector<engine::Ref<engine::Light>> lights;
    bool isDark = false;
    engine::EventList<> EventToInvokeWhenSunSet;
    engine::EventList<> EventToInvokeWhenSunRise;
    engine::Ref<engine::Text> timetext;
    engine::Ref<engine::Text> daytext;
    engine::Ref<engine::GameObject> SunTransform;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ChangeTime();
    void Sleep();
    bool IsNight() const;

    // A clock that follows a timetable ("HH:MM" texts; a text that is no time changes nothing).
    // SetClock puts the hands on a time of the same day. AdvanceClockTo moves them forward to
    // the time, counting a new day when that means passing midnight. RunClockTo runs the clock
    // forward to the time over that many seconds of game time and then holds it there, so a
    // timetable's clock never runs past its next mark; a time already passed (less than 12 hours
    // back) holds the clock where it is. Either of the first two ends a hold.
    void SetClock(const std::string& hhmm);
    void AdvanceClockTo(const std::string& hhmm);
    void RunClockTo(const std::string& hhmm, float seconds);
    bool ClockHeld() const { return holding_; }
    // "07:15" as seconds since midnight; none for anything else.
    static std::optional<float> ParseClock(const std::string& hhmm);

private:
    void ShowDay();
    void SaveDay();
    void ShowTime();
    bool holding_ = false;
    bool clockSet_ = false;  // by a timetable, before or after Start
    float holdAt_ = 0;   // the time held at, to the second (steps of a float add up short)
    float toRun_ = 0;    // simulated seconds left before the hold
    float runRate_ = 0;  // simulated seconds per game second while running to it
};

}  // namespace Corvale
