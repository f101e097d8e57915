#pragma once
// The level-complete panel's "Double your pay": a rewarded ad that, when it grants its reward,
// pays the rewards of this flight's tasks once more, through the profile as every payout goes
// (its "+" notice and coin sound). An ad closed before the reward pays nothing. At most once a
// flight: the button shows while the flight has paid something, its pay is not doubled yet and
// a rewarded ad can be had, so a press never ends in a missing ad.
//
// Lifecycle:
//   Awake   claims the Instance slot (the first one stays) and hides the button.
//   Start   listens for the next flight (the flight manager's onFlightChanged), which starts
//           the count over. The session's GameManager feeds it each task's pay.
//   Update  shows or hides the button and writes the amount; pays a granted reward once the
//           ad has gone, so the notice and the coin sound are seen and heard, and then says so
//           in the button's place.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class DoublePayOffer : public engine::Component {
public:
    static inline engine::Ref<DoublePayOffer> Instance;
    static void Bind(engine::Binder<DoublePayOffer>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::Button> button;   // on the level-complete panel
    engine::Ref<engine::Text> amountText; // "Watch an ad: +$N", may be empty
    engine::Ref<engine::Text> doneText;   // in the button's place once paid, may be empty

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- operations ----
    // A task of this flight paid `amount`.
    void TaskPaid(int amount);
    // The button: asks for the rewarded ad.
    void DoublePay();
    // The next flight: nothing paid, nothing doubled.
    void NewFlight();

    // Whether the offer stands now (the button's state).
    bool Offered() const;

    int flightPay = 0;      // this flight's task rewards
    bool doubled = false;   // this flight's pay has been doubled
    int totalDoubled = 0;   // paid by doubling over the whole session

private:
    int flight_ = 0;          // which flight the count belongs to
    int pendingPay_ = 0;      // granted, paid once the ad has gone
};
