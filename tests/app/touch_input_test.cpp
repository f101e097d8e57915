// Touch screen records turned into the interface's fingers, the mouse's copies of them dropped,
// and fingers working the on-screen controls together with the mouse.
#include "app/desktop/touch_input.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/glfw_input.h"
#include "engine/input/touch_rig.h"
#include "engine/ui/touch_controls.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using desktop::Touch;
using desktop::TouchPhase;
using desktop::TouchRecord;
using Type = TouchRecord::Type;

// One step of a case: a record fed in, or a cancel.
struct Step {
    enum What { Feed, CancelAll, CancelDevice } what = Feed;
    TouchRecord record{};
};
Step Rec(Type type, int device, uint32_t touch, double x, double y) { return {Step::Feed, {type, device, touch, x, y, false}}; }
Step Raw(Type type, int device, uint32_t touch) { return {Step::Feed, {type, device, touch, 0, 0, true}}; }

std::string Describe(const std::vector<Touch>& touches) {
    std::string s;
    const char* phases[] = {"began", "moved", "ended", "cancelled"};
    for (const Touch& t : touches)
        s += std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " +
             std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y)) + "; ";
    return s;
}

// The window is 400 x 300 in screen units drawn at twice that: (x, y) from the top left lands
// at (2x, 600 - 2y) in pixels.
TEST(TouchTranslator, RecordsBecomeFingers) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string touches;
    };
    const Case cases[] = {
        {"one finger: still updates say nothing, the lift moves to where it left",
         {Rec(Type::Begin, 9, 40, 10, 20), Rec(Type::Update, 9, 40, 10, 20), Rec(Type::Update, 9, 40, 15, 20),
          Rec(Type::End, 9, 40, 20, 25)},
         "0 began 20,560; 0 moved 30,560; 0 moved 40,550; 0 ended 40,550; "},
        {"two fingers keep their ids; a new one takes the lowest free id",
         {Rec(Type::Begin, 9, 7, 10, 10), Rec(Type::Begin, 9, 8, 300, 10), Rec(Type::End, 9, 7, 10, 10),
          Rec(Type::Update, 9, 8, 310, 10), Rec(Type::Begin, 9, 9, 50, 50), Rec(Type::Update, 9, 9, 60, 50)},
         "0 began 20,580; 1 began 600,580; 0 ended 20,580; 1 moved 620,580; 0 began 100,500; 0 moved 120,500; "},
        {"one touch id on two screens is two fingers",
         {Rec(Type::Begin, 9, 1, 0, 0), Rec(Type::Begin, 10, 1, 100, 0), Rec(Type::End, 10, 1, 100, 0)},
         "0 began 0,600; 1 began 200,600; 1 ended 200,600; "},
        {"updates and ends of touches never begun are ignored",
         {Rec(Type::Update, 9, 5, 10, 10), Rec(Type::End, 9, 5, 10, 10)},
         ""},
        {"a begin for a touch still held ends the old one as cancelled",
         {Rec(Type::Begin, 9, 3, 10, 10), Rec(Type::Update, 9, 3, 20, 10), Rec(Type::Begin, 9, 3, 100, 100)},
         "0 began 20,580; 0 moved 40,580; 0 cancelled 40,580; 0 began 200,400; "},
        {"focus lost cancels every finger; their later records are ignored",
         {Rec(Type::Begin, 9, 1, 10, 10), Rec(Type::Begin, 9, 2, 20, 20), {Step::CancelAll, {}},
          Rec(Type::Update, 9, 1, 30, 30), Rec(Type::End, 9, 2, 20, 20)},
         "0 began 20,580; 1 began 40,560; 0 cancelled 20,580; 1 cancelled 40,560; "},
        {"a screen going away cancels its fingers only",
         {Rec(Type::Begin, 9, 1, 10, 10), Rec(Type::Begin, 10, 1, 20, 20), {Step::CancelDevice, {Type::Begin, 9, 0, 0, 0, false}},
          Rec(Type::Update, 10, 1, 25, 20)},
         "0 began 20,580; 1 began 40,560; 0 cancelled 20,580; 1 moved 50,560; "},
        {"raw records make no fingers",
         {Raw(Type::Begin, 9, 1), Raw(Type::End, 9, 1)},
         ""},
    };
    for (const Case& c : cases) {
        desktop::TouchTranslator tr;
        tr.SetPixelScale(2, 2);
        tr.SetFramebufferHeight(600);
        std::vector<Touch> out;
        for (const Step& s : c.steps) {
            if (s.what == Step::Feed) tr.Feed(s.record, out);
            if (s.what == Step::CancelAll) tr.CancelAll(out);
            if (s.what == Step::CancelDevice) tr.CancelDevice(s.record.deviceId, out);
        }
        EXPECT_EQ(Describe(out), c.touches) << c.name;
    }
}

