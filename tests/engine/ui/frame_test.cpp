// The interface's share of a frame: one layout and one element list for hit testing, whoever
// asks; what Update changed drawn in place the same frame; and hit queries that never report
// an element destroyed earlier in the frame.
#include <functional>
#include <memory>

#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Runs a function from Update, as game code would.
class OnUpdate : public Component {
public:
    std::function<void()> fn;
    // fn may be empty: a test can clear it from inside its own call to act in one frame only, and
    // Update still runs afterwards.
    void Update() override {
        if (fn) fn();
    }
};

class InterfaceFrame : public UIFixture {
protected:
    std::shared_ptr<RecordingBackend> AttachRenderer() {
        auto backend = std::make_shared<RecordingBackend>();
        w.System<RenderSystem>().SetBackend(backend);
        return backend;
    }
    UISystem& ui() { return UISystem::Of(w); }
};

TEST_F(InterfaceFrame, LaysOutAndListsTheElementsOnceAFrameWithOrWithoutARenderer) {
    // Both passes share one world, so each ends by destroying its objects; a leftover function
    // would go on using an over that is out of scope.
    for (bool withRenderer : {false, true}) {
        SCOPED_TRACE(withRenderer ? "with a renderer" : "headless");
        if (withRenderer) AttachRenderer();
        GameObject* list = Element("List", {0, 0, 300, 600});
        list->AddComponent<VerticalLayoutGroup>();
        int clicks = 0;
        for (int i = 0; i < 5; ++i) MakeButton("Row", {0, 0, 50, 40}, &clicks, list);
        auto* game = w.CreateGameObject("Game")->AddComponent<OnUpdate>();
        int over = 0;
        game->fn = [&] {
            for (int i = 0; i < 4; ++i) over += ui().IsPointerOverUI() ? 1 : 0;
        };
        w.Step();
        over = 0;

        // The counters are cumulative, hence the differences. Press, release and move take one
        // frame each and StepFrames adds 7: 10 frames, and 40 answers at four a frame.
        const int layouts = ui().layoutRuns(), lists = ui().hitListBuilds();
        // Rows stack down from y = 600, each 40 high: y = 580 is in the first row and y = 500 in
        // the third, so the pointer stays over the interface.
        MouseDown({20, 580});
        MouseUp({20, 580});
        MouseTo({20, 500});
        w.StepFrames(7);
        EXPECT_EQ(ui().layoutRuns() - layouts, 10);
        EXPECT_EQ(ui().hitListBuilds() - lists, 10) << "a press, a release and four questions a frame";
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(over, 40);
        w.DestroyImmediate(list);
        w.DestroyImmediate(&game->gameObject());
    }
}

TEST_F(InterfaceFrame, ARowAddedInUpdateIsDrawnInPlaceAndHitThere) {
    std::shared_ptr<RecordingBackend> backend = AttachRenderer();
    GameObject* list = Element("List", {0, 0, 300, 600});
    list->AddComponent<VerticalLayoutGroup>();
    Element("First", {0, 0, 50, 40}, list);
    w.Step();

    int clicks = 0;
    auto* game = w.CreateGameObject("Game")->AddComponent<OnUpdate>();
    game->fn = [&] {
        MakeButton("Second", {0, 0, 50, 40}, &clicks, list);
        // Without this, the frames that Click runs would each add another row.
        game->fn = nullptr;
    };
    w.Step();
    // Overlay rectangles are y-down: the second row sits right under the first.
    ASSERT_EQ(backend->overlay.commands.size(), 3u);
    EXPECT_EQ(backend->overlay.commands[2].rect, (Rect{0, 40, 300, 40}));
    // Pointer positions are y-up: the second row's middle is 60 below the top, so y = 540. x = 150
    // hits only if the row was widened from 50 to 300.
    Click({150, 600 - 60});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceFrame, AnElementDestroyedDuringTheFrameIsNoLongerHit) {
    GameObject* under = Element("Under", {0, 0, 100, 100});
    GameObject* over = Element("Over", {0, 0, 100, 100});
    w.Step();
    GameObject* before = nullptr;
    GameObject* after = nullptr;
    auto* game = w.CreateGameObject("Game")->AddComponent<OnUpdate>();
    game->fn = [&] {
        before = ui().Raycast({50, 50});
        w.DestroyImmediate(over);
        // Same point, same frame: only the destruction in between can change the answer to the
        // element beneath.
        after = ui().Raycast({50, 50});
        game->fn = nullptr;
    };
    w.Step();
    // The object behind over is gone by now, so its address may be compared but not dereferenced.
    EXPECT_EQ(before, over);
    EXPECT_EQ(after, under);
}

}  // namespace
