/*
 * Adds up what the current flight's tasks pay and turns that sum into a one-time bonus bought with
 * a rewarded ad. Pressing the button starts the ad, the reward callback just records the amount,
 * and a later Update pays it once no full-screen ad is holding the game. A flight number ties a
 * callback to the flight that asked for it, and one test, Offered, decides both whether the button
 * shows and whether a press counts.
 */
#include "game/flow/double_pay_offer.h"

#include "ads/mediation/ads_manager.h"
#include "ads/mediation/full_screen_hold.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flight/flight_manager.h"
#include "kit/profile/advanced_game_manager.h"

void DoublePayOffer::Bind(engine::Binder<DoublePayOffer>& b) {
    b.Field("button", &DoublePayOffer::button);
    b.Field("amountText", &DoublePayOffer::amountText);
    b.Field("doneText", &DoublePayOffer::doneText);
    b.Method("DoublePay", &DoublePayOffer::DoublePay);
    b.Method("NewFlight", &DoublePayOffer::NewFlight);
}

void DoublePayOffer::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    if (engine::Button* b = button.get()) b->gameObject().SetActive(false);
    if (engine::Text* done = doneText.get()) done->gameObject().SetActive(false);
}

void DoublePayOffer::Start() {
    if (FlightManager* flights = FlightManager::Instance.get()) {
        // The listener holds a Ref instead of this because it is not removed here: if this
        // component is gone when a flight changes, the call does nothing.
        engine::Ref<DoublePayOffer> self = this;
        flights->onFlightChanged.AddListener([self] {
            if (self) self->NewFlight();
        });
    }
}

void DoublePayOffer::TaskPaid(int amount) {
    if (amount > 0) flightPay += amount;
}

void DoublePayOffer::NewFlight() {
    // A new number makes a reward callback from the previous flight's ad fail its comparison, so a
    // late grant cannot pay out against the new flight's count.
    ++flight_;
    flightPay = 0;
    doubled = false;
    pendingPay_ = 0;
}

bool DoublePayOffer::Offered() const {
    if (doubled || flightPay <= 0 || pendingPay_ > 0) return false;
    AdsManager* ads = AdsManager::GetInstance();
    return ads && ads->IsRewardedReady();
}

void DoublePayOffer::DoublePay() {
    // Tested again at the press because the ad may have stopped being ready since Update last
    // showed the button.
    if (!Offered()) return;
    engine::Ref<DoublePayOffer> self = this;
    const int flight = flight_;
    AdsManager::GetInstance()->ShowRewardedAds([self, flight] {
        // Granted: this flight's pay once more, unless the flight is over or it was doubled.
        DoublePayOffer* offer = self.get();
        if (!offer || offer->flight_ != flight || offer->doubled) return;
        offer->doubled = true;
        // The sum is fixed at the grant. With tasks that paid 30 and 20, flightPay is 50, so 50
        // waits here and Update adds 50 to the money.
        offer->pendingPay_ = offer->flightPay;
    });
}

void DoublePayOffer::Update() {
    if (pendingPay_ > 0 && !FullScreenHold::Of(world()).active()) {
        const int pay = pendingPay_;
        // Cleared before paying so the next frame cannot pay again, and so the paid text below can
        // show in this same frame.
        pendingPay_ = 0;
        totalDoubled += pay;
        if (Corvale::AdvancedGameManager* profile = Corvale::AdvancedGameManager::Instance.get())
            profile->Get(Corvale::CollactableType::Money, pay);
        engine::Log::Info("Double your pay: +" + std::to_string(pay));
        if (engine::Text* done = doneText.get()) done->SetText("Pay doubled: +$" + std::to_string(pay));
    }
    if (engine::Text* done = doneText.get()) {
        const bool paid = doubled && pendingPay_ == 0;
        if (done->gameObject().activeSelf() != paid) done->gameObject().SetActive(paid);
    }
    engine::Button* b = button.get();
    if (!b) return;
    const bool offered = Offered();
    if (b->gameObject().activeSelf() != offered) b->gameObject().SetActive(offered);
    if (engine::Text* text = amountText.get(); text && offered) text->SetText("Watch an ad: +$" + std::to_string(flightPay));
}