TEST(TouchTranslator, FingersOverTheLimitAreIgnoredToTheirEnd) {
    desktop::TouchTranslator tr;
    std::vector<Touch> out;
    for (uint32_t id = 0; id <= desktop::TouchTranslator::kMaxFingers; ++id) tr.Feed({Type::Begin, 9, id, 1.0 * id, 0, false}, out);
    ASSERT_EQ(out.size(), static_cast<size_t>(desktop::TouchTranslator::kMaxFingers));
    EXPECT_EQ(out.back().fingerId, desktop::TouchTranslator::kMaxFingers - 1);
    out.clear();
    const uint32_t extra = desktop::TouchTranslator::kMaxFingers;
    tr.Feed({Type::End, 9, 0, 0, 0, false}, out);      // a slot frees up...
    tr.Feed({Type::Update, 9, extra, 5, 5, false}, out);  // ...but the extra finger stays ignored
    tr.Feed({Type::End, 9, extra, 5, 5, false}, out);
    EXPECT_EQ(Describe(out), "0 ended 0,720; ");
}

// What the window's input hands on from the mouse when the server copies the first finger to
// the pointer: every batch is one frame's events, in the order GLFW and the touch reader saw them.
TEST(GlfwInputTouches, ThePointersCopiesOfAFingerAreDropped) {
    desktop::GlfwInput in(nullptr);
    in.SetFramebufferHeight(600);
    std::vector<Touch> handed;
    in.SetTouchSink([&handed](const Touch& t) { handed.push_back(t); });
    std::vector<engine::InputEvent> events;
    auto poll = [&] {
        events.clear();
        in.Poll(events);
        std::string s;
        for (const engine::InputEvent& e : events)
            s += e.type == engine::InputEventType::KeyDown   ? "down " + std::string(engine::KeyName(e.key)) + "; "
                 : e.type == engine::InputEventType::KeyUp   ? "up " + std::string(engine::KeyName(e.key)) + "; "
                 : e.type == engine::InputEventType::Scroll  ? std::string("scroll; ")
                                                             : std::string("pointer; ");
        return s;
    };

    // The copy's move and press come before the reader sees the touch, in the same frame.
    in.OnCursor(50, 50);
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    in.OnKey(GLFW_KEY_E, GLFW_PRESS);
    in.OnTouch({Type::Begin, 9, 1, 50, 50, false});
    EXPECT_EQ(poll(), "down E; ");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (Touch{0, TouchPhase::Began, {50, 550}}));
    EXPECT_TRUE(in.touchMode());

    // While the finger is down the pointer's moves are the finger's; the wheel is still the mouse.
    in.OnTouch({Type::Update, 9, 1, 60, 50, false});
    in.OnCursor(60, 50);
    in.OnScroll(1);
    EXPECT_EQ(poll(), "scroll; ");
    // The finger lifts, and the copy's release comes a frame late: its press was dropped, so is it.
    in.OnTouch({Type::End, 9, 1, 60, 50, false});
    EXPECT_EQ(poll(), "");
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(handed.size(), 3u);

    // The real mouse afterwards: all of it counts, and a click leaves touch mode.
    in.OnCursor(100, 100);
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    EXPECT_EQ(poll(), "pointer; down Left Mouse; ");
    EXPECT_FALSE(in.touchMode());
    // A finger touching while the mouse button is held: the real release still counts, so the
    // button does not stay held.
    in.OnTouch({Type::Begin, 9, 2, 10, 10, false});
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    EXPECT_EQ(poll(), "up Left Mouse; ");
    in.OnTouch({Type::End, 9, 2, 10, 10, false});
    poll();

    // A finger seen only by its raw events (the pointer was grabbed): its copies are dropped
    // just the same, and it turns touch mode on, so the next lock does not grab.
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    EXPECT_EQ(poll(), "down Left Mouse; ");
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    poll();
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    in.OnTouch({Type::Begin, 9, 3, 0, 0, true});
    EXPECT_EQ(poll(), "");
    EXPECT_TRUE(in.touchMode());
    in.OnTouch({Type::End, 9, 3, 0, 0, true});
    in.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    EXPECT_EQ(poll(), "");

    // The game sets the lock again and again: in touch mode too the mouse still looks by deltas.
    in.ApplyCursor(engine::CursorLockMode::Locked, false);
    in.OnCursor(100, 100);
    in.ApplyCursor(engine::CursorLockMode::Locked, false);
    in.OnCursor(103, 100);
    EXPECT_EQ(poll(), "pointer; ");
    EXPECT_EQ(events[0].value, (engine::Vector2{3, 0}));
}

