// The ads a player meets in the shipped cabin (content/scenes/Gameplay.json), with the ads
// package over the simulated networks: "Double your pay" on the level-complete panel, and the
// interstitial after the next button, at the flight's boundary.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flight/flight_manager.h"
#include "game/flight/level_manager.h"
#include "game/flow/double_pay_offer.h"
#include "game/register_types.h"
#include "game_world.h"
#include "kit/hud/game_canvas.h"
#include "kit/tasks/task_item_ui.h"
#include "kit/tasks/task_manager.h"
#include "tests/support/ads_rig.h"

namespace gametest {
namespace {

class LevelCompleteAds : public GameWorld {
protected:
    LevelCompleteAds() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Gameplay", &error)) << error;
        w.Step();  // the session starts and clears the store
        rig = testsupport::AdsRig::Build(w, false);
        rig.ads->ShowAds50Percent = true;  // as the package ships
        rig.Preloaded(w);
        flights = FlightManager::Instance.get();
        tasks = Corvale::TaskManager::Instance.get();
        offer = DoublePayOffer::Instance.get();
        ASSERT_TRUE(flights && tasks && offer && LevelManager::Instance);
    }

    bool RowShown(int id) const {
        Corvale::TaskItemUI* row = tasks->FindRow(id);
        return row && row->gameObject().activeInHierarchy();
    }
    // Finishes the task on the list and waits for its pay.
    void Finish(int id) {
        w.RunUntil([&] { return RowShown(id); }, 10);
        ASSERT_TRUE(RowShown(id));
        tasks->DoneTask(id);
        w.RunFor(3.5);
    }
    void Land() {
        flights->LandedState();
        w.Step();
    }
    engine::Button* DoubleButton() const { return offer->button.get(); }
    engine::Button* Next() const { return LevelManager::Instance->nextButton.get(); }
    int Money() { return store().GetInt("Money", -1); }

    testsupport::AdsRig rig;
    FlightManager* flights = nullptr;
    Corvale::TaskManager* tasks = nullptr;
    DoublePayOffer* offer = nullptr;
};

TEST_F(LevelCompleteAds, DoubleYourPayPaysTheFlightsRewardsOnceMoreWhenTheAdRewards) {
    Finish(1);
    const int paid = tasks->FindTask(1)->CoinAmount;
    ASSERT_GT(paid, 0);
    const int before = Money();
    EXPECT_FALSE(DoubleButton()->gameObject().activeInHierarchy()) << "no offer before the landing";

    Land();
    engine::Button* button = DoubleButton();
    ASSERT_TRUE(button->gameObject().activeInHierarchy());
    EXPECT_EQ(w.Find("FlowUI/LevelCompleteFlight/DoublePayButton/Label")->GetComponent<engine::Text>()->text,
              "Double your pay");
    EXPECT_EQ(w.Find("FlowUI/LevelCompleteFlight/DoublePayButton/Amount")->GetComponent<engine::Text>()->text,
              "Watch an ad: +$" + std::to_string(paid));

    // Closed before the reward: nothing paid, and the offer still stands.
    SimFill early;
    early.reward = false;
    early.loadDelay = 0.2;
    rig.nets->admob.Forget(SimAdFormat::RewardedInterstitial);
    rig.admob->RewardedInterstitialLoaded = false;
    rig.nets->admob.Push(SimAdFormat::Rewarded, early);
    rig.nets->admob.Forget(SimAdFormat::Rewarded);
    rig.admob->LoadRewardedAd();
    rig.nets->max.Forget(SimAdFormat::Rewarded);
    rig.nets->levelPlay.Forget(SimAdFormat::Rewarded);
    w.RunFor(0.3);
    ASSERT_TRUE(button->Press());
    ASSERT_NE(rig.FullScreen(), nullptr);
    rig.CloseFullScreen();
    w.RunFor(2.5);  // the preloading brings a rewarded ad back
    EXPECT_EQ(Money(), before);
    ASSERT_TRUE(button->gameObject().activeInHierarchy());

    // Watched: the flight's pay once more, through the profile with its notice, once only.
    const size_t notices = Corvale::GameCanvas::Instance->spendGetShown.size();
    ASSERT_TRUE(button->Press());
    ASSERT_NE(rig.FullScreen(), nullptr);
    rig.CloseFullScreen();
    w.Step();
    EXPECT_EQ(Money(), before + paid);
    ASSERT_EQ(Corvale::GameCanvas::Instance->spendGetShown.size(), notices + 1);
    EXPECT_EQ(Corvale::GameCanvas::Instance->spendGetShown.back(), paid);
    EXPECT_EQ(offer->totalDoubled, paid);
    EXPECT_FALSE(button->gameObject().activeInHierarchy());
    engine::GameObject* done = w.Find("FlowUI/LevelCompleteFlight/DoublePayDone");
    ASSERT_NE(done, nullptr) << "the panel says the pay was doubled";
    EXPECT_EQ(done->GetComponent<engine::Text>()->text, "Pay doubled: +$" + std::to_string(paid));
    offer->DoublePay();
    w.RunFor(2);
    EXPECT_EQ(rig.FullScreen(), nullptr);
    EXPECT_EQ(Money(), before + paid);

    // The next flight starts a count of its own: no offer until it has paid something.
    ASSERT_TRUE(Next()->Press());
    EXPECT_EQ(offer->flightPay, 0);
    EXPECT_FALSE(offer->doubled);
    w.Step();
    EXPECT_FALSE(done->activeSelf());
}

TEST_F(LevelCompleteAds, NoOfferWithoutARewardedAdOrWithoutPay) {
    Land();
    EXPECT_FALSE(DoubleButton()->gameObject().activeInHierarchy()) << "nothing paid, nothing to double";
    flights->SetFlightState(FlightManager::FlightState::In_Flight);
    Finish(1);
    for (SimNetwork* n : {&rig.nets->admob, &rig.nets->max, &rig.nets->levelPlay}) {
        n->Forget(SimAdFormat::Rewarded);
        n->Forget(SimAdFormat::RewardedInterstitial);
    }
    rig.admob->RewardedLoaded = rig.admob->RewardedInterstitialLoaded = false;
    Land();
    EXPECT_FALSE(DoubleButton()->gameObject().activeInHierarchy()) << "a press would only find no ad";
}

// The next button asks for an interstitial by the package's rules: the first request skipped,
// then every other one. The ad comes before the next flight's first task: the task waits under it.
TEST_F(LevelCompleteAds, AnInterstitialAfterEveryOtherNextFlightBeforeItsFirstTask) {
    int shown = 0;
    for (int flight = 1; flight <= 5; ++flight) {
        SCOPED_TRACE("next after flight " + std::to_string(flight));
        Land();
        ASSERT_TRUE(Next()->Press());
        const SimShownAd* ad = rig.FullScreen();
        const bool expected = flight == 2 || flight == 4;
        ASSERT_EQ(ad != nullptr, expected);
        if (ad) {
            ++shown;
            EXPECT_EQ(ad->format, SimAdFormat::Interstitial);
            w.RunFor(4);
            EXPECT_FALSE(RowShown(2)) << "a task came up under the ad";
            rig.CloseFullScreen();
        }
        w.RunFor(3.5);
        EXPECT_TRUE(RowShown(2));
        EXPECT_EQ(store().GetInt("MissFirstAd"), 1);
    }
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace gametest
