// The effects' looks: written into the particle systems' own fields by name, faults named, and
// the shipped file giving the drink, build, fault and rain effects looks of their own.
#include "app/desktop/effect_looks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace desktop {
namespace {

using engine::ParticleSystem;
using engine::ParticleSystemShape;

// Rules are tried in file order and the search stops at the first pattern that fits.
// "RainOverCabin" fits both "*Rain*" and "*", so only the first rule reaches it, and a specific
// pattern has to stand before the catch-all.
TEST(EffectLooks, FirstMatchWritesOnlyTheFieldsItNames) {
    EffectLooks looks;
    std::string error;
    ASSERT_TRUE(looks.Parse(R"({"effects": [
        {"object": "*Rain*", "shape": "Box", "gravityModifier": 0.5, "startColor": "#0000ff80"},
        {"object": "*", "startSize": 3}]})",
                            error))
        << error;
    engine::World world;
    engine::GameObject& go = *world.CreateGameObject("RainOverCabin");
    ParticleSystem& rain = *go.AddComponent<ParticleSystem>();
    // Set to a value neither rule gives: had the "*" rule been applied as well, this would read 3
    // at the end.
    rain.startSize = 0.2f;
    ASSERT_TRUE(looks.ApplyTo(rain, go.name()));
    EXPECT_EQ(rain.shape, ParticleSystemShape::Box);
    EXPECT_FLOAT_EQ(rain.gravityModifier, 0.5f);
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(rain.startColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(rain.startSize, 0.2f);  // the later rule does not add to the first
    // This system belongs to no game object. Matching goes by the name passed in, and "Sparks"
    // misses "*Rain*" and falls through to "*".
    ParticleSystem other;
    EXPECT_TRUE(looks.ApplyTo(other, "Sparks"));
    EXPECT_FLOAT_EQ(other.startSize, 3);
}

TEST(EffectLooks, FaultsAreNamedAndKeepTheLooksHeld) {
    // Each text is paired with a piece the error must contain, so the wording around it may
    // change. Effects are counted from 1 in the errors. In the raw string the \n is JSON's own
    // escape, which parses to a real line break; the error has to show it escaped again.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"effects": [{"startSize": 1}]})", "effect 1 names no"},
        {R"({"effects": [{"object": "*", "startSize": -1}]})", "\"startSize\" needs a number from 0"},
        {R"({"effects": [{"object": "*", "shape": "Torus"}]})", "\"shape\""},
        {R"({"effects": [{"object": "*"}, {"object": "*", "maxParticles": 1.5}]})", "effect 2 \"maxParticles\""},
        {R"({"effects": [{"object": "*", "colour": "#ffffff"}]})", "unknown key \"colour\""},
        // Numbers no float holds or no renderer wants, a key with a line break.
        {R"({"effects": [{"object": "*", "startSize": 1e39}]})", "\"startSize\" needs a number"},
        {R"({"effects": [{"object": "*", "maxParticles": 4000000000}]})", "\"maxParticles\" needs a whole number from 0 to 100000"},
        {R"({"effects": [{"object": "*", "end\nSize": 1}]})", "unknown key \"end\\nSize\""},
    };
    EffectLooks looks;
    std::string error;
    // A good parse first, so that one look is held. Every failed parse below must leave that count
    // at 1, even the case whose first effect is sound and whose second is not.
    ASSERT_TRUE(looks.Parse(R"({"effects": [{"object": "*"}]})", error));
    for (const Case& c : cases) {
        // Emptied so that a message left by the previous case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(looks.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(looks.size(), 1u);
    }
}

TEST(EffectLooks, ShippedEffectsEachLookTheirOwn) {
    std::ifstream in(std::string(TTU_CONTENT_DIR) + "/effects.json");
    std::stringstream text;
    text << in.rdbuf();
    EffectLooks looks;
    std::string error;
    ASSERT_TRUE(looks.Parse(text.str(), error)) << error;
    std::set<std::tuple<int, float, float, float>> seen;
    for (const char* name : {"DrinkEffect", "BuildEffect", "FaultEffect", "Rain"}) {
        // A fresh system for each name: a field one look leaves out then shows the default, not
        // the value of the look before it.
        ParticleSystem e;
        ASSERT_TRUE(looks.ApplyTo(e, name)) << name;
        // The weights fold the colour into one number that tells the channels apart: pure red
        // gives 1, green 2, blue 4.
        seen.emplace(static_cast<int>(e.shape), e.gravityModifier, e.startColor.r + e.startColor.g * 2 + e.startColor.b * 4,
                     e.startSize);
    }
    // The set drops equal tuples, so four entries for four names mean that any two effects differ
    // in shape, gravity, colour sum or size.
    EXPECT_EQ(seen.size(), 4u);
    ParticleSystem rain;
    looks.ApplyTo(rain, "Rain");
    EXPECT_LT(rain.startSpeed, 0);  // it falls from where it is placed
}

}  // namespace
}  // namespace desktop
