// Two worlds in one process keep their state apart: nothing one sets is seen by the other, and
// no world appears when none was made.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "kit/tasks/task_hooks.h"

namespace {

using namespace engine;

TEST(WorldState, TwoWorldsSideBySideNeverSeeEachOthersState) {
    World a;
    World b;

    StoreOf(a).SetInt("Money", 5);
    EXPECT_FALSE(StoreOf(b).HasKey("Money"));

    // Each world numbers the names it meets first from 8.
    EXPECT_EQ(a.layers().NameToLayer("Hologram"), Layer(8));
    EXPECT_EQ(b.layers().NameToLayer("ServedNPC"), Layer(8));
    EXPECT_EQ(a.layers().LayerToName(Layer(8)), "Hologram");

    RenderSettings::Of(a).fog = true;
    EXPECT_FALSE(RenderSettings::Of(b).fog);

    auto ding = std::make_shared<AudioClip>("Ding", 1.0f);
    AssetLibrary::Of(a).Add(ding);
    EXPECT_EQ(AssetLibrary::Of(a).Find<AudioClip>("Ding"), ding);
    EXPECT_EQ(AssetLibrary::Of(b).Find<AudioClip>("Ding"), nullptr);

    Button* takeOff = a.CreateGameObject("TakeOff")->AddComponent<Button>();
    Corvale::TaskHooks::Of(a).takeOffButton = [takeOff] { return takeOff; };
    EXPECT_FALSE(Corvale::TaskHooks::Of(b).takeOffButton) << "the kit in b reaches no game of a";

    uint64_t bMoves = b.transformChangeCount();
    takeOff->transform().SetPosition({1, 2, 3});
    EXPECT_GT(a.transformChangeCount(), 0u);
    EXPECT_EQ(b.transformChangeCount(), bMoves);

    // Stepped in turns, each keeps its own clock; the static clock follows the world that stepped.
    a.StepFrames(3);
    b.Step();
    EXPECT_EQ(Time::frameCount(), 1);
    a.Step();
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_EQ(b.time().frameCount, 1);
}

TEST(WorldState, NoWorldAppearsByItself) {
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    LogCapture log;
    try {
        (void)Time::frameCount();
        ADD_FAILURE() << "reading the clock with no world must fail";
    } catch (const NoWorldError& e) {
        EXPECT_NE(std::string(e.what()).find("frameCount"), std::string::npos) << e.what();
    }
    EXPECT_THROW(StoreOf(World::Current()), NoWorldError);
    EXPECT_EQ(World::CurrentOrNull(), nullptr) << "asking made no world";
    EXPECT_TRUE(log.ContainsSubstring("needs the current world, but there is none"));

    {
        World w;
        EXPECT_EQ(World::CurrentOrNull(), &w);
    }
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

}  // namespace
