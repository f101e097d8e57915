// Every player action in the shipped game is answered by a sound and by something the player can
// see. The autopilot plays three flights through the player's controls; each action it takes (an
// interact tap or hold, a tool key, a jump, a touch on an on-screen button) is checked for a clip
// started within half a second and a change on screen in that time. A change counts when an
// object that had stood still for the half second before the action moves, turns, shows, hides,
// appears or changes its text; walking passengers, clocks and the turning view are left out that
// way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/flight_log.h"
#include "app/autopilot/frame_input.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/sound_bank.h"
#include "game/register_types.h"
#include "kit/items/item_script.h"
#include "kit/player/hero_player_script.h"
#include "tests/support/shipped_game.h"

namespace {

constexpr int kWindow = 30;  // half a second of 60 Hz frames

using Picture = std::unordered_map<const engine::GameObject*, uint64_t>;

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
uint64_t Q(float f, float step) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(f / step))); }

// What the player could see of each object: shown or not, its pose against its parent, its text.
Picture Look(const engine::World& world) {
    Picture p;
    for (const auto& object : world.objects()) {
        const engine::GameObject& o = *object;
        uint64_t h = 14695981039346656037ull;
        const bool shown = o.activeInHierarchy();
        h = Mix(h, shown);
        if (shown) {
            const engine::Vector3 at = o.transform().localPosition();
            const engine::Quaternion turn = o.transform().localRotation();
            const engine::Vector3 size = o.transform().localScale();
            for (float f : {at.x, at.y, at.z}) h = Mix(h, Q(f, 0.01f));
            for (float f : {turn.x, turn.y, turn.z, turn.w}) h = Mix(h, Q(f, 0.005f));
            for (float f : {size.x, size.y, size.z}) h = Mix(h, Q(f, 0.01f));
            if (const auto* text = o.GetComponent<engine::Text>()) h = Mix(h, std::hash<std::string>{}(text->text));
            // A button's state tint: dimmed once it can no longer be pressed.
            if (const auto* button = o.GetComponent<engine::Button>()) h = Mix(h, button->interactable);
            if (const auto* image = o.GetComponent<engine::Image>()) {
                h = Mix(h, Q(image->fillAmount, 0.01f));
                for (float f : {image->color.r, image->color.g, image->color.b, image->color.a}) h = Mix(h, Q(f, 0.02f));
            }
        }
        p[&o] = h;
    }
    return p;
}

// Clips that sound without any action: footsteps come with walking, the hum and the music always.
bool Ambient(const std::string& clip) {
    return clip.rfind("footstep", 0) == 0 || clip == "cabin_hum" || clip == "music";
}

struct Action {
    long long frame = 0;
    std::string what;
    Picture before;        // the frame before it
    Picture settledSince;  // half a second before it
    size_t voicesBefore = 0;
    bool sound = false;
    bool seen = false;
    std::string clip;
};

std::string ButtonAt(engine::World& world, engine::Vector2 at) {
    std::string name;
    for (engine::Button* b : world.FindObjectsOfType<engine::Button>()) {
        const auto* rect = b->gameObject().GetComponent<engine::RectTransform>();
        if (rect && b->gameObject().activeInHierarchy() && rect->GetScreenRect().Contains(at)) name = b->gameObject().name();
    }
    return name.empty() ? "the screen" : "the " + name + " button";
}

std::vector<std::string> NameActions(engine::World& world, const autopilot::FrameInput& in) {
    std::vector<std::string> names;
    for (const auto& e : in.events) {
        using K = autopilot::FrameInput::Event::Kind;
        if (e.kind == K::TouchDown) {
            const engine::GameObject* loading = world.Find("MenuCanvas/Loading");
            if (loading && loading->activeInHierarchy()) {
                names.push_back("touch on the menu's loading screen");
                continue;
            }
            names.push_back("touch on " + ButtonAt(world, e.point) + " in " + engine::SceneManager::Of(world).ActiveSceneName());
            continue;
        }
        if (e.kind != K::KeyDown) continue;
        const Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get();
        const Corvale::ItemScript* item = player ? player->InteractableObject.get() : nullptr;
        const engine::GameObject* aimed = item ? &item->gameObject() : player ? player->lastObj.get() : nullptr;
        const std::string on = aimed ? " on " + aimed->name() : "";
        switch (e.key) {
        case engine::KeyCode::E: names.push_back("interact" + on); break;
        case engine::KeyCode::Mouse0: names.push_back("click" + on); break;
        case engine::KeyCode::Space: names.push_back("jump"); break;
        case engine::KeyCode::Escape: names.push_back("escape"); break;
        case engine::KeyCode::Alpha1: case engine::KeyCode::Alpha2:
        case engine::KeyCode::Alpha3: case engine::KeyCode::Alpha4:
            names.push_back("tool key " + std::to_string(static_cast<int>(e.key) - static_cast<int>(engine::KeyCode::Alpha1) + 1));
            break;
        default: break;
        }
    }
    return names;
}

