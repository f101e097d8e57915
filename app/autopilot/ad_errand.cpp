#include "app/autopilot/ad_errand.h"

#include "ads/crosspromo/inhouse_ads.h"
#include "ads/mediation/full_screen_hold.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/flight/flight_manager.h"
#include "game/flow/double_pay_offer.h"

namespace autopilot {

namespace {

bool Pressable(const engine::Button* b) {
    return b && b->interactable && b->gameObject().activeInHierarchy() && !b->gameObject().IsDestroyPending();
}

engine::Button* ButtonAt(engine::World& world, const char* path) {
    engine::GameObject* go = world.Find(path);
    return go ? go->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

AdErrand::Step AdErrand::Next(engine::World& world) {
    button_ = nullptr;
    // A network's full-screen test creative, drawn over everything with its close button.
    if (engine::Button* close = ButtonAt(world, "AdScreen/FullScreenAd/Close"); Pressable(close)) {
        button_ = close;
        what_ = "close the full-screen ad";
        return Step::Touch;
    }
    // The studio's own full-screen ad and app-open screen.
    if (InHouseAdsController* inHouse = InHouseAdsController::GetInstance())
        for (engine::GameObject* view : {inHouse->currentInHouse.get(), inHouse->currentAppOpen.get()})
            if (const InHouse_AD* ad = view ? view->GetComponent<InHouse_AD>() : nullptr; ad && Pressable(ad->OkBtn.get())) {
                button_ = ad->OkBtn.get();
                what_ = view == inHouse->currentInHouse.get() ? "close the in-house ad" : "close the in-house app-open screen";
                return Step::Touch;
            }
    // Up, but its close control is not there yet (the test creative is drawn next frame).
    if (FullScreenHold::Of(world).active()) return Step::Wait;
    // Once a run, the doubled pay on the level-complete panel.
    const FlightManager* flights = FlightManager::Instance.get();
    const DoublePayOffer* offer = DoublePayOffer::Instance.get();
    if (!offerTaken_ && flights && offer && flights->GetCurrentState() == FlightManager::FlightState::Landed &&
        Pressable(offer->button.get())) {
        offerTaken_ = true;
        button_ = offer->button.get();
        what_ = "take Double your pay";
        return Step::Touch;
    }
    return Step::None;
}

}  // namespace autopilot