// Fingers through the window's input reach the on-screen controls: a thumb on the stick while
// another finger looks, a tap on a button, and a focus loss that lets go without a click. The
// mouse works the same button afterwards.
class TouchControls : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        engine::Screen::SetDpi(100);
        auto backend = std::make_unique<desktop::GlfwInput>(nullptr);
        in = backend.get();
        in->SetFramebufferHeight(600);
        in->SetTouchSink([this](const Touch& t) { desktop::ApplyTouch(engine::UISystem::Of(w), t); });
        input().SetBackend(std::move(backend));
        rig = w.CreateGameObject("Rig", &canvasObject->transform());
        engine::RectTransform::Of(*rig).Stretch();
        rig->AddComponent<engine::TouchRig>();
        stick = Element("Stick", {0, 0, 200, 200}, rig)->AddComponent<engine::TouchJoystick>();  // centre 100,100
        look = Element("Look", {400, 0, 400, 600}, rig)->AddComponent<engine::TouchLookArea>();
        look->sensitivity = 1;
        MakeButton("Play", {200, 400, 200, 100}, &clicks, rig);
    }
    // A finger by window coordinates (y down from the top of the 600 px window).
    void Finger(Type type, uint32_t id, double x, double yDown) { in->OnTouch({type, 9, id, x, yDown, false}); }

    desktop::GlfwInput* in = nullptr;
    engine::GameObject* rig = nullptr;
    engine::TouchJoystick* stick = nullptr;
    engine::TouchLookArea* look = nullptr;
    int clicks = 0;
};

TEST_F(TouchControls, TwoFingersWalkAndLookAtOnceAndButtonsTap) {
    Finger(Type::Begin, 11, 100, 500);  // the stick's centre
    Finger(Type::Begin, 12, 600, 300);  // the look area
    w.Step();
    Finger(Type::Update, 11, 150, 500);  // half right
    Finger(Type::Update, 12, 620, 290);  // 20 px right and 10 up at 100 dpi
    w.Step();
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"), 0.2f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse Y"), 0.1f);
    Finger(Type::End, 12, 620, 290);  // the look finger lifts; the thumb still walks
    w.Step();
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"), 0.0f);
    Finger(Type::End, 11, 150, 500);
    w.Step();
    EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.0f);

    // A tap on the button clicks once, though the server also pressed the mouse there.
    in->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    Finger(Type::Begin, 13, 300, 150);
    w.Step();
    Finger(Type::End, 13, 300, 150);
    in->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    w.Step();
    EXPECT_EQ(clicks, 1);
}

// Focus lost or the touch screen gone: the fingers are cancelled, so the stick and the look
// area let go, the button pressed is not clicked and stays selected, and the mouse works on.
TEST_F(TouchControls, LosingTheFingersLetsGoWithoutAClickKeepsTheSelectionAndTheMouseStillWorks) {
    struct Case {
        const char* what;
        std::function<void()> lose, regain;
    } cases[] = {
        {"focus lost", [&] { in->OnFocus(false); }, [&] { in->OnFocus(true); }},
        {"touch screen unplugged", [&] { in->OnTouchDeviceGone(9); }, [] {}},
    };
    engine::UISystem& ui = engine::UISystem::Of(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        Finger(Type::Begin, 2, 100, 500);    // on the stick
        Finger(Type::Update, 2, 100, 450);   // half up
        Finger(Type::Begin, 3, 600, 300);    // on the look area
        Finger(Type::Begin, 1, 300, 150);    // on the button, the selection
        w.Step();
        Finger(Type::Update, 3, 620, 300);   // still looking when the fingers go
        EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.5f);
        engine::GameObject* selected = ui.currentSelectedGameObject();
        ASSERT_NE(selected, nullptr);
        c.lose();
        w.Step();
        EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f);
        EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Mouse X"), 0.0f);
        EXPECT_EQ(stick->value(), (engine::Vector2{0, 0}));
        EXPECT_EQ(ui.currentSelectedGameObject(), selected);
        Finger(Type::End, 1, 300, 150);  // the lifts after the loss are no clicks either
        Finger(Type::End, 2, 100, 450);
        Finger(Type::End, 3, 620, 300);
        w.Step();
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(ui.IsPointerOverUI(0));

        c.regain();
        in->OnCursor(300, 150);
        in->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
        w.Step();
        in->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
        w.Step();
        EXPECT_EQ(clicks, 1);
    }
}

}  // namespace
