/*
 * Checks the small helpers around the ads package: version comparison, event name filtering, the
 * banner and native slot switches, and the singleton lookup. The slot tests run without ad
 * networks, so a request is counted through the failure it logs, and hide calls through the hooks
 * that AdsWorld records in order. Components under test get their fields first and are then
 * activated, since enabling them is what applies the settings. Disabling the object applies the
 * opposite ones.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ads/analytics/tarn_analytics.h"
#include "ads/helpers/banner_helpers.h"
#include "ads/helpers/singleton.h"
#include "tests/ads/ads_world.h"

namespace {

using adstest::AdsWorld;
using engine::LogLevel;
using engine::Vector2;

// Components compare as numbers from left to right, so 1.10 beats 1.9 although it sorts lower as
// text. A missing component ranks below a present 0: 1.3.0 is higher than 1.3, and 1.2 is lower
// than 1.2.0.
TEST(VersionCompare, ComponentByComponentWithMissingOnesLowest) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (const Case& c : {Case{"1.4", "1.3.9", 1}, Case{"1.3", "1.3", 0}, Case{"1.3.0", "1.3", 1}, Case{"1.2", "1.2.0", -1},
                          Case{"1.10", "1.9", 1}, Case{"2.0.0.1", "2.0.0.0", 1}, Case{"0.9", "1.0", -1}}) {
        const int r = VersionChecker::CompareVersions(c.a, c.b);
        // Reduces the result to 1, 0 or -1, because only its sign is promised: for r = 5 this
        // gives 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Two to four components of plain digits are accepted. One or five components, an empty
    // component, a letter, a sign or a trailing space all throw instead of being read in part.
    for (const char* bad : {"1", "1.2.3.4.5", "1.x", "", "1..2", "v1.2", "1.2 ", "-1.2"})
        EXPECT_THROW(VersionChecker::CompareVersions(bad, "1.0"), std::invalid_argument) << bad;
}

class VersionCheck : public AdsWorld {};

TEST_F(VersionCheck, SetsTheFlagFromTheInstalledVersionAndKeepsItOnBadText) {
    MakePackage();
    // AdsWorld installs version 1.5, so 1.6 counts as an update.
    EXPECT_TRUE(version->CheckVersion("1.6"));
    EXPECT_TRUE(version->UpdateAvailable);
    EXPECT_FALSE(version->CheckVersion("soon"));
    // The flag still holds the result for 1.6. A false return therefore does not mean that the
    // flag is false: text that cannot be compared leaves the last good result in place.
    EXPECT_TRUE(version->UpdateAvailable);
    EXPECT_TRUE(log.ContainsSubstring("'soon' is not a version number"));
    engine::Platform::Of(w).app.version = "beta";  // a bad installed text fails the same way
    EXPECT_FALSE(version->CheckVersion("1.0"));
    EXPECT_TRUE(version->UpdateAvailable);
}

// Leading characters are dropped up to the first letter, so ". 9 Lives" becomes "Lives". After
// that a space becomes one underscore, while a run of other unsupported bytes shares one: "a--b
// c" gives "a_b__c", and the two bytes of the accented letter in the next case give a single
// underscore. Names are cut at 40 characters, and an empty name stays empty.
TEST(AnalyticsNames, FilterNormalisesEventNames) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"In Gameplay", "In_Gameplay"}, Case{"3rd Level!", "rd_Level_"}, Case{". 9 Lives", "Lives"},
                          Case{std::string(50, 'a'), std::string(40, 'a')}, Case{"", ""}, Case{"a--b  c", "a_b__c"},
                          Case{"caf\xc3\xa9 au lait", "caf__au_lait"}, Case{"Inter_Failed", "Inter_Failed"}})
        EXPECT_EQ(TarnAnalytics::Filter(c.in), c.out) << c.in;
}

class Analytics : public AdsWorld {};

TEST_F(Analytics, EachStartCountsASessionAndEventsAreKeptNormalised) {
    // Starts from 4 to show that the stored count is raised, not reset. The component counts the
    // session when it starts, which needs the step below.
    store().SetInt("Session", 4);
    auto* a = Make<TarnAnalytics>("Analytics");
    Activate();
    w.Step();
    EXPECT_EQ(store().GetInt("Session"), 5);
    a->LogEvent("In MainMenu");
    EXPECT_EQ(a->names, (std::vector<std::string>{"In_MainMenu"}));
}

class BannerSlot : public AdsWorld {};

// Enabling the controller hides the banners of all three networks and asks for a native ad.
// Disabling it reverses both switches, hides the two native kinds and asks for the banner again.
TEST_F(BannerSlot, AScreenWithANativeControllerSwapsTheBannerForAMediumRectangle) {
    MakePackage();
    auto* screen = Make<NativeAdsController>("Screen");
    Activate();
    EXPECT_FALSE(natives->CanShowBanner);
    EXPECT_TRUE(natives->CanShowNative);
    EXPECT_EQ(Asked("ShowNativeAd"), 1);
    EXPECT_EQ(ads->NativePosition, AdsManager::NativeBannerPosition::CenterLeft);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide AdMob banner", "hide MAX banner", "hide LevelPlay banner"}));
    // Clears the record so that the second list holds only what the disable causes.
    calls.clear();
    screen->gameObject().SetActive(false);
    EXPECT_TRUE(natives->CanShowBanner);
    EXPECT_FALSE(natives->CanShowNative);
    EXPECT_EQ(Asked("ShowBanner"), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide AdMob native", "hide MAX native"}));
}

TEST_F(BannerSlot, PositionAndTypeChangesFollowTheScreenAndNeedAnOrchestrator) {
    // This one is activated before MakePackage, while there is no orchestrator to receive the
    // position.
    auto* lonely = Make<ChangeBannerPosition>("NoAds");
    lonely->OnEnablePosition = AdsManager::BannerPosition::Bottom;
    Activate();  // no orchestrator: nothing happens, nothing fails
    MakePackage();
    auto* pos = Make<ChangeBannerPosition>("Shop");
    pos->OnEnablePosition = AdsManager::BannerPosition::BottomRight;
    pos->OnDisablePosition = AdsManager::BannerPosition::Top;
    // Added after the position component, and its disable change also comes last. The position
    // change to Top therefore still meets a SmallBanner and leads to a request.
    auto* type = pos->gameObject().AddComponent<ChangeBannerType>();
    type->OnEnableType = AdsManager::BannerType::SmallBanner;
    type->OnDisableType = AdsManager::BannerType::None;
    Activate();
    EXPECT_EQ(ads->Position, AdsManager::BannerPosition::BottomRight);
    EXPECT_EQ(ads->Banner, AdsManager::BannerType::SmallBanner);
    pos->gameObject().SetActive(false);
    EXPECT_EQ(ads->Position, AdsManager::BannerPosition::Top);
    EXPECT_EQ(ads->Banner, AdsManager::BannerType::None);
    // Four changes are made, two on enable and two on disable, and the first three reach
    // ShowBanner.
    EXPECT_EQ(Asked("ShowBanner"), 3);  // the last change sets None: no banner is walked for
}

TEST_F(BannerSlot, ElementsArePinnedToTheSlotsCorner) {
    using T = AdsManager::BannerType;
    using P = AdsManager::BannerPosition;
    using N = AdsManager::NativeBannerPosition;
    MakePackage();
    struct Case {
        T type;
        P pos;
        Vector2 min, max, pivot;
    };
    // A small banner sits at one point, so both anchors and the pivot are equal: BottomRight gives
    // (1, 0) three times. A large banner spans the width, so only top or bottom counts:
    // BottomRight gives anchors from (0, 0) to (1, 0) with the pivot at (0.5, 0).
    for (const Case& c : {Case{T::SmallBanner, P::BottomRight, {1, 0}, {1, 0}, {1, 0}},
                          Case{T::SmallBanner, P::Top, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
                          Case{T::LargeBanner, P::TopLeft, {0, 1}, {1, 1}, {0.5f, 1}},
                          Case{T::LargeBanner, P::BottomRight, {0, 0}, {1, 0}, {0.5f, 0}}}) {
        ads->Banner = c.type;
        ads->Position = c.pos;
        auto* s = Make<BannerPositionState>("Panel");
        // The rect has to be assigned, and the orchestrator's type and position set, before
        // Activate, because placement happens on enabling.
        s->rect = s->gameObject().AddComponent<engine::RectTransform>();
        Activate();
        EXPECT_EQ(s->rect->anchorMin, c.min) << static_cast<int>(c.pos);
        EXPECT_EQ(s->rect->anchorMax, c.max) << static_cast<int>(c.pos);
        EXPECT_EQ(s->rect->pivot, c.pivot) << static_cast<int>(c.pos);
    }
    ads->Banner = T::None;  // nothing moves
    auto* still = Make<BannerPositionState>("Still");
    still->rect = still->gameObject().AddComponent<engine::RectTransform>();
    Activate();
    // Both halves at 0.5 are the anchor the rect started with.
    EXPECT_EQ(still->rect->anchorMin, Vector2(0.5f, 0.5f));

    // Native slots have no wide form, so one point serves for both anchors and the pivot, for
    // example (0, 0.5) for CenterLeft.
    for (auto [n, at] : {std::pair{N::CenterRight, Vector2{1, 0.5f}}, std::pair{N::CenterLeft, Vector2{0, 0.5f}},
                         std::pair{N::Center, Vector2{0.5f, 0.5f}}, std::pair{N::BottomLeft, Vector2{0, 0}}}) {
        ads->NativePosition = n;
        auto* s = Make<NativeBannerPositionState>("Card");
        s->rect = s->gameObject().AddComponent<engine::RectTransform>();
        Activate();
        EXPECT_EQ(s->rect->anchorMin, at);
        EXPECT_EQ(s->rect->anchorMax, at);
        EXPECT_EQ(s->rect->pivot, at);
    }
}

class Opener : public Singleton<Opener> {};

class SingletonLookup : public AdsWorld {};

// The first lookup makes an object named after the class with a leading tilde. The single log line
// shows that the second lookup found it and made nothing.
TEST_F(SingletonLookup, MadeWhenMissingAndSurvivesSceneChanges) {
    Opener* o = Opener::Instance();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->gameObject().name(), "~Opener");
    EXPECT_EQ(Opener::Instance(), o);
    EXPECT_EQ(log.CountContaining("[Singleton]"), 1);
    w.UnloadSceneObjects();
    EXPECT_EQ(Opener::Instance(), o);
}

// The lookup finds both objects, reports the clash and keeps the first. The second lookup returns
// the kept one without searching again, so the error count stays at 1.
TEST_F(SingletonLookup, TwoInTheSceneLogOneErrorAndTheFirstIsUsed) {
    auto* first = Make<Opener>("A");
    Make<Opener>("B");
    Activate();
    EXPECT_EQ(Opener::Instance(), first);
    EXPECT_EQ(Opener::Instance(), first);
    EXPECT_EQ(log.CountContaining("there should never be more than 1 singleton"), 1);
}

TEST_F(SingletonLookup, OnceDestroyedItAnswersNullAndIsNotRemade) {
    Opener* o = Opener::Instance();
    w.Destroy(&o->gameObject());
    // Destruction takes effect with the frame, so the lookup is tried after a step. From then on
    // it returns null with a warning, which keeps late callers from bringing the object back.
    w.Step();
    EXPECT_EQ(Opener::Instance(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[Singleton] Instance 'Opener' already destroyed on application quit. "
                                           "Won't create again - returning null."));
    EXPECT_EQ(w.Find("~Opener"), nullptr);
}

}  // namespace
