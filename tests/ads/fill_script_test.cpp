/*
 * Checks the scripts that decide which simulated ad loads succeed. The first test reads the
 * shipped file and then a set of bad ones, using one rate as a marker that the loaded script stays
 * in force. The second loads repeatedly from a network with one queued answer and a seeded rate
 * behind it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/sdk/sim_network.h"
#include "engine/core/world.h"

namespace {

TEST(FillScriptTest, ShippedScriptReadsAndABadOneNamesTheFaultAndChangesNothing) {
    engine::World w;
    SimAdNetworks& nets = SimAdNetworks::Of(w);
    std::string error;
    ASSERT_TRUE(nets.LoadFillScripts(std::string(TTU_SOURCE_DIR) + "/content/ads/fill.json", error)) << error;
    // This value is the marker: a bad file that was applied even in part could disturb it.
    EXPECT_DOUBLE_EQ(nets.max.script().formats[SimAdFormat::AppOpen].fillRate, 0.6);

    struct Case {
        const char* text;
        const char* fault;
    };
    std::filesystem::path p = std::filesystem::path(::testing::TempDir()) / "ttu_bad_fill.json";
    // The faults are a wrong top-level type, an unknown format, a rate of 2 where 1 is certainty,
    // and a bare number as a reward. The error must name the place, for example Banner.fillRate.
    for (const Case& c : {Case{"[1]", "not a JSON object"}, Case{R"({"MAX": {"formats": {"Popup": {}}}})", "Popup"},
                          Case{R"({"AdMob": {"formats": {"Banner": {"fillRate": 2}}}})", "Banner.fillRate"},
                          Case{R"({"LevelPlay": {"formats": {"Rewarded": {"reward": 1}}}})", "Rewarded.reward"}}) {
        std::ofstream(p) << c.text;
        EXPECT_FALSE(nets.LoadFillScripts(p.string(), error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_DOUBLE_EQ(nets.max.script().formats[SimAdFormat::AppOpen].fillRate, 0.6);
    }
    std::filesystem::remove(p);
}

TEST(FillScriptTest, ScriptedLoadsComeFirstThenTheSeededRate) {
    // Builds a new network per call, so both runs start from the same seed and queue.
    auto run = [] {
        SimNetwork n("Net", false);
        SimFillScript s;
        s.seed = 3;
        SimFill usual;
        usual.loadDelay = 0;
        s.SetUsual(SimAdFormat::Interstitial, usual, 0.5);
        SimFill none = usual;
        none.fill = false;
        // This queued refusal is used up by the first load; the other eleven are drawn at the 0.5
        // rate.
        s.Push(SimAdFormat::Interstitial, none);
        n.SetScript(s);
        std::string got;
        for (int i = 0; i < 12; ++i) {
            n.Load(SimAdFormat::Interstitial, "unit", [&](bool ok, const std::string&) { got += ok ? '1' : '0'; });
            // With no load delay the answer is due at this pump, so one turn adds one character.
            n.Pump(i);
        }
        return got;
    };
    std::string a = run();
    EXPECT_EQ(a[0], '0');
    EXPECT_NE(a.find('1'), std::string::npos);
    // The search starts at index 1 to skip the scripted refusal, so it needs a refusal drawn from
    // the rate.
    EXPECT_NE(a.find('0', 1), std::string::npos);
    EXPECT_EQ(a, run());  // the same seed fills the same way
}

}  // namespace