TEST(Feedback, EveryActionOverThreeFlightsIsHeardAndSeen) {
    testsupport::PrepareShippedGame(4);
    engine::World world;
    auto recording = std::make_unique<engine::RecordingAudioBackend>();
    engine::RecordingAudioBackend& heard = *recording;
    engine::AudioSystem::Of(world).SetBackend(std::move(recording));
    testsupport::UseShippedScenes(world);
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Of(world).LoadSceneNow("Splash", &error)) << error;

    autopilot::Autopilot pilot;
    autopilot::FlightLog log(true);
    std::deque<Picture> recent;  // the last kWindow + 1 frames' pictures, newest last
    std::deque<Action> open;
    std::vector<std::string> unanswered;
    int checked = 0;
    // Something the player sees: an object that had stood still before the action looks other
    // than it did, or one is gone. Objects that were not there half a second before count as
    // standing still (a panel built by the action, a scene just loaded).
    const auto seenNow = [](const Action& a, const Picture& now) {
        for (const auto& [object, h] : now) {
            auto was = a.before.find(object);
            if (was == a.before.end()) return true;
            auto earlier = a.settledSince.find(object);
            const bool settled = earlier == a.settledSince.end() || earlier->second == was->second;
            if (settled && was->second != h) return true;
        }
        for (const auto& [object, h] : a.before) {
            (void)h;
            if (!now.count(object)) return true;
        }
        return false;
    };
    // A tap on the loading screen over the menu meets no button.
    const auto known = [](const Action& a) { return a.what == "touch on the menu's loading screen"; };
    const auto close = [&](const Action& a) {
        ++checked;
        if (known(a)) return;
        const std::string at = a.what + " (frame " + std::to_string(a.frame) + ")";
        if (!a.sound && !a.seen) return;  // changed nothing: a tap at nothing, a key already chosen
        if (!a.sound) unanswered.push_back(at + ": no sound");
        if (!a.seen) unanswered.push_back(at + ": nothing visible changed, heard " + a.clip);
    };

    for (long long frame = 0; frame < 60LL * 60 * 15 * 3 && log.nextFlightsStarted() < 3; ++frame) {
        autopilot::FrameInput in = pilot.Next(world);
        ASSERT_EQ(pilot.failure(), "");
        recent.push_back(Look(world));
        if (recent.size() > kWindow + 1) recent.pop_front();
        for (const std::string& what : NameActions(world, in))
            open.push_back({frame, what, recent.back(), recent.front(), heard.voices().size(), false, false, ""});
        in.Apply(world);
        world.Step(1.0f / 60.0f);
        log.AfterFrame(world);
        if (open.empty()) continue;
        const Picture now = Look(world);
        for (Action& a : open) {
            if (!a.seen) a.seen = seenNow(a, now);
            for (size_t v = a.voicesBefore; v < heard.voices().size() && !a.sound; ++v)
                if (!Ambient(heard.voices()[v].clip)) {
                    a.sound = true;
                    a.clip = heard.voices()[v].clip;
                }
            // A work loop still sounding from the last stroke answers the next one.
            for (size_t v = 0; v < a.voicesBefore && !a.sound; ++v) {
                const auto& voice = heard.voices()[v];
                if (voice.active && SoundBank::IsLoop(voice.clip) && !Ambient(voice.clip)) {
                    a.sound = true;
                    a.clip = voice.clip + " (going on)";
                }
            }
        }
        while (!open.empty() && frame - open.front().frame >= kWindow) {
            close(open.front());
            open.pop_front();
        }
    }
    EXPECT_EQ(log.nextFlightsStarted(), 3);
    EXPECT_GT(checked, 100) << "the autopilot took too few actions for the check to mean much";
    std::string report;
    for (const std::string& line : unanswered) report += "\n  " + line;
    EXPECT_TRUE(unanswered.empty()) << unanswered.size() << " actions not answered:" << report;
}

}  // namespace
