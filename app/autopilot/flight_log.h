#pragma once
// The flight log of an autopilot or replayed run, as a player would tell it: each flight drawn,
// the flight's state changes, tasks assigned and finished with their rewards, and the money. It
// also keeps the run's verdict: every flight reached Landed, the next flight started after it,
// and the money is the start money plus the rewards the finished tasks paid and the pay
// doubled on the level-complete panel, less what was spent in the shop.
// Each flight is timed in game seconds from entering the cabin (the first flight: the gameplay
// scene's first frame; later ones: the next flight's start) to Landed, and so is its first payout.
// Only reads the game; changes nothing.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace autopilot {

class FlightLog {
public:
    // `quiet` keeps the lines to itself (benchmarks); they are still collected.
    explicit FlightLog(bool quiet = false) : quiet_(quiet) {}

    void AfterFrame(const engine::World& world);

    int flightsLanded() const { return landed_; }
    int nextFlightsStarted() const { return nextStarted_; }
    int startMoney() const { return startMoney_; }
    int rewardsPaid() const { return rewards_; }
    int spent() const { return spent_; }  // in the shop
    int doubledPay() const { return doubled_; }  // paid again by "Double your pay"
    int money() const { return money_; }
    const std::vector<std::string>& states() const { return states_; }  // every state entered, in order
    const std::vector<int>& tasksFinished() const { return finished_; }   // task IDs in finishing order
    const std::vector<std::string>& lines() const { return lines_; }
    // Per landed flight, in order: game seconds from entering the cabin to Landed, and to the
    // first money paid (negative when nothing was paid before Landed).
    const std::vector<double>& flightSeconds() const { return flightSeconds_; }
    const std::vector<double>& firstPayoutSeconds() const { return firstPayoutSeconds_; }
    // Per landed flight: the longest stretch in game seconds with no open task on the card (the
    // player has nothing to do), from entering the cabin to Landed.
    const std::vector<double>& longestEmptyCardSeconds() const { return longestEmptySeconds_; }

    // What is wrong with a run meant to fly `flights` flights; empty when nothing is.
    std::string Verdict(int flights) const;

private:
    void Say(const std::string& line);

    bool quiet_ = false;
    bool started_ = false;
    int state_ = -1;
    int landed_ = 0;
    int nextStarted_ = 0;
    int flight_ = 0;
    bool drawnTold_ = false;
    int startMoney_ = 0;
    int money_ = 0;
    int rewards_ = 0;
    int spent_ = 0;
    int doubled_ = 0;
    const void* offer_ = nullptr;  // the panel's offer whose total was last read
    int offerSeen_ = 0;            // that total
    std::vector<int> assigned_;  // this flight's tasks seen on the list
    std::vector<int> done_;      // this flight's tasks seen finished
    std::vector<int> finished_;
    std::vector<std::string> states_;
    std::vector<std::string> lines_;
    double flightStart_ = 0;     // game time the current flight was entered
    double firstPayout_ = -1;    // its first payout, from flightStart_; -1: none yet
    std::vector<double> flightSeconds_;
    std::vector<double> firstPayoutSeconds_;
    double emptySince_ = -1;     // game time the card last became empty; -1: a task is open
    double longestEmpty_ = 0;    // this flight's longest empty stretch so far
    std::vector<double> longestEmptySeconds_;
};

}  // namespace autopilot
