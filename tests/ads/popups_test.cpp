/*
 * Drives the rating, update, offline and message dialogs through a simulated world and checks what
 * the player sees and what each button causes. The fixture swaps in an in-memory store and a
 * recording URL opener, then Start builds an object with the version checker and the popup view.
 * Store values that decide which dialog is due are therefore written before Start. RunFor carries
 * the clock to just before and just after a deadline, the open dialog is answered by button index,
 * and the effects are read after a further step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "ads/consent/version_checker.h"
#include "ads/popups/native_dialog_plugin.h"
#include "ads/popups/popup_view.h"
#include "ads/register_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/reachability.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"

namespace {

// Ends in the identifier the fixture gives the platform. The tests compare the whole link, so the
// two must change together.
const std::string kStorePage = "https://play.google.com/store/apps/details?id=com.quillo.traytablesup";

class PopupTest : public ::testing::Test {
protected:
    PopupTest() {
        RegisterAdsTypes();
        engine::SetStore(w, engine::MakeMemoryStore());
        auto& platform = engine::Platform::Of(w);
        platform.app.identifier = "com.quillo.traytablesup";
        // The raw pointer is taken before the move, because the platform owns the opener from then
        // on and the tests still need to read its list.
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        opened = opener.get();
        platform.urlOpener = std::move(opener);
    }
    // The package object as the game makes it: the version checker and the popup view.
    void Start(bool updateAvailable = false, bool force = false) {
        // The object stays inactive while it is put together, so both components exist and the
        // update flags are set before anything is activated.
        auto* go = w.CreateGameObject("QuilloAds");
        go->SetActive(false);
        checker = go->AddComponent<VersionChecker>();
        checker->UpdateAvailable = updateAvailable;
        checker->ForceUpdate = force;
        view = go->AddComponent<PopupView>();
        go->SetActive(true);
        w.Step();
    }
    NativeDialogPlugin& dialogs() { return NativeDialogPlugin::Of(w); }
    // back() on an empty list is undefined behaviour, so callers first assert that a dialog is
    // open.
    const NativeDialogPlugin::Dialog& Top() { return dialogs().open().back(); }

    engine::World w;
    engine::LogCapture log;
    engine::RecordingUrlOpener* opened = nullptr;
    // Both are borrowed from the object the latest Start built. They dangle once it is destroyed,
    // until Start is called again.
    VersionChecker* checker = nullptr;
    PopupView* view = nullptr;
};

// A missing RateFirstTime marks the first run: ten seconds pass without a dialog and leave the
// value 1 behind. The second Start finds that 1 and asks after four seconds, so nothing is open at
// 3.9 and one dialog is at 3.9 + 0.2 = 4.1.
TEST_F(PopupTest, FirstRunNeverAsksForARatingLaterRunsDoAfterFourSeconds) {
    Start();
    w.RunFor(10);
    EXPECT_TRUE(dialogs().open().empty());
    EXPECT_EQ(engine::StoreOf(w).GetInt("RateFirstTime"), 1);

    // The next run of the app, with the same store.
    w.Destroy(&view->gameObject());
    w.Step();
    // The Instance members are static and outlive the destroyed object. Clearing them gives the
    // second Start the clean state a new process would have.
    PopupView::Instance = {};
    VersionChecker::Instance = {};
    Start();
    w.RunFor(3.9);
    EXPECT_TRUE(dialogs().open().empty());
    w.RunFor(0.2);
    ASSERT_EQ(dialogs().open().size(), 1u);
    EXPECT_EQ(Top().title, "Help Make Our Game More Fun!");
    EXPECT_EQ(Top().buttons, (std::vector<std::string>{"Rate Now", "Later"}));
    EXPECT_EQ(Top().reportObject, "AndroidDialogPopup");

    ASSERT_TRUE(dialogs().Press(w, 0));
    w.Step();
    EXPECT_EQ(opened->opened, std::vector<std::string>{kStorePage});
    EXPECT_EQ(w.Find("AndroidDialogPopup"), nullptr);
    EXPECT_EQ(w.Find("NativeDialog"), nullptr);
}

TEST_F(PopupTest, PendingUpdateReplacesTheRatingWithThePromptAtEightSeconds) {
    // With this value the rating would be due at four seconds. Finding nothing open at 7.9 shows
    // that the pending update suppresses it rather than merely following it.
    engine::StoreOf(w).SetInt("RateFirstTime", 1);
    Start(true);
    w.RunFor(7.9);
    EXPECT_TRUE(dialogs().open().empty());
    w.RunFor(0.2);
    ASSERT_EQ(dialogs().open().size(), 1u);
    EXPECT_EQ(Top().title, "New Update Available");
    // The latch is shared through the world and holds app-open ads back while the prompt is up.
    // Closing an optional prompt gives it back, as a later test checks.
    EXPECT_FALSE(w.State<AppOpenLatch>().canShowAppOpen);
}

TEST_F(PopupTest, LaterOnAForcedUpdateQuits) {
    Start(true, true);
    w.RunFor(8.1);
    ASSERT_EQ(dialogs().open().size(), 1u);
    // Index 1 is "Later". The next test makes the same press with ForceUpdate off, so that flag
    // alone decides between quitting and closing the prompt.
    dialogs().Press(w, 1);
    w.Step();
    EXPECT_TRUE(w.quitRequested());
}

TEST_F(PopupTest, LaterOnAnOptionalUpdateClosesThePromptForThisRun) {
    Start(true, false);
    w.RunFor(8.1);
    ASSERT_EQ(dialogs().open().size(), 1u);
    dialogs().Press(w, 1);
    // Ten seconds is longer than the eight the prompt first took, so a repeat of the same wait
    // would show up here.
    w.RunFor(10);
    EXPECT_FALSE(w.quitRequested());
    EXPECT_TRUE(dialogs().open().empty());
    EXPECT_TRUE(w.State<AppOpenLatch>().canShowAppOpen);
}

TEST_F(PopupTest, UpdateNowOpensTheStoreAndKeepsThePromptUp) {
    engine::StoreOf(w).SetInt("RateFirstTime", 0);
    Start(true, true);
    w.RunFor(8.1);
    dialogs().Press(w, 0);
    w.Step();
    w.Step();
    // Two frames after the press the page has been opened exactly once and one prompt is up. The
    // checks do not tell whether it is the same dialog or a new one.
    EXPECT_EQ(opened->opened, std::vector<std::string>{kStorePage});
    ASSERT_EQ(dialogs().open().size(), 1u);
    EXPECT_EQ(Top().title, "New Update Available");
    EXPECT_FALSE(w.quitRequested());
}

TEST_F(PopupTest, OfflineShowsThePopupOnceAndTryAgainWhileOfflineShowsItAgain) {
    engine::StoreOf(w).SetInt("RateFirstTime", 0);
    Start();
    // The connection drops after Start, with a whole second of frames following, so a count of 1
    // also proves the popup is not stacked again on each frame.
    engine::Platform::Of(w).reachability = engine::NetworkReachability::NotReachable;
    w.RunFor(1);
    ASSERT_EQ(dialogs().open().size(), 1u);
    EXPECT_EQ(Top().title, "Oops! No Internet Connection Found!");
    EXPECT_EQ(Top().buttons, std::vector<std::string>{"Try Again"});
    dialogs().Press(w, 0);
    w.Step();
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Ok button Clicked"));
    ASSERT_EQ(dialogs().open().size(), 1u);  // still offline: back at once

    engine::Platform::Of(w).reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    dialogs().Press(w, 0);
    w.RunFor(1);
    EXPECT_TRUE(dialogs().open().empty());
}

// The device's connection as the game learns it: measured on a worker thread at start, at each
// "Try Again" and every 30 s. An offline start can be left once the connection is back, and a
// connection lost later is noticed.
TEST_F(PopupTest, ReachabilityIsMeasuredOffTheMainThreadAtStartAtTryAgainAndEveryThirtySeconds) {
    engine::StoreOf(w).SetInt("RateFirstTime", 1);  // keeps the rate-us dialog out of the way...
    w.SetTimeScale(0);                              // ...which waits game time
    struct Probe {
        std::mutex mutex;
        bool online = false;
        int calls = 0;
        bool onMain = false;
    };
    // The monitor belongs to the world, which outlives this test body. The callback therefore
    // holds its own share of the probe instead of a reference to a local, and the mutex guards
    // fields used by both threads.
    auto probe = std::make_shared<Probe>();
    const std::thread::id main = std::this_thread::get_id();
    engine::ReachabilityMonitor& monitor = engine::ReachabilityMonitor::Of(w);
    monitor.Start([probe, main] {
        std::lock_guard<std::mutex> lock(probe->mutex);
        ++probe->calls;
        // Sticky: a single call on the main thread keeps this true until the final check.
        probe->onMain = probe->onMain || std::this_thread::get_id() == main;
        return probe->online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                             : engine::NetworkReachability::NotReachable;
    });
    auto setOnline = [&](bool on) {
        std::lock_guard<std::mutex> lock(probe->mutex);
        probe->online = on;
    };
    // Steps until the measurement asked for has landed.
    auto settle = [&] {
        // The tiny step leaves the 30 s interval almost untouched while the worker finishes. The
        // bound ends a stuck wait after 100000 * 0.0001 = 10 s of world time.
        for (int i = 0; i < 100000 && monitor.measuring(); ++i) {
            w.Step(1e-4f);
            std::this_thread::yield();
        }
        w.Step(1e-4f);
        // A failed ASSERT in a lambda returns from the lambda only, so the test body would carry
        // on after it.
        ASSERT_FALSE(monitor.measuring());
    };
    Start();
    EXPECT_TRUE(dialogs().open().empty()) << "no warning before the first reading";
    settle();
    ASSERT_EQ(dialogs().open().size(), 1u);
    EXPECT_EQ(Top().title, "Oops! No Internet Connection Found!");

    // "Try Again" while offline: the warning waits for a new reading, then comes back.
    dialogs().Press(w, 0);
    w.Step(1e-4f);
    EXPECT_TRUE(dialogs().open().empty());
    settle();
    ASSERT_EQ(dialogs().open().size(), 1u);

    // Back online: "Try Again" lets the player in for good.
    setOnline(true);
    dialogs().Press(w, 0);
    settle();
    w.RunFor(5);
    EXPECT_TRUE(dialogs().open().empty());

    // Lost later: noticed at the next measurement, within 30 s of real time.
    setOnline(false);
    // The last reading came with the final "Try Again". Since then 5 + 20 = 25 s have passed, too
    // few for a new one; another 10.5 s makes 35.5 and crosses the 30 s mark.
    w.RunFor(20);
    EXPECT_TRUE(dialogs().open().empty());
    w.RunFor(10.5);
    settle();
    EXPECT_EQ(dialogs().open().size(), 1u);
    std::lock_guard<std::mutex> lock(probe->mutex);
    // One call at the start, one for each of the two "Try Again" presses, and one from the 30 s
    // interval.
    EXPECT_EQ(probe->calls, 4);
    EXPECT_FALSE(probe->onMain);
}

TEST_F(PopupTest, ReportedIndexDecidesTheResult) {
    struct Case {
        const char* index;
        std::vector<MessageState> expected;
        size_t opens;
    };
    for (const Case& c : {Case{"0", {MessageState::RATED}, 1}, Case{"1", {MessageState::DECLINED}, 0},
                          Case{"7", {}, 0}, Case{"x", {}, 0}}) {
        SCOPED_TRACE(c.index);
        opened->opened.clear();
        std::vector<MessageState> got;
        // The event is static and the listener captures a local by reference, so it must be
        // removed before this round ends or the next round would write to a dead vector.
        auto id = AndroidRateUsPopUp::onRateUSPopupComplete.AddListener([&](MessageState s) { got.push_back(s); });
        AndroidRateUsPopUp::Create("Rate", "Please", "Rate", "No", "https://example.com/rate");
        // Reports the index as text straight to the popup object, without pressing the drawn
        // dialog. Any dialog left open is cleared by the loop at the end of the round, so that it
        // cannot leak into the next case.
        auto r = engine::CallByName(w, "AndroidRateUsPopUp", "OnRatePopUpCallBack", {engine::Json(c.index)});
        EXPECT_TRUE(r.called());
        w.Step();
        AndroidRateUsPopUp::onRateUSPopupComplete.RemoveListener(id);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(opened->opened.size(), c.opens);
        EXPECT_EQ(w.Find("AndroidRateUsPopUp"), nullptr);  // closed whatever the index
        while (!dialogs().open().empty()) dialogs().Press(w, 9);
    }
}

TEST_F(PopupTest, MessagePopupDrawsAModalPanelWhoseButtonReports) {
    Start();
    view->OnMessagePopUp("Uh-Oh", "Sorry, no ad is available at the moment.");
    ASSERT_EQ(dialogs().open().size(), 1u);
    EXPECT_EQ(Top().buttons, std::vector<std::string>{"Ok"});
    auto* button = w.Find("NativeDialog/Shade/Panel/Button 0");
    ASSERT_NE(button, nullptr);
    // Presses the drawn button instead of calling dialogs().Press, which covers the path from the
    // UI element to the report.
    ASSERT_TRUE(button->GetComponent<engine::Button>()->Press());
    w.Step();
    EXPECT_TRUE(dialogs().open().empty());
    EXPECT_EQ(w.Find("AndroidMessagePopup"), nullptr);
    EXPECT_TRUE(PopupView::internet);
}

}  // namespace
