// The day clock with its lamps and sleeping, the weather's draws and the scrolling water.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "kit/world/day_night_manager.h"
#include "kit/world/weather_manager.h"
#include "player_world.h"

namespace kittest {
namespace {

// Runs the day clock on a player world, with two text labels, a sun, a sky material and two lamps
// to observe. Tests prepare stored values or the clock first, call Start, then write the time
// directly and step frames, reading the outcome from labels, lights, the store and the two event
// counters.
class DayClockTest : public PlayerWorld {
protected:
    void SetUp() override {
        BuildPlayer();
        clock = Make<Corvale::DayNightManager>("Clock");
        clock->timetext = Make<engine::Text>("Time", &clock->transform());
        clock->daytext = Make<engine::Text>("DayLabel", &clock->transform());
        clock->Sun = Make<engine::Light>("Sun");
        clock->skyboxMaterial = std::make_shared<engine::Material>("Sky", "Skybox");
        for (int i = 0; i < 2; ++i) {
            clock->lights.emplace_back(Make<engine::Light>("Lamp"));
            // Lamps begin dark, so a lit lamp can only come from the clock.
            clock->lights.back()->SetEnabled(false);
        }
        clock->EventToInvokeWhenSunSet.AddListener([this] { ++sunsets; });
        clock->EventToInvokeWhenSunRise.AddListener([this] { ++sunrises; });
    }
    // Activation alone is not enough: the frame after it lets the clock start and fill its labels.
    // Anything the clock reads at its start must be set before this call.
    void Start() {
        Activate();
        w.Step();
    }
    std::string Time() const { return clock->timetext->text; }
    std::string Day() const { return clock->daytext->text; }
    // Not the opposite of LampsOff: with just one lamp lit both return false, so a half-switched
    // pair fails either check.
    bool LampsOn() const { return clock->lights[0]->enabled() && clock->lights[1]->enabled(); }
    bool LampsOff() const { return !clock->lights[0]->enabled() && !clock->lights[1]->enabled(); }

