// The shipped data files (content/data): the flights on the board and the task list a flight
// plays through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace gametest {
namespace {

// A file that can't be opened fails the check but still reaches the parser. With exceptions off,
// bad or empty text comes back as a discarded value instead of throwing, so callers must assert
// is_array() before they loop.
nlohmann::json ReadContent(const std::string& relative) {
    std::ifstream in(TTU_SOURCE_DIR "/content/" + relative);
    EXPECT_TRUE(in) << relative;
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Words are runs of characters between whitespace, so "Open the cabin door" gives 4, a hyphenated
// pair counts once and an empty text gives 0.
int CountWords(const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    for (std::string word; in >> word;) ++n;
    return n;
}

TEST(ShippedFlights, TwelveOrMoreWithUniqueNumbersRegistrationsAndPicturesOnDisk) {
    const nlohmann::json flights = ReadContent("data/flights.json");
    ASSERT_TRUE(flights.is_array());
    EXPECT_GE(flights.size(), 12u);
    std::set<std::string> numbers, registrations;
    for (const nlohmann::json& f : flights) {
        const std::string number = f.value("flightNumber", "");
        SCOPED_TRACE(number);
        EXPECT_FALSE(number.empty());
        EXPECT_TRUE(numbers.insert(number).second) << "flight number used twice";
        // An absent registration reads as an empty string, so the loop over the required keys
        // below reports it as well as any clash here.
        EXPECT_TRUE(registrations.insert(f.value("registrationNumber", "")).second) << "registration used twice";
        EXPECT_NE(f.value("departureAirport", ""), f.value("destinationAirport", ""));
        for (const char* key : {"airline", "departureAirport", "destinationAirport", "scheduledDeparture",
                                "scheduledArrival", "aircraftType", "registrationNumber"})
            EXPECT_FALSE(f.value(key, "").empty()) << key;
        for (const char* key : {"scheduledDeparture", "scheduledArrival"}) {
            const std::string t = f.value(key, "");
            // The tests run left to right and stop at the first false one, so the length is known
            // to be 5 before t[2] and the substrings are read. "09:40" splits into 9 and 40. A
            // one-digit hour such as "9:40" fails on length.
            EXPECT_TRUE(t.size() == 5 && t[2] == ':' && std::stoi(t.substr(0, 2)) < 24 && std::stoi(t.substr(3)) < 60)
                << key << " " << t;
        }
        // Hours, with both bounds exclusive. A flight without the field reads as 0.0 and fails the
        // lower one.
        const double hours = f.value("flightDuration", 0.0);
        EXPECT_GT(hours, 0.3);
        EXPECT_LT(hours, 6.0);
        for (const char* key : {"fromSprite", "toSprite"}) {
            const std::string picture = f.value(key, "");
            EXPECT_TRUE(std::filesystem::exists(TTU_SOURCE_DIR "/content/textures/" + picture + ".png"))
                << key << " names a missing picture: " << picture;
        }
    }
}

TEST(ShippedTasks, ShortOrdersAndTheFixedIdsTheFlightRelyOn) {
    const nlohmann::json tasks = ReadContent("data/tasks.json");
    ASSERT_TRUE(tasks.is_array());
    std::map<int, nlohmann::json> byId;
    for (const nlohmann::json& t : tasks) {
        // A task without an ID reads as 0, so two such tasks show up as a repeated ID.
        const int id = t.value("ID", 0);
        SCOPED_TRACE(id);
        EXPECT_TRUE(byId.emplace(id, t).second) << "task ID used twice";
        const std::string description = t.value("Description", "");
        EXPECT_GE(CountWords(description), 2) << description;
        EXPECT_LE(CountWords(description), 10) << description;
        EXPECT_GT(t.value("CoinAmount", 0), 0);
        EXPECT_FALSE(t.value("ObjectiveName", "").empty());
    }
    for (int id : {1, 2, 12, 14, 15}) EXPECT_TRUE(byId.count(id)) << "no task " << id;
    if (byId.size() < 15) return;
    EXPECT_EQ(byId[12].value("ObjectiveName", ""), "CabinDoor");
    EXPECT_EQ(byId[14].value("ObjectiveName", ""), "ServeCoffeeToPassengers");
    EXPECT_GT(byId[14].value("TotalAmount", 0), 1);

    // From the briefing the list runs, one task after another, to the take-off; the coffee
    // service follows the climb-out countdown, not a chain; the tray assigns 15, from which the
    // cruise work runs to the landing task, which sets up the approach and ends the chain.
    std::set<int> seen;
    // Follows NextTaskIDToAssign from task 1 until it reaches 13, which is not itself put in seen.
    // Existence is asserted before byId[id], because operator[] would add a null entry for an
    // unknown id and value() throws on null. The insert into seen stops a list that circles back,
    // which would otherwise never end.
    int id = 1;
    while (id != 13) {
        ASSERT_TRUE(byId.count(id)) << "the chain names a missing task " << id;
        ASSERT_TRUE(seen.insert(id).second) << "the chain loops at " << id;
        id = byId[id].value("NextTaskIDToAssign", 0);
    }
    EXPECT_EQ(byId[1].value("NextTaskIDToAssign", 0), 2);
    EXPECT_TRUE(seen.count(12)) << "the door task is not on the way to the coffee service";
    // A next id of 0 ends a chain, and an absent field reads as 0 too. Neither task may lead on by
    // itself.
    EXPECT_EQ(byId[13].value("NextTaskIDToAssign", 0), 0);
    EXPECT_EQ(byId[14].value("NextTaskIDToAssign", 0), 0);

    id = 15;
    seen.clear();
    // This walk has no fixed last id: it stops at the task whose Starting_Object is
    // "LandingCalls". The break comes after the marker checks, so the landing task needs its arrow
    // as well, and id still names that task for the checks below.
    for (;;) {
        ASSERT_TRUE(byId.count(id)) << "the chain names a missing task " << id;
        ASSERT_TRUE(seen.insert(id).second) << "the chain loops at " << id;
        const nlohmann::json& t = byId[id];
        // Each cruise task's arrow shows the player where to go.
        EXPECT_TRUE(t.value("ShowMarker", false)) << "task " << id;
        EXPECT_FALSE(t.value("MarkerName", "").empty()) << "task " << id;
        if (t.value("Starting_Object", "") == "LandingCalls") break;
        id = t.value("NextTaskIDToAssign", 0);
    }
    EXPECT_EQ(byId[id].value("NextTaskIDToAssign", 0), 0) << "the landing task " << id << " is the last";
    EXPECT_EQ(byId[id].value("End_Object", ""), "TouchdownCalls");
    // seen includes the landing task, so a size of 1 would mean that task 15 is itself the
    // landing.
    EXPECT_GT(seen.size(), 1u) << "nothing to do between the service and the landing";
}

}  // namespace
}  // namespace gametest
