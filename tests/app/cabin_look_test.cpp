// The look rules: patterns, first match, palettes by variant, faults named, and the shipped file.
#include "app/desktop/cabin_look.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop {
namespace {

// A pattern has to cover the whole name, so "Seat" does not take "Seats" and "*Wall" does not take
// "WallLeft". A star may stand for nothing, while a question mark needs exactly one character.
// "a*b*c" on "aXbYbZc" also needs the stars to stretch past the first possible match.
TEST(LookPattern, Wildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*Seat*", "JumpSeat", true},   {"*Seat*", "Seats_Row3", true}, {"Seat", "Seats", false},
        {"WallLeft", "WallLeft", true}, {"Wall?eft", "WallLeft", true}, {"*Wall", "WallLeft", false},
        {"a*b*c", "aXbYbZc", true},     {"a*b*c", "aXbYc d", false},    {"*", "", true},
        {"?", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// The order matters: the catch-all stands last because it would otherwise take every name before
// the other rules were tried. Where a rule gives both "object" and "parent", as the passenger rule
// does, either one is enough to match.
constexpr const char* kRules = R"({"format": 1, "rules": [
  {"object": "*Aisle*", "color": "#ff0000"},
  {"parent": "*Cabinet*", "color": "#00ff00", "gloss": 0.6},
  {"object": ["*Glass*", "*Cup*"], "color": "#0000ff", "alpha": 0.5, "castShadows": false},
  {"object": "*Passenger*", "parent": "*Passenger*", "colors": ["#000000", "#ffffff"], "model": "Passenger",
   "slots": [{"colors": ["#110000", "#220000", "#330000"], "step": 2, "offset": 1}]},
  {"object": "*", "color": "#808080"}
]})";

TEST(LookRules, FirstMatchingRuleWinsByObjectOrParent) {
    LookRules rules;
    std::string error;
    ASSERT_TRUE(rules.Parse(kRules, error)) << error;
    EXPECT_FLOAT_EQ(rules.For("AisleCarpet", "", 0).color.r, 1);
    // The parent's rule comes before the catch-all, even for a name the catch-all also takes.
    Look drawer = rules.For("Drawer1", "Cabinet", 0);
    EXPECT_FLOAT_EQ(drawer.color.g, 1);
    EXPECT_FLOAT_EQ(drawer.gloss, 0.6f);
    // Matches through the second pattern of the rule's list. The rule's separate alpha ends up in
    // the colour's own alpha channel.
    Look cup = rules.For("CoffeeCup", "Tray", 0);
    EXPECT_FLOAT_EQ(cup.color.b, 1);
    EXPECT_FLOAT_EQ(cup.color.a, 0.5f);
    EXPECT_FALSE(cup.castShadows);
    // A body part named otherwise still dresses as a passenger through its parent.
    EXPECT_EQ(rules.For("Body", "Passenger (3)", 0).model, "Passenger");
    // Hex 80 is 128, so the catch-all's grey gives 128 / 255 in each channel.
    EXPECT_FLOAT_EQ(rules.For("Lamp", "", 0).color.r, 128.0f / 255.0f);
}

TEST(LookRules, VariantsPickFromPalettes) {
    LookRules rules;
    std::string error;
    ASSERT_TRUE(rules.Parse(kRules, error)) << error;
    EXPECT_FLOAT_EQ(rules.For("Passenger", "", 0).color.r, 0);
    EXPECT_FLOAT_EQ(rules.For("Passenger", "", 1).color.r, 1);
    // In C++ -1 % 2 is -1, which would index before the palette. The result has to wrap to entry
    // 1, the white one.
    EXPECT_FLOAT_EQ(rules.For("Passenger", "", -1).color.r, 1);  // negative variants stay in range
    // Slot colours step through their own palette: (variant * 2 + 1) % 3.
    for (int v : {0, 1, 2, 7}) {
        // The reds are hex 11, 22 and 33, that is 17, 34 and 51, or 17 * (index + 1). Variant 0
        // gives index 1 and red 34, variant 2 gives 5 % 3 = 2 and red 51, and variants 1 and 7
        // both come round to index 0 and red 17.
        Look l = rules.For("Passenger", "", v);
        ASSERT_EQ(l.slotColors.size(), 1u);
        EXPECT_NEAR(l.slotColors[0].r * 255.0f, static_cast<float>(17 * ((v * 2 + 1) % 3 + 1)), 0.01f) << v;
    }
}

// Parsing is all or nothing. One LookRules object goes through every bad text without being
// reloaded, so a fault that replaced even part of the held rules would lose the red aisle. Rule
// numbers in the messages count from 1, and a line break inside a key is reported in escaped form.
TEST(LookRules, FaultsAreNamedAndKeepTheRulesHeld) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"not json", "not valid JSON"},
        {R"({"rules": {}})", "\"rules\" list"},
        {R"({"format": 2, "rules": []})", "format 2"},
        {R"({"rules": [{"color": "#ffffff"}]})", "rule 1 names no"},
        {R"({"rules": [{"object": "*", "color": "white"}]})", "rule 1 \"color\""},
        {R"({"rules": [{"object": "*"}, {"object": "*", "gloss": 3}]})", "rule 2 \"gloss\""},
        {R"({"rules": [{"object": "*", "colour": "#ffffff"}]})", "unknown key \"colour\""},
        {R"({"rules": [{"object": "*", "col\nour": "#ffffff"}]})", "unknown key \"col\\nour\""},
        {R"({"rules": [{"object": "*", "slots": [{"colors": ["#ffffff"], "step": -1}]}]})", "\"step\""},
        {R"({"rules": [{"object": "*", "queue": 2.5}]})", "rule 1 \"queue\""},
    };
    LookRules rules;
    std::string error;
    ASSERT_TRUE(rules.Parse(kRules, error)) << error;
    for (const Case& c : cases) {
        // Cleared each round so that a message left by the previous case cannot satisfy the
        // search.
        error.clear();
        EXPECT_FALSE(rules.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_FLOAT_EQ(rules.For("AisleCarpet", "", 0).color.r, 1) << "the rules held before were lost";
    }
}

TEST(LookRules, ShippedFileDressesTheCabin) {
    LookRules rules;
    std::string error;
    // Reads the real content file, so an edit to looks.json can fail this test without any code
    // change.
    ASSERT_TRUE(rules.Load(std::string(TTU_CONTENT_DIR) + "/looks.json", error)) << error;
    EXPECT_EQ(rules.For("Seats_Row1", "Cabin", 0).model, "SeatRow");
    EXPECT_EQ(rules.For("WallLeft", "Cabin", 0).model, "CabinWallLeft");
    EXPECT_FALSE(rules.For("WallLeft", "Cabin", 0).castShadows);
    EXPECT_EQ(rules.For("Passenger", "", 4).slotColors.size(), 3u);  // skin, hair, trousers
    EXPECT_GT(rules.For("Aisle", "Cabin", 0).color.r, 0.6f);  // the red carpet the smoke test looks for
    // The clouds and wings far outside are drawn after the cabin that hides most of them.
    EXPECT_GT(rules.For("Clouds", "Outside", 0).queue, rules.For("WallLeft", "Cabin", 0).queue);
    // Compares two queues instead of fixed numbers, so the file may renumber them as long as the
    // order holds.
    EXPECT_GT(rules.For("Wings", "Outside", 0).queue, rules.For("Floor", "Cabin", 0).queue);
}

}  // namespace
}  // namespace desktop
