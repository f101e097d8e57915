// Camera focus, the action button's one-shot wiring and trigger volumes by tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/button.h"
#include "game/fx/camera_focus.h"
#include "game/others/button_events_assign.h"
#include "game/others/event_triggers.h"
#include "game/others/trigger_events.h"
#include "game/session/game_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

// Drives three gameplay components in a small test world and compares what their events did with
// literal expectations. The camera and button fixtures wire objects and recording listeners in
// their constructors, call Activate() last, and leave the test body to call the component.
// Listeners append to a list held by the fixture, so both the order and the number of events can
// be checked. Delays are checked by running the world to just before and just after the expected
// moment. The trigger tests instead count calls for several tag lists, building a new zone and
// body for each.
class CameraFocusTest : public GameWorld {
protected:
    CameraFocusTest() {
        focus = Make<CameraFocus>("Focus");
        cam = w.CreateGameObject("FocusCam")->AddComponent<engine::VirtualCamera>();
        cam->Priority = 0;
        focus->VirtualCameraFocus = cam;
        focus->On_VirtualCameraFocus_Start.AddListener([this] { events.push_back("start@" + Now()); });
        focus->On_VirtualCameraFocus_End.AddListener([this] { events.push_back("end@" + Now()); });
        Activate();
        // One frame runs before the test body, so a test that starts by checking for a hidden
        // camera sees the state after that frame.
        w.Step();
    }
    // Adding 0.5 before the cast rounds to the nearest tenth: 5.12 s gives 51.7 and prints "51".
    std::string Now() const { return std::to_string(static_cast<int>(w.time().time * 10 + 0.5)); }  // tenths
    bool CameraUp() const { return cam->gameObject().activeSelf(); }

    CameraFocus* focus = nullptr;
    engine::VirtualCamera* cam = nullptr;
    std::vector<std::string> events;
};

TEST_F(CameraFocusTest, DefaultsRaiseAtOnceAndEndAfterFiveSecondsAndATenth) {
    EXPECT_FALSE(CameraUp()) << "hidden from the first frame";
    focus->Focus();
    EXPECT_TRUE(CameraUp());
    EXPECT_EQ(cam->Priority, 11);
    // ASSERT rather than EXPECT, because events[0] is indexed further down.
    ASSERT_EQ(events.size(), 1u);
    w.RunFor(5.0);
    EXPECT_TRUE(CameraUp());
    w.RunFor(0.2);
    EXPECT_FALSE(CameraUp());
    EXPECT_EQ(cam->Priority, 0);
    ASSERT_EQ(events.size(), 2u);
    // substr(6) skips "start@", leaving the start in tenths. A start at "2" therefore needs
    // "end@53", which is 5.1 s later.
    EXPECT_EQ(events[1], "end@" + std::to_string(std::stoi(events[0].substr(6)) + 51));
    EXPECT_TRUE(focus->gameObject().activeSelf()) << "the automatic end leaves the component on";
}

TEST_F(CameraFocusTest, ManualEndWaitsForFocusEndAndSwitchesTheObjectOff) {
    focus->EndManually = true;
    focus->EndEventDelay = 0.5f;
    focus->Focus();
    // Longer than the 5.1 s after which the default settings end the focus, so a camera still up
    // shows that no timer ended it.
    w.RunFor(6);
    EXPECT_TRUE(CameraUp());
    EXPECT_EQ(events.size(), 1u);

    focus->FocusEnd();
    EXPECT_FALSE(CameraUp());
    EXPECT_EQ(cam->Priority, 0);
    // The camera drops inside FocusEnd(), but the end event waits for EndEventDelay: nothing at
    // 0.4 s, raised by 0.6 s.
    w.RunFor(0.4);
    EXPECT_EQ(events.size(), 1u);
    w.RunFor(0.2);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(focus->gameObject().activeSelf());
}

class ButtonWiring : public GameWorld {
protected:
    ButtonWiring() {
        session = Make<GameManager>("GameManager");
        action = w.CreateGameObject("ActionButton")->AddComponent<engine::Button>();
        // Starts hidden, so finding it active after AssignEvents() proves that the assignment
        // showed it.
        action->gameObject().SetActive(false);
        session->action2 = action;
        wiring = Make<ButtonEventsAssign>("Drawer");
        wiring->OnButtonClick.AddListener([this] { order.push_back("click"); });
        conditional = w.CreateGameObject("Conditions")->AddComponent<ConditionalTriggerEvents>();
        // The recorded text depends on whether the button is still active, so hiding it before the
        // conditional event would change the entry and fail the order check.
        conditional->ConditionEvent.AddListener([this] { order.push_back(action->gameObject().activeSelf() ? "conditional" : "conditional after hiding"); });
        wiring->ConditionalEvents = conditional;
        Activate();
    }

