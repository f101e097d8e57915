#pragma once
// The interface system of a world. At the start of every frame (right after input is read) it
// lays out the canvases, then turns the pointer into element events:
//   press    the topmost element hit at the pointer (canvases by sortingOrder, highest first;
//            inside a canvas the element drawn last, i.e. later siblings and children over
//            their parents) gets Down; the press belongs to the nearest handler upwards.
//   move     the nearest drag handler upwards from the pressed element gets BeginDrag, then
//            Drag each frame the pointer moves; a drag cancels the click. A control that took
//            the press itself (slider, joystick, look area) drags from the first move; a drag
//            that would go to an element further up (a scroll list under its rows' buttons)
//            starts only past dragThreshold pixels, so a shaky tap still clicks.
//   release  Up to the pressed handler; Click to the nearest click handler upwards when the
//            release is over the same element chain and no drag began. Buttons then check
//            that they are still interactable.
//   wheel    the nearest scroll handler upwards from the element under the mouse gets Scroll
//            with the frame's wheel notches, pressed or not.
// An element is hit when its graphic has raycastTarget set, its object is active, every group
// over it blocks raycasts, its canvas is enabled and the point is inside its rectangle (and
// every mask over it). A hit element with no handler still takes the press (it blocks what
// lies beneath). While the pointer is locked the interface gets no pointer events.
//
// Once a frame: layout groups place their children when the overlay is drawn (at the frame's
// end, so what Update changed is drawn in place). The next frame's pointer events and hit
// queries use that layout, which is what the player saw; the frame start lays out only when
// nothing was drawn since (no renderer, or the first frame) or a canvas joined since. Inside a
// frame every hit test (the pointer events, IsPointerOverUI and Raycast from game code) reads
// one list of the elements, made at the first hit test of the frame and made again only when
// an object is freed; outside a frame (tools, tests between steps) each query looks at the
// interface as it is.
//
// Pointers: the mouse (id -1, the primary button) from the input system, plus touches that a
// touch-screen platform or a test injects (ids from 0); each press is followed independently.
// A cancelled touch (the platform took it: focus lost, the screen gone) ends its press as a
// release does, with the event's `cancelled` set, but clicks nothing and leaves the selection as
// it was; a press the pointer lock ends is let go the same way, though not marked cancelled.
#include <map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/touch_phase.h"
#include "engine/math/math.h"
#include "engine/render/overlay.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutGroup;
class TouchLookArea;
class UIOutline;

class UISystem : public WorldSystem {
public:
    static UISystem& Of(World& world);

    int Order() const override { return 50; }  // after input
    void BeginFrame(World& w) override;
    void Render(World& w) override;
    void EndFrame(World& w) override;
    // The hit list may point at the freed object: it is made again at the next hit test.
    void OnObjectFreed(GameObject&) override { hitListValid_ = false; }

    // ---- touches (applied at the next frame's start, in order) ----
    void TouchDown(int id, Vector2 screenPoint);
    void TouchMove(int id, Vector2 screenPoint);
    void TouchUp(int id);
    void TouchCancel(int id);
    // The same by phase (the point is ignored for Ended and Cancelled).
    void Touch(int id, TouchPhase phase, Vector2 screenPoint);

    // ---- queries ----
    // Whether the pointer (mouse: -1) is over an element that the pointer hits.
    bool IsPointerOverUI(int pointerId = -1) const;
    // Every element hit at a screen point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;
    GameObject* Raycast(Vector2 screenPoint) const;  // the topmost, or null

    // The element last pressed that is selectable (or set in code); null when none.
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    float dragThreshold = 10.0f;  // pixels

    // Lays the interface out now (done anyway before hit testing and drawing): every enabled
    // group under an active root canvas, inner groups first, each only when something it reads
    // changed since its last run.
    void LayoutNow() const;
    // The canvases' draw commands, lowest sorting order first (what the renderer draws
    // before the GUI pass).
    void BuildDrawList(OverlayDrawList& list) const;

    // Canvases and look areas register themselves.
    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(TouchLookArea* a);
    void Remove(TouchLookArea* a);
    void Add(LayoutGroup* g);
    void Remove(LayoutGroup* g);
    uint64_t NextStamp() { return ++stamp_; }