    Corvale::DayNightManager* clock = nullptr;
    int sunsets = 0;
    int sunrises = 0;
};

TEST_F(DayClockTest, ANewGameStartsAtEightOnDayZero) {
    Start();
    EXPECT_EQ(Day(), "DAY 0");
    EXPECT_EQ(Time(), "08:00");
    // 28800 is eight o'clock in seconds, 8 * 3600.
    EXPECT_TRUE(log.Contains("28800.000000"));
    EXPECT_TRUE(LampsOff());
    EXPECT_EQ(clock->skyboxMaterial->GetFloat("_Exposure"), 1);
    // 128 simulated seconds per second: one minute of play is two hours and eight minutes.
    w.RunFor(60.0);
    EXPECT_EQ(Time(), "10:08");
}

// A timetable sets, advances and runs the clock; a clock set before its first frame keeps that
// time, and a held clock neither runs past its mark nor starts a new day.
TEST_F(DayClockTest, ATimetableSetsRunsAndHoldsTheClock) {
    clock->SetClock("21:30");  // before the clock's own first frame
    clock->RunClockTo("23:30", 60);
    Start();
    EXPECT_EQ(Time(), "21:30");
    // Two hours spread over 60 seconds is 120 simulated seconds per second, so 30 seconds add
    // exactly one hour. The usual rate of 128 would already show 22:34.
    w.RunFor(30);
    EXPECT_EQ(Time(), "22:30");
    // Far beyond the mark: at the usual rate 600 seconds would add over 21 hours and change the
    // day.
    w.RunFor(600);
    EXPECT_EQ(Time(), "23:30");
    EXPECT_EQ(Day(), "DAY 0");
    EXPECT_TRUE(clock->ClockHeld());

    clock->RunClockTo("23:00", 10);  // already passed: held where it is
    w.RunFor(20);
    EXPECT_EQ(Time(), "23:30");
    clock->RunClockTo("00:30", 10);  // over midnight: the next day
    w.RunFor(20);
    EXPECT_EQ(Time(), "00:30");
    EXPECT_EQ(Day(), "DAY 1");
    clock->AdvanceClockTo("00:10");  // earlier on the clock: a day later
    // No frame runs between the call and this check, so advancing must refresh the day label
    // itself. It also ends the hold.
    EXPECT_EQ(Day(), "DAY 2");
    EXPECT_FALSE(clock->ClockHeld());
    clock->SetClock("7 o'clock");  // no time: nothing changes
    EXPECT_EQ(Time(), "00:10");
    EXPECT_FALSE(Corvale::DayNightManager::ParseClock("24:00"));
    EXPECT_EQ(Corvale::DayNightManager::ParseClock("07:15"), 7 * 3600.0f + 15 * 60);
}

TEST_F(DayClockTest, TheStoredDayIsReadAtStart) {
    store().SetInt("Day", 5);
    Start();
    EXPECT_EQ(Day(), "DAY 5");
}

TEST_F(DayClockTest, LampsComeOnAtSunsetOnceAndTheSunDimsTowardMidnight) {
    Start();
    clock->time = 12 * 3600;
    w.Step();
    EXPECT_NEAR(clock->Sun->intensity, 0.8f, 0.01f);

    clock->time = 20 * 3600 - 64;  // half a second before sunset
    // 0.4 seconds is 51.2 simulated seconds, still 12.8 short of sunset; the next 0.3 seconds
    // carry the clock 25.6 past it.
    w.RunFor(0.4);
    EXPECT_TRUE(LampsOff());
    w.RunFor(0.3);
    EXPECT_TRUE(LampsOn());
    EXPECT_TRUE(clock->isDark);
    // Further frames in the dark must not raise the sunset event again.
    w.RunFor(2.0);
    EXPECT_EQ(sunsets, 1);
    EXPECT_LT(clock->skyboxMaterial->GetFloat("_Exposure"), 1);

    clock->time = 23.9f * 3600;
    w.Step();
    EXPECT_GE(clock->Sun->intensity, 0);
    EXPECT_LT(clock->Sun->intensity, 0.05f);
}

TEST_F(DayClockTest, PassingMidnightShowsTheNextDayFromZero) {
    Start();
    // One second before midnight, so a single frame longer than 1/128 second crosses it.
    clock->time = 86399;
    w.Step();
    EXPECT_EQ(Day(), "DAY 1");
    EXPECT_EQ(Time(), "00:00");
    EXPECT_EQ(store().GetInt("Day"), 1);
}

TEST_F(DayClockTest, SleepingAtElevenOnDayThreeWakesOnDayFourAtEight) {
    store().SetInt("Day", 3);
    Start();
    clock->time = 23 * 3600;
    w.Step();
    ASSERT_TRUE(LampsOn());
    player->InteractableObject = MakeItem("Pillow", Corvale::ItemType::Bed);

    // Sleeping changes the day, the time, the stored day and the aimed item at once, but leaves
    // lamps and the sunrise event to the next frame.
    clock->Sleep();
    EXPECT_EQ(Day(), "DAY 4");
    EXPECT_EQ(clock->time, 8 * 3600);
    EXPECT_EQ(store().GetInt("Day"), 4);
    EXPECT_FALSE(player->InteractableObject);
    EXPECT_TRUE(LampsOn());  // the next frame turns them off
    EXPECT_EQ(sunrises, 0);
    w.Step();
    EXPECT_EQ(Time(), "08:00");
    EXPECT_TRUE(LampsOff());
    EXPECT_EQ(sunrises, 1);
}

TEST_F(DayClockTest, SunriseForgetsTheAimedItemButNotACarriedBox) {
    Start();
    clock->time = 23 * 3600;
    w.Step();
    ASSERT_TRUE(clock->isDark);
    Corvale::ItemScript* box = MakeItem("Trash", Corvale::ItemType::Box);
    player->InteractableObject = box;
    player->isHoldingBox = true;
    clock->time = 8 * 3600 - 1;
    // 0.1 seconds is 12.8 simulated seconds, enough to cross eight o'clock from one second before
    // it.
    w.RunFor(0.1);
    ASSERT_EQ(sunrises, 1);
    EXPECT_EQ(player->InteractableObject.get(), box) << "the box could never be thrown again";

    // Back to night first, so that a second sunrise can happen, this time with no box carried.
    clock->time = 23 * 3600;
    w.Step();
    player->isHoldingBox = false;
    player->InteractableObject = MakeItem("Pillow", Corvale::ItemType::Bed);
    clock->time = 8 * 3600 - 1;
    w.RunFor(0.1);
    ASSERT_EQ(sunrises, 2);
    EXPECT_FALSE(player->InteractableObject);
}

TEST_F(DayClockTest, TheClockStopsWhilePaused) {
    Start();
    w.SetTimeScale(0);
    // Unpaused, five seconds would add 640 simulated seconds and show 08:10.
    w.RunFor(5.0);
    EXPECT_EQ(Time(), "08:00");
}

class WeatherTest : public KitWorld {
protected:
    // The rain of `changes` weather changes, one every interval, from a generator seeded `seed`.
    std::vector<bool> Rain(uint64_t seed, int changes) {
        // Seeded before the manager exists, so that its very first draw already belongs to the
        // sequence.
        engine::Random::InitState(seed);
        auto* weather = Make<Corvale::WeatherManager>("Weather");
        weather->weatherChangeInterval = 1;
        auto* rain = Make<engine::ParticleSystem>("Rain");
        weather->rainParticleSystem = rain;
        std::vector<bool> out;
        Activate();
        w.Step();
        // The state after the first frame counts as the first change, so the loop starts at 1 and
        // the result has `changes` entries.
        out.push_back(rain->isPlaying());
        for (int i = 1; i < changes; ++i) {
            // Four frames of 0.25 add up to exactly one interval, without rounding drift.
            w.RunFor(1.0, 0.25f);
            out.push_back(rain->isPlaying());
        }
        // Both objects go before a second run in the same world; a leftover manager would take
        // draws from the shared generator and spoil the comparison.
        w.Destroy(&weather->gameObject());
        w.Destroy(&rain->gameObject());
        w.Step();
        return out;
    }
};

TEST_F(WeatherTest, RainIsDrawnOneTimeInFiveFromTheSeededGenerator) {
    const std::vector<bool> first = Rain(11, 500);
    EXPECT_EQ(first, Rain(11, 500));
    const auto rainy = std::count(first.begin(), first.end(), true);
    // 500 draws at one in five give 100 on average with a deviation of about 9, so the bounds lie
    // over three deviations away.
    EXPECT_GT(rainy, 70);
    EXPECT_LT(rainy, 130);
    // Independent draws: rain follows rain about as often as it follows dry weather.
    int afterRain = 0, rainAfterRain = 0;
    for (size_t i = 1; i < first.size(); ++i)
        if (first[i - 1]) {
            ++afterRain;
            rainAfterRain += first[i];
        }
    EXPECT_NEAR(static_cast<double>(rainAfterRain) / afterRain, 0.2, 0.12);
}

TEST_F(WeatherTest, WaterScrollsItsTextureSideways) {
    auto* water = Make<engine::MeshRenderer>("Sea");
    auto* script = water->gameObject().AddComponent<Corvale::WaterScript>();
    Activate();
    w.RunFor(2.0, 0.25f);
    // About half a texture per second. One 0.25 second frame moves it 0.125, so the tolerance
    // allows for one frame more or less.
    EXPECT_NEAR(script->offset.x, 1.0f, 0.13f);
    EXPECT_EQ(water->material()->GetTextureOffset("_MainTex").x, script->offset.x);
    EXPECT_EQ(script->offset.y, 0);
}

}  // namespace
}  // namespace kittest