    GameManager* session = nullptr;
    engine::Button* action = nullptr;
    ButtonEventsAssign* wiring = nullptr;
    ConditionalTriggerEvents* conditional = nullptr;
    std::vector<std::string> order;
};

TEST_F(ButtonWiring, TheSharedButtonClicksOnceThenHides) {
    int stale = 0;
    action->onClick.AddListener([&] { ++stale; });  // another object's wiring from an earlier frame
    wiring->AssignEvents();
    EXPECT_EQ(wiring->Button.get(), action) << "the session's action button is taken";
    EXPECT_TRUE(action->gameObject().activeSelf());

    EXPECT_TRUE(action->Press());
    EXPECT_EQ(order, (std::vector<std::string>{"click", "conditional"}));
    EXPECT_EQ(stale, 0) << "assigning clears the button's earlier listeners";
    EXPECT_FALSE(action->gameObject().activeSelf());
    // The press leaves no listeners behind, so another press needs a new AssignEvents().
    EXPECT_EQ(action->onClick.Count(), 0);

    wiring->AssignEvents();  // still aimed at: wired again
    wiring->RemoveConditionalEvent();
    EXPECT_TRUE(action->Press());
    // Two entries from the first press plus one from the second; a conditional event still
    // attached would have made four.
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(ButtonWiring, CustomEventsLeaveOtherListenersAlone) {
    int other = 0;
    action->onClick.AddListener([&] { ++other; });
    wiring->AssignCustomEvent();
    // The custom path adds to the listeners already there, 1 + 1 = 2, where AssignEvents() clears
    // them first.
    EXPECT_EQ(action->onClick.Count(), 2);
    wiring->RemoveCustomEvent();
    EXPECT_EQ(action->onClick.Count(), 1);
    EXPECT_FALSE(action->gameObject().activeSelf());

    wiring->AssignCustomEvent();
    wiring->CancelEvents();
    // Unlike RemoveCustomEvent(), which left the other listener in place, cancelling drops both.
    EXPECT_EQ(action->onClick.Count(), 0);
    EXPECT_FALSE(action->gameObject().activeSelf());
    EXPECT_TRUE(order.empty());
}

class TriggerTags : public GameWorld {};

TEST_F(TriggerTags, ListsRunOncePerMatchingTag) {
    struct Case {
        std::vector<std::string> tags;
        const char* bodyTag;
        // Expected calls of the enter event, and equally of the exit event.
        int runs;
    };
    // The count follows the matching entries in the list: "Player" listed twice runs the events
    // twice, and an empty list matches nothing.
    for (const Case& c : {Case{{"Player"}, "Player", 1}, Case{{"Player"}, "Passenger", 0},
                          Case{{"Passenger", "Player"}, "Player", 1}, Case{{"Player", "Player"}, "Player", 2},
                          Case{{}, "Player", 0}}) {
        SCOPED_TRACE(std::string(c.bodyTag) + " " + std::to_string(c.tags.size()));
        TriggerEvents* zone = Make<TriggerEvents>("Zone");
        // A plain {"Player"} case keeps the component's own default list, so those cases depend on
        // the default checked at the end.
        if (c.tags != std::vector<std::string>{"Player"}) zone->TriggerTags = c.tags;
        zone->gameObject().AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        engine::GameObject* body = w.CreateGameObject("Body");
        body->SetTag(c.bodyTag);
        auto* collider = body->AddComponent<engine::BoxCollider>();
        int enters = 0, exits = 0;
        zone->EnterEvent.AddListener([&] { ++enters; });
        zone->ExitEvent.AddListener([&] { ++exits; });
        Activate();
        // Called directly with the body's collider, so the counts don't depend on moving the body
        // through the zone.
        zone->OnTriggerEnter(*collider);
        zone->OnTriggerExit(*collider);
        EXPECT_EQ(enters, c.runs);
        EXPECT_EQ(exits, c.runs);
        // The zone's listeners refer to counters local to this pass, so it is destroyed before
        // they go out of scope.
        w.Destroy(&zone->gameObject());
        w.Destroy(body);
        w.Step();
    }
}

TEST(TriggerEventsDefaults, WatchThePlayer) { EXPECT_EQ(TriggerEvents().TriggerTags, std::vector<std::string>{"Player"}); }

}  // namespace
}  // namespace gametest
