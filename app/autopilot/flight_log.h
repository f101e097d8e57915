#pragma once
// The flight log of an autopilot or replayed run, as a player would tell it: each flight drawn,
// the flight's state changes, tasks assigned and finished with their rewards, and the money. It
// also keeps the run's verdict: every flight reached Landed, the next flight started after it,
// and the money is the start money plus the rewards the finished tasks paid, less what was
// spent in the shop.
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
    int money() const { return money_; }
    const std::vector<std::string>& states() const { return states_; }  // every state entered, in order
    const std::vector<int>& tasksFinished() const { return finished_; }   // task IDs in finishing order
    const std::vector<std::string>& lines() const { return lines_; }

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
    std::vector<int> assigned_;  // this flight's tasks seen on the list
    std::vector<int> done_;      // this flight's tasks seen finished
    std::vector<int> finished_;
    std::vector<std::string> states_;
    std::vector<std::string> lines_;
};

}  // namespace autopilot
