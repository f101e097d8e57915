// Button clicks through hit testing: what is hit, what is on top, and what stops a click.
#include "engine/core/registry.h"
#include "engine/ui/register_types.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/mask.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

class Pointer : public UIFixture {};

TEST_F(Pointer, PressAndReleaseOverTheSameButtonClicks) {
    int clicks = 0;
    MakeButton("Play", {100, 100, 200, 50}, &clicks);
    Click({150, 120});
    EXPECT_EQ(clicks, 1);
    // Released elsewhere, pressed elsewhere, or a press that never ends: no click.
    MouseDown({150, 120});
    MouseUp({500, 500});
    MouseDown({500, 500});
    MouseUp({150, 120});
    MouseDown({150, 120});
    w.StepFrames(3);
    EXPECT_EQ(clicks, 1);
    MouseUp({299, 149});  // moved but still on the button: the held press clicks
    EXPECT_EQ(clicks, 2);
    Click({300, 150});  // the rectangle's max edges are outside
    EXPECT_EQ(clicks, 2);
}

TEST_F(Pointer, WhatStopsAClick) {
    int clicks = 0;
    Button* b = MakeButton("B", {100, 100, 100, 100}, &clicks);
    GameObject* go = &b->gameObject();
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    Image* image = go->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    } cases[] = {
        {"button not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
        {"button component disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }},
        {"object hidden", [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
        {"image not a raycast target", [&] { image->raycastTarget = false; }, [&] { image->raycastTarget = true; }},
        {"canvas disabled", [&] { canvas->SetEnabled(false); }, [&] { canvas->SetEnabled(true); }},
        {"group over it not interactable", [&] { group->interactable = false; }, [&] { group->interactable = true; }},
        {"group over it not blocking raycasts", [&] { group->blocksRaycasts = false; },
         [&] { group->blocksRaycasts = true; }},
        {"pointer locked", [&] { input().SetLockState(CursorLockMode::Locked); },
         [&] { input().SetLockState(CursorLockMode::None); }},
    };
    for (const Case& c : cases) {
        c.set();
        Click({150, 150});
        EXPECT_EQ(clicks, 0) << c.what;
        c.undo();
        Click({150, 150});
        EXPECT_EQ(clicks, 1) << "after undoing: " << c.what;
        clicks = 0;
    }
    // Made non-interactable between press and release: the release does not click.
    MouseDown({150, 150});
    b->interactable = false;
    MouseUp({150, 150});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, TopmostElementTakesThePress) {
    int under = 0, over = 0, high = 0;
    MakeButton("Under", {100, 100, 200, 200}, &under);
    MakeButton("Over", {150, 150, 200, 200}, &over);  // later sibling: drawn and hit above
    Click({200, 200});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
    Click({120, 120});  // only Under is there
    EXPECT_EQ(under, 1);

    // A second canvas with a higher sorting order covers the first one entirely.
    GameObject* top = w.CreateGameObject("Top");
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->sortingOrder = 5;
    MakeButton("High", {0, 0, 400, 400}, &high, top);
    Click({200, 200});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(over, 1);

    // A plain image on top blocks what lies under it; one that does not block lets it through.
    topCanvas->SetEnabled(false);
    GameObject* cover = Element("Cover", {0, 0, 800, 600});
    Click({200, 200});
    EXPECT_EQ(over, 1);
    auto* group = cover->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Click({200, 200});
    EXPECT_EQ(over, 2);
    EXPECT_FALSE(UISystem::Of(w).RaycastAll({200, 200}).empty());
    EXPECT_EQ(UISystem::Of(w).Raycast({200, 200})->name(), "Over");
}

TEST_F(Pointer, ClickOnAChildImageReachesTheButtonAndListenersCanBeRemoved) {
    int a = 0, b = 0;
    Button* btn = MakeButton("Btn", {100, 100, 100, 100}, &a);
    GameObject* label = Element("Label", {10, 10, 20, 20}, &btn->gameObject());
    (void)label;
    ListenerId id = btn->onClick.AddListener([&] { ++b; });
    Click({115, 115});  // on the label
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(UISystem::Of(w).currentSelectedGameObject(), &btn->gameObject());
    btn->onClick.RemoveListener(id);
    Click({150, 150});
    EXPECT_EQ(b, 1);
    btn->onClick.RemoveAllListeners();
    Click({150, 150});
    EXPECT_EQ(a, 2);
}

TEST_F(Pointer, PointerOverInterface) {
    Element("Panel", {0, 0, 100, 100});
    MouseTo({50, 50});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    MouseTo({400, 400});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(Pointer, SliderFollowsTheDragAndNotifiesOnChange) {
    GameObject* go = Element("Volume", {100, 100, 200, 20});
    auto* s = go->AddComponent<Slider>();
    GameObject* fill = Element("Fill", {0, 0, 0, 0}, go);
    s->fillRect = &RectTransform::Of(*fill);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(2.0f);  // clamped
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    s->SetValue(1.0f);  // no change: no call
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
    s->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(RectTransform::Of(*fill).anchorMax.x, 0.5f);

    MouseDown({150, 110});  // a quarter along
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    MouseTo({250, 110});
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    MouseTo({900, 110});  // past the end
    MouseUp({900, 110});
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.25f, 0.75f, 1.0f}));

    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.3f);
}