    // ---- the immediate GUI pass (see gui.h) ----
    OverlayDrawList& guiList() { return gui_; }
    bool inGuiPass() const { return inGui_; }

    // One element under the pointer, with everything that decides hits and drawing.
    struct Node {
        GameObject* object = nullptr;
        Graphic* graphic = nullptr;
        Rect screenRect{};
        float alpha = 1;
        bool blocksRaycasts = true;
        bool clip = false;
        Rect clipRect{};
        Color tint = Color::white();  // state colour of a selectable targeting it
        bool drawn = true;            // false for a mask graphic that is hidden
        // The element's own rectangle (its units) when its RectTransform's layout is the
        // walk's (hasRect), as RectTransform::rect() would give it.
        bool hasRect = false;
        Rect rect{};
        bool worldSpace = false;         // on a canvas placed in the world: the screen pointer misses it
        UIOutline* outline = nullptr;    // the object's first outline effect, enabled or not
    };
    // Every visible graphic in drawing order (bottom first).
    std::vector<Node> CollectGraphics() const;
    // The same into `out` (cleared first), reusing its storage.
    void CollectGraphics(std::vector<Node>& out) const;
    // The walk's record of the state tint a selectable gives its target graphic.
    static void SetTint(Graphic& g, uint64_t walk, Color tint);
    static Color TintOf(const Graphic& g, uint64_t walk);
    // How many times the interface was laid out, and its element list made for hit testing
    // (for tests of the once-a-frame rules).
    int layoutRuns() const { return layoutRuns_; }
    int hitListBuilds() const { return hitListBuilds_; }

private:
    struct Pointer {
        bool down = false;
        Vector2 position{};
        Vector2 lastPosition{};
        Vector2 pressPosition{};
        Ref<GameObject> pressed;       // the hit element
        Ref<Component> downHandler;    // got Down
        Ref<Component> clickHandler;   // will get Click if the release fits
        Ref<Component> dragCandidate;  // would take a drag
        Ref<Component> dragHandler;    // got BeginDrag
        bool dragging = false;
    };
    struct TouchEvent {
        int id;
        TouchPhase phase;
        Vector2 point;
    };
    void Press(Pointer& p, int id);
    void Move(Pointer& p, int id);
    // noClick: the press ends without a click; cancelled: and the handlers are told so.
    void Release(Pointer& p, int id, bool noClick, bool cancelled = false);
    PointerEvent MakeEvent(const Pointer& p, int id) const;

    void HookRenderer(World& w);
    // The element list every hit test of the current frame reads (see the top of this file).
    const std::vector<Node>& HitList() const;
    const std::vector<Canvas*>& SortedRoots() const;

    std::vector<Canvas*> canvases_;
    std::vector<TouchLookArea*> lookAreas_;
    std::vector<LayoutGroup*> layoutGroups_;  // enabled, in the order they were enabled
    std::map<int, Pointer> pointers_;
    std::vector<TouchEvent> touchQueue_;
    Ref<GameObject> selected_;
    OverlayDrawList gui_;
    bool inGui_ = false;
    bool hookedRenderer_ = false;
    uint64_t stamp_ = 0;

    bool inFrame_ = false;          // between BeginFrame and EndFrame
    bool drawnSinceBegin_ = false;  // the overlay was built (and laid out) since the last BeginFrame
    bool canvasJoined_ = true;      // a canvas was added since the last layout
    mutable bool hitListValid_ = false;
    mutable std::vector<Node> hitList_;
    mutable std::vector<Node> drawList_;
    mutable std::vector<Canvas*> roots_;
    mutable std::vector<LayoutGroup*> groups_;  // this layout's, inner first
    mutable std::vector<int> groupDepths_;
    mutable uint64_t tintWalk_ = 0;
    mutable int layoutRuns_ = 0;
    mutable int hitListBuilds_ = 0;
};

// The interface system of the current world.
namespace EventSystem {
bool IsPointerOverGameObject(int pointerId = -1);
GameObject* currentSelectedGameObject();
void SetSelectedGameObject(GameObject* go);
}  // namespace EventSystem

}  // namespace engine
