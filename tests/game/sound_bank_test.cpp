// The clips the game makes in code: every name the scenes use exists, and each clip is sane to
// play (its stated length, audible, never clipped, the same every run, loops without a click).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"
#include "game/audio/sound_bank.h"

namespace {

TEST(SoundBank, EveryClipHasItsLengthIsAudibleUnclippedAndRepeatable) {
    for (const std::string& name : SoundBank::Names()) {
        SCOPED_TRACE(name);
        auto clip = SoundBank::Make(name, true);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 25.0f);
        EXPECT_FLOAT_EQ(clip->length(), SoundBank::Length(name));
        ASSERT_EQ(clip->data().size(), static_cast<size_t>(clip->samples()));
        int peak = 0;
        int atRail = 0;
        double energy = 0;
        for (int16_t v : clip->data()) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            atRail += std::abs(static_cast<int>(v)) >= 32767;
            energy += static_cast<double>(v) * v;
        }
        EXPECT_EQ(atRail, 0);
        EXPECT_GT(peak, 32767 / 3);
        EXPECT_LT(peak, 32000);
        // Not a lone spike: some body over the whole clip.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->data().size())), 300.0);
        EXPECT_EQ(SoundBank::Make(name, true)->data(), clip->data());

        if (SoundBank::IsLoop(name)) {
            // The last sample leads into the first like any two neighbours.
            const std::vector<int16_t>& d = clip->data();
            int jump = std::abs(d.front() - d.back());
            int typical = 0;
            for (size_t i = 1; i < d.size(); ++i) typical = std::max(typical, std::abs(d[i] - d[i - 1]));
            EXPECT_LE(jump, typical) << "loop seam";
        } else {
            // Starts and ends at rest.
            EXPECT_LT(std::abs(clip->data().front()), 200);
            EXPECT_LT(std::abs(clip->data().back()), 200);
        }

        // Headless: the same length, no samples made.
        auto bare = SoundBank::Make(name, false);
        EXPECT_TRUE(bare->data().empty());
        EXPECT_FLOAT_EQ(bare->length(), clip->length());
    }
    EXPECT_EQ(SoundBank::Make("no_such_sound", true), nullptr);
    EXPECT_EQ(SoundBank::Length("no_such_sound"), 0.0f);
}

// Collects every clip name the scenes give: component fields holding clips, single or listed.
void CollectClipNames(const nlohmann::json& j, std::set<std::string>& out) {
    static const char* kClipKeys[] = {"clip", "Clip", "Sound", "announcements", "Audio_", "Door_", "Item_", "Note_"};
    if (j.is_object()) {
        // An Animation component's "clip" and "clips" name animation clips, not sounds.
        if (j.value("type", std::string()) == "Animation") return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool clipKey = false;
            for (const char* k : kClipKeys) clipKey |= it.key().find(k) != std::string::npos;
            auto take = [&](const nlohmann::json& v) {
                // Object paths (a source on another object) hold a '/'.
                if (v.is_string() && v.get<std::string>().find('/') == std::string::npos) out.insert(v.get<std::string>());
            };
            if (clipKey && it->is_string()) take(*it);
            if (clipKey && it->is_array())
                for (const auto& v : *it) take(v);
            CollectClipNames(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectClipNames(v, out);
    }
}

TEST(SoundBank, MakesEveryClipTheScenesName) {
    std::set<std::string> named;
    for (const auto& f : std::filesystem::directory_iterator(std::string(TTU_SOURCE_DIR) + "/content/scenes"))
        if (f.path().extension() == ".json") CollectClipNames(nlohmann::json::parse(std::ifstream(f.path())), named);
    ASSERT_GT(named.size(), 15u);
    for (const std::string& name : named) EXPECT_GT(SoundBank::Length(name), 0.0f) << name;
}

TEST(Synth, EnvelopesAndLoopsBehave) {
    engine::synth::Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
    struct Case {
        float t, level;
    };
    for (Case c : {Case{0, 0}, {0.05f, 0.5f}, {0.1f, 1}, {0.15f, 0.75f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {1.1f, 0.25f}, {1.3f, 0}})
        EXPECT_NEAR(e.At(c.t, 1.0f), c.level, 1e-4f) << c.t;
    // A signal made a loop is shorter by the fade and its ends meet.
    engine::synth::Signal s(1.5f, 1000);
    s.Tone(0, 1.5f, 3, 1, engine::synth::Wave::Saw, {0, 0, 1, 0});
    s.MakeLoop(0.5f);
    EXPECT_EQ(s.samples().size(), 1000u);
    EXPECT_LT(std::abs(s.samples().front() - s.samples().back()), 0.05f);
    // Wrapping: what rings on past the end sounds again at the start, added to what is there.
    engine::synth::Signal w(1.5f, 1000);
    for (size_t i = 900; i < 1500; ++i) w.samples()[i] = 0.5f;
    w.samples()[20] = 0.25f;
    w.WrapLoop(0.5f);
    ASSERT_EQ(w.samples().size(), 1000u);
    EXPECT_FLOAT_EQ(w.samples()[20], 0.75f);
    EXPECT_FLOAT_EQ(w.samples()[499], 0.5f);
    EXPECT_FLOAT_EQ(w.samples()[500], 0.0f);
    // Noise is repeatable from its seed.
    engine::synth::Noise a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next());
}

}  // namespace
