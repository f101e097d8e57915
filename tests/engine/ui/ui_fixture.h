#pragma once
// A small interface scene: an 800 x 600 screen, one canvas, and helpers to make elements and
// to press the mouse or a finger.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace uitest {

using namespace engine;

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        canvasObject = w.CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { Screen::Reset(); }

    // An element with an image; rect given by its bottom-left corner and size inside a
    // parent that spans the screen (anchors and pivot at the bottom left).
    GameObject* Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject* go = w.CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = RectTransform::Of(*go);
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(const std::string& name, Rect r, int* clicks, GameObject* parent = nullptr) {
        Button* b = Element(name, r, parent)->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    InputSystem& input() { return InputSystem::Of(w); }
    void MouseTo(Vector2 p) {
        input().QueuePointerPosition(p);
        w.Step();
    }
    void MouseDown(Vector2 p) {
        input().QueuePointerPosition(p);
        input().QueueKeyDown(KeyCode::Mouse0);
        w.Step();
    }
    void MouseUp(Vector2 p) {
        input().QueuePointerPosition(p);
        input().QueueKeyUp(KeyCode::Mouse0);
        w.Step();
    }
    void Click(Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }

    World w;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