TEST_F(Pointer, ToggleFlipsOnClick) {
    GameObject* go = Element("Music", {0, 0, 50, 50});
    auto* t = go->AddComponent<Toggle>();
    GameObject* mark = Element("Mark", {0, 0, 10, 10}, go);
    Image* markImage = mark->GetComponent<Image>();
    ASSERT_NE(markImage, nullptr);
    t->graphic = markImage;
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Click({25, 25});
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(markImage->enabled());
    Click({25, 25});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

class ScrollList : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        GameObject* view = Element("View", {100, 100, 200, 200});
        view->AddComponent<RectClip>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* content = w.CreateGameObject("Content", &view->transform());
        auto& crt = RectTransform::Of(*content);
        crt.anchorMin = {0, 1};
        crt.anchorMax = {1, 1};
        crt.pivot = {0.5f, 1};
        crt.sizeDelta = {0, 600};  // three times the view
        scroll->content = &crt;
        // Rows of 100 from the content's top: row i spans y = 300 - 100 (i + 1) .. 300 - 100 i.
        for (int i = 0; i < 6; ++i) {
            GameObject* row = Element("Row" + std::to_string(i), {0, 0, 0, 0}, content);
            auto& r = RectTransform::Of(*row);
            r.anchorMin = {0, 1};
            r.anchorMax = {1, 1};
            r.pivot = {0, 1};
            r.sizeDelta = {0, 100};
            r.anchoredPosition = {0, -100.0f * static_cast<float>(i)};
            auto* b = row->AddComponent<Button>();
            b->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
    }
    ScrollRect* scroll = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollList, NormalizedPositionAndClippedRows) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // top shown
    Click({150, 250});
    Click({150, 50});  // row 2 lies below the view: clipped, not hit
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    scroll->SetVerticalNormalizedPosition(0);
    Click({150, 150});
    EXPECT_EQ(clicked, (std::vector<int>{0, 5}));
    scroll->SetVerticalNormalizedPosition(0.5f);
    Click({150, 250});  // content moved up by 200: rows 2 and 3 are shown
    EXPECT_EQ(clicked.back(), 2);
}

TEST_F(ScrollList, DraggingScrollsAndCancelsTheClickButJitterDoesNot) {
    MouseDown({150, 250});
    MouseTo({152, 254});  // under the drag threshold
    MouseUp({152, 254});
    EXPECT_EQ(clicked, (std::vector<int>{0}));

    MouseDown({150, 150});
    MouseTo({150, 200});
    MouseTo({150, 250});  // dragged up by 100
    MouseUp({150, 250});
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    // A drag past the end stops at the end.
    MouseDown({150, 150});
    MouseTo({150, 900});
    MouseUp({150, 900});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollList, TheWheelOverTheListScrollsItAndNothingElse) {
    auto wheel = [&](Vector2 at, float notches) {
        input().QueuePointerPosition(at);
        input().QueueScroll(notches);
        w.Step();
    };
    wheel({150, 250}, -1);  // toward the user: a notch (60 units) further down the list
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 60.0f / 400, 1e-4f);
    wheel({150, 250}, -10);  // stops at the end
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    wheel({150, 250}, 2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 120.0f / 400, 1e-4f);
    wheel({500, 500}, 3);  // beside the list
    input().SetLockState(CursorLockMode::Locked);
    wheel({150, 250}, 3);  // a locked pointer is on no element
    input().SetLockState(CursorLockMode::None);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 120.0f / 400, 1e-4f);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(Pointer, SceneBoundClicksSurviveRemoveAllListeners) {
    RegisterUITypes();
    GameObject* target = w.CreateGameObject("Target");
    auto* t = target->AddComponent<Toggle>();  // SetIsOn(bool) is callable by name
    t->SetIsOnWithoutNotify(false);
    int clicks = 0;
    Button* b = MakeButton("B", {0, 0, 50, 50}, &clicks);
    std::string err;
    WorldReadContext ctx(w);
    ASSERT_TRUE(Codec<EventList<>>::Read(Json::parse(R"([{"object":"Target","method":"SetIsOn","args":[true]}])"),
                                         b->onClick, ctx, err))
        << err;
    b->onClick.RemoveAllListeners();
    Click({10, 10});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(t->isOn());
}

}  // namespace
