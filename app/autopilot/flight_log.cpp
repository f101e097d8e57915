/*
 * Polls the game once per stepped frame and turns what changed into readable lines and into the
 * counters a run is judged by. AfterFrame compares the values it last saw with the current ones,
 * so a change that comes and goes between two calls leaves no line. Its blocks run in a fixed
 * order: state, drawn flight, tasks, empty card, doubled pay, money. The state block goes first
 * because it clears the per-flight fields that the later blocks fill. Verdict then balances the
 * last money seen against the sums gathered on the way.
 */
#include "app/autopilot/flight_log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "game/flow/double_pay_offer.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_item_ui.h"
#include "kit/tasks/task_manager.h"

namespace autopilot {

namespace {

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

void FlightLog::Say(const std::string& line) {
    lines_.push_back(line);
    if (!quiet_) engine::Log::Info(line);
}

void FlightLog::AfterFrame(const engine::World& world) {
    const FlightManager* flights = FlightManager::Instance.get();
    const Corvale::AdvancedGameManager* profile = Corvale::AdvancedGameManager::Instance.get();
    const Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get();
    // Nothing is recorded until all three exist; the first call that finds them takes the start
    // money, so whatever was earned before it is part of the start.
    if (!flights || !profile || !tasks) return;
    char line[256];
    const double t = world.time().time;
    if (!started_) {
        started_ = true;
        startMoney_ = money_ = profile->playerValues.Money;
        flightStart_ = t;
        firstPayout_ = -1;
        std::snprintf(line, sizeof line, "Autopilot: start money %d", startMoney_);
        Say(line);
    }

    const int state = static_cast<int>(flights->GetCurrentState());
    // state_ starts at -1, which lets the first state seen register as a change as long as no
    // enumerator has that value.
    if (state != state_) {
        const std::string name = engine::EnumName(flights->GetCurrentState());
        if (state == static_cast<int>(FlightManager::FlightState::Not_Started)) {
            // Coming from Landed is what tells a next flight from the first one. The first flight
            // keeps the start time taken on the first frame, and nextStarted_ stays 0 for it.
            if (state_ == static_cast<int>(FlightManager::FlightState::Landed)) {
                ++nextStarted_;
                Say("Next flight started");
                flightStart_ = t;
                firstPayout_ = -1;
            }
            ++flight_;
            // Task IDs are only compared within a flight. If task 3 stayed in these lists, a task
            // 3 on the next flight would never be logged as assigned or finished.
            emptySince_ = -1;
            longestEmpty_ = 0;
            assigned_.clear();
            done_.clear();
            drawnTold_ = false;
        }
        if (state == static_cast<int>(FlightManager::FlightState::Landed)) ++landed_;
        std::snprintf(line, sizeof line, "Flight %d at %.2f s: %s", flight_, t, name.c_str());
        Say(line);
        if (state == static_cast<int>(FlightManager::FlightState::Landed)) {
            const double length = t - flightStart_;
            flightSeconds_.push_back(length);
            // The money check runs further down, so a first payout seen in the same frame as
            // Landed comes too late for this entry, which stays at -1.
            firstPayoutSeconds_.push_back(firstPayout_);
            // Fractions are dropped for the clock form: 125.7 s gives 125, printed as 2:05, with
            // the exact seconds beside it.
            const int whole = static_cast<int>(length);
            std::snprintf(line, sizeof line,
                          "Flight %d landed %d:%02d after entering the cabin (%.2f s); first payout after %.2f s",
                          flight_, whole / 60, whole % 60, length, firstPayout_);
            Say(line);
            longestEmptySeconds_.push_back(longestEmpty_);
            std::snprintf(line, sizeof line, "Flight %d: the longest wait with nothing on the task card was %.2f s", flight_,
                          longestEmpty_);
            Say(line);
        }
        if (state == static_cast<int>(FlightManager::FlightState::Boarding_Complete))
            if (const BoardingManager* boarding = BoardingManager::Instance.get()) {
                std::snprintf(line, sizeof line, "Flight %d: %d passengers on board", flight_, boarding->totalNPCs);
                Say(line);
            }
        // state_ is replaced only after the block has used the old value to recognise a next
        // flight.
        states_.push_back(name);
        state_ = state;
    }

    // The drawn flight may not be available in the frame the state changes, so it is asked for
    // each frame until it is; drawnTold_ keeps it to one line a flight.
    if (!drawnTold_ && flight_ > 0)
        if (const auto& f = flights->GetCurrentFlight()) {
            drawnTold_ = true;
            std::snprintf(line, sizeof line, "Flight %d drawn: %s from %s to %s, %s", flight_, f->flightNumber.c_str(),
                          f->departureAirport.c_str(), f->destinationAirport.c_str(), f->aircraftType.c_str());
            Say(line);
        }

    for (const Corvale::TaskItem& task : tasks->Tasks) {
        // A task counts as assigned once its row is active on the panel, not when it enters the
        // task list. One that is already done is never added.
        if (!Has(assigned_, task.ID) && !task.isDone) {
            const Corvale::TaskItemUI* row = tasks->FindRow(task.ID);
            if (row && row->gameObject().activeInHierarchy()) {
                assigned_.push_back(task.ID);
                std::snprintf(line, sizeof line, "Task %d assigned at %.2f s: %s", task.ID, t, task.Title.c_str());
                Say(line);
            }
        }
        if (task.isDone && !Has(done_, task.ID)) {
            // Noted before the check below, so a task that was never shown is passed over once and
            // not examined again.
            done_.push_back(task.ID);
            // A task finished without ever being on the list (the first one, on proceeding to the
            // next flight) pays nothing.
            if (!Has(assigned_, task.ID)) continue;
            finished_.push_back(task.ID);
            // A negative CoinAmount counts as no reward, so it cannot lower the sum that Verdict
            // expects.
            const int reward = std::max(0, task.CoinAmount);
            rewards_ += reward;
            std::snprintf(line, sizeof line, "Task %d finished at %.2f s: %s, reward %d", task.ID, t, task.Title.c_str(),
                          reward);
            Say(line);
        }
    }

    // Nothing to do: no task assigned and open on the card, between entering the cabin and Landed.
    if (state_ != static_cast<int>(FlightManager::FlightState::Landed)) {
        bool open = false;
        for (const Corvale::TaskItem& task : tasks->Tasks)
            if (!task.isDone && Has(assigned_, task.ID)) open = true;
        if (open) {
            emptySince_ = -1;
        } else {
            // The stretch is measured anew each frame, so one still running counts too: empty
            // since 40.0 s and still empty at 46.5 s makes 6.5 s.
            if (emptySince_ < 0) emptySince_ = t;
            longestEmpty_ = std::max(longestEmpty_, t - emptySince_);
        }
    }

    if (const DoublePayOffer* offer = DoublePayOffer::Instance.get()) {
        // A different offer object starts from a total of 0, so the old total must not be
        // subtracted from its own. For one offer, going from 50 to 120 adds 70. The stored pointer
        // is only compared, never followed.
        if (offer != offer_) offer_ = offer, offerSeen_ = 0;
        if (offer->totalDoubled != offerSeen_) {
            const int pay = offer->totalDoubled - offerSeen_;
            doubled_ += pay;
            offerSeen_ = offer->totalDoubled;
            std::snprintf(line, sizeof line, "Flight %d: pay doubled, %+d", flight_, pay);
            Say(line);
        }
    }

    if (profile->playerValues.Money != money_) {
        const int change = profile->playerValues.Money - money_;
        // change is negative here, so subtracting it adds to the sum: 200 falling to 150 gives -50
        // and raises spent_ by 50.
        if (change < 0) spent_ -= change;
        if (change > 0 && firstPayout_ < 0) firstPayout_ = t - flightStart_;
        std::snprintf(line, sizeof line, "Money %d (%+d%s)", profile->playerValues.Money, change, change < 0 ? ", spent" : "");
        money_ = profile->playerValues.Money;
        Say(line);
    }
}

// Returns the faults joined by "; ". More flights than asked is not a fault, only fewer.
std::string FlightLog::Verdict(int flights) const {
    std::vector<std::string> faults;
    if (landed_ < flights)
        faults.push_back(std::to_string(landed_) + " of " + std::to_string(flights) + " flights reached Landed");
    if (nextStarted_ < flights)
        faults.push_back("the next flight started after " + std::to_string(nextStarted_) + " of " +
                         std::to_string(flights) + " flights");
    // With a start of 100, rewards of 80, doubled pay of 80 and 50 spent, the money must be
    // exactly 210. The message names doubled and spent sums only when they are not 0.
    if (money_ != startMoney_ + rewards_ + doubled_ - spent_)
        faults.push_back("the money is " + std::to_string(money_) + ", not the start money " +
                         std::to_string(startMoney_) + " plus the rewards paid " + std::to_string(rewards_) +
                         (doubled_ ? " and " + std::to_string(doubled_) + " doubled" : "") +
                         (spent_ ? " less " + std::to_string(spent_) + " spent" : ""));
    std::string out;
    for (const std::string& f : faults) out += (out.empty() ? "" : "; ") + f;
    return out;
}

}  // namespace autopilot
