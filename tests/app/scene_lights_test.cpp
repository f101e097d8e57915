// The content's light sets: read per scene, faults named, the shipped file sound.
#include "app/desktop/scene_lights.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace desktop {
namespace {

TEST(LightSets, ReadPerSceneWithDirectionsNormalised) {
    LightSets sets;
    std::string error;
    // Both sets name "B" and only the first names "A", which shows that lights from several sets
    // gather under one scene.
    ASSERT_TRUE(ParseLightSets(R"({"format": 1, "sets": [
        {"scenes": ["A", "B"], "lights": [{"type": "Directional", "direction": [0, -2, 0], "shadows": true,
                                           "shadowsFrom": "Low",
                                           "color": "#ff8000", "intensity": 0.5}]},
        {"scenes": ["B"], "lights": [{"type": "Point", "position": [1, 2, 3], "range": 4}]}]})",
                               sets, error))
        << error;
    // The sizes are asserted before the lights are indexed, since a short list would be read past
    // its end below.
    ASSERT_EQ(sets["A"].size(), 1u);
    ASSERT_EQ(sets["B"].size(), 2u);  // a scene in two sets gets both
    const SceneLight& sun = sets["A"][0];
    EXPECT_TRUE(sun.directional);
    EXPECT_TRUE(sun.shadows);
    // The preset's name is held as a number: "Low" becomes 1, and the shipped file's "Medium" is
    // expected as 2.
    EXPECT_EQ(sun.shadowsFromLevel, 1);
    // The direction (0, -2, 0) has length 2, so scaled to length 1 its y is -1.
    EXPECT_FLOAT_EQ(sun.direction.y, -1);
    EXPECT_NEAR(sun.color.g, 128.0f / 255.0f, 1e-6f);
    // Lights keep the order of the sets in the file: for "B", index 0 is the directional light and
    // index 1 the point light of the second set.
    EXPECT_FLOAT_EQ(sets["B"][1].range, 4);
    EXPECT_FLOAT_EQ(sets["B"][1].position.z, 3);
}

TEST(LightSets, FaultsAreNamedAndKeepTheSetsHeld) {
    // Each fault goes with a piece of text its error must contain. Sets and lights are counted
    // from 1, so a fault in the very first light reads "set 1 light 1".
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"[", "not valid JSON"},
        {R"({"sets": [{"lights": []}]})", "set 1 needs \"scenes\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Spot"}]}]})", "set 1 light 1 needs \"type\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Point", "range": 0}]}]})", "\"range\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Directional", "direction": [0, 0, 0]}]}]})", "not all 0"},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Point", "shadows": true}]}]})", "does not take"},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Point", "intensity": -1}]}]})", "\"intensity\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Directional", "shadowsFrom": "Epic"}]}]})", "quality preset"},
        // A type that is no text, numbers no float holds, a key with a line break.
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": true}]}]})", "set 1 light 1 needs \"type\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Point", "intensity": 1e39}]}]})", "\"intensity\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Point", "position": [0, 1e39, 0]}]}]})", "\"position\""},
        {R"({"sets": [{"scenes": ["A"], "lights": [{"type": "Point", "a\nb": 1}]}]})", "the key \"a\\nb\""},
    };
    // The map starts with a scene that none of the cases mention. If a failed parse cleared or
    // replaced the map, "Kept" would be gone.
    LightSets sets{{"Kept", {SceneLight{}}}};
    for (const Case& c : cases) {
        std::string error;
        // An expectation, not an assertion, so one failing case does not hide the rest; the
        // printed text tells which one it was.
        EXPECT_FALSE(ParseLightSets(c.text, sets, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(sets.count("Kept"), 1u);
    }
}

TEST(LightSets, ShippedFileGivesTheCabinAShadowingSun) {
    std::ifstream in(std::string(TTU_CONTENT_DIR) + "/lights.json");
    std::stringstream text;
    text << in.rdbuf();
    LightSets sets;
    std::string error;
    ASSERT_TRUE(ParseLightSets(text.str(), sets, error)) << error;
    // Looking up a scene the file does not list yields an empty list, so this catches a missing
    // scene as well as one without lights, and guards the index 0 below.
    ASSERT_FALSE(sets["Gameplay"].empty());
    // Only the first light is looked at, so the sun has to come first among the lights gathered
    // for "Gameplay".
    EXPECT_TRUE(sets["Gameplay"][0].directional && sets["Gameplay"][0].shadows);
    EXPECT_EQ(sets["Gameplay"][0].shadowsFromLevel, 2);  // "Medium", the default preset, up
}

}  // namespace
}  // namespace desktop
