/*
 * Runs the interface for a world: it turns the mouse and queued touches into calls on pointer
 * handlers, keeps layout groups up to date and builds the overlay draw list. Drawing and hit
 * testing share one top-down walk over the root canvases, which flattens them into nodes ordered
 * back to front; drawing reads that list forwards and raycasts read it backwards. A frame runs
 * from BeginFrame, which delivers input, through Render to EndFrame, and the hit list is cached
 * only between the first and the last. The renderer calls back into the draw list through a hook
 * set on the first BeginFrame.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/text/text_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_outline.h"

namespace engine {

namespace gui_detail {
void BeginPass();
}

UISystem& UISystem::Of(World& world) { return world.System<UISystem>(); }

// A canvas already listed is not added twice, yet the flags are set either way: canvasJoined_
// makes the next BeginFrame lay out even after a draw, and dropping the hit list lets a raycast
// later in this frame see the canvas.
void UISystem::Add(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    canvasJoined_ = true;
    hitListValid_ = false;
}
void UISystem::Remove(Canvas* c) {
    std::erase(canvases_, c);
    hitListValid_ = false;
}
void UISystem::Add(TouchLookArea* a) {
    if (std::find(lookAreas_.begin(), lookAreas_.end(), a) == lookAreas_.end()) lookAreas_.push_back(a);
}
void UISystem::Remove(TouchLookArea* a) { std::erase(lookAreas_, a); }
void UISystem::Add(LayoutGroup* g) {
    if (std::find(layoutGroups_.begin(), layoutGroups_.end(), g) == layoutGroups_.end()) layoutGroups_.push_back(g);
}
void UISystem::Remove(LayoutGroup* g) { std::erase(layoutGroups_, g); }

// ---- traversal ----

namespace {

// What an object hands down to its children. Visit works on its own copy, so changes made for one
// branch do not leak into its siblings.
struct VisitState {
    RectTransform::Layout layout;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clip = false;
    Rect clipRect{};
    // Every element down to here has a RectTransform, so the walk's layout is the one
    // RectTransform::ComputeLayout finds.
    bool exact = false;
    bool worldSpace = false;  // the root canvas is placed in the world
};

// The corners are sorted because a negative scale swaps them: with offset 100 and scale -2, x from
// -10 to 10 maps to 120 and 80, giving x 80 and width 40.
Rect ScreenRectOf(const RectTransform::Layout& l) {
    Vector2 a = l.mapping.Apply({l.rect.x, l.rect.y});
    Vector2 b = l.mapping.Apply({l.rect.xMax(), l.rect.yMax()});
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Walks one object and its children, appending its enabled graphics in drawing order. `walk`
// numbers this walk for the selectables' tints (see Graphic::tintWalk_).
void Visit(GameObject& go, const VisitState& parent, bool isRoot, std::vector<UISystem::Node>& out, uint64_t walk) {
    // Leaving here drops the whole subtree, since children are only reached at the end of this
    // function.
    if (!go.activeSelf()) return;
    // One pass over the components for everything but the graphics, which need every
    // selectable's tint on the object first.
    const RectTransform* rt = nullptr;
    const Canvas* canvas = nullptr;
    const Mask* mask = nullptr;
    const RectClip* rectClip = nullptr;
    UIOutline* outline = nullptr;
    bool anyGraphic = false;
    // The same rule as CanvasGroup::OnObject and Combined, applied top-down.
    CanvasGroup::OwnGroups groups;
    go.ForEachComponent<Component>([&](Component& comp) {
        if (AsComponent<Graphic>(&comp)) {
            anyGraphic = true;
        } else if (auto* sel = AsComponent<Selectable>(&comp)) {
            // The target's tint is read when the target's own object is visited, so it takes
            // effect for a graphic on this object or on one later in the walk.
            if (sel->enabled())
                if (Graphic* t = sel->target()) UISystem::SetTint(*t, walk, sel->StateTint());
        } else if (auto* r = AsComponent<RectTransform>(&comp)) {
            if (!rt) rt = r;
        } else if (auto* cv = AsComponent<Canvas>(&comp)) {
            if (!canvas) canvas = cv;
        } else if (auto* m = AsComponent<Mask>(&comp)) {
            if (!mask) mask = m;
        } else if (auto* rc = AsComponent<RectClip>(&comp)) {
            if (!rectClip) rectClip = rc;
        } else if (auto* g = AsComponent<CanvasGroup>(&comp)) {
            // This return leaves only the lambda, so a disabled group is skipped while the
            // remaining components are still looked at. Several enabled groups on one object
            // combine: alphas 0.5 and 0.5 give 0.25.
            if (!g->enabled()) return;
            groups.state.alpha *= Mathf::Clamp01(g->alpha);
            groups.state.interactable = groups.state.interactable && g->interactable;
            groups.state.blocksRaycasts = groups.state.blocksRaycasts && g->blocksRaycasts;
            groups.ignoresParents = groups.ignoresParents || g->ignoreParentGroups;
        } else if (auto* o = AsComponent<UIOutline>(&comp)) {
            if (!outline) outline = o;
        }
    });
    VisitState s = parent;
    s.layout = isRoot ? RectTransform::ScreenLayout(rt) : RectTransform::ChildLayout(parent.layout, rt);
    s.exact = (isRoot || parent.exact) && rt;
    // Only the root decides this; a nested canvas inherits the value whatever its own renderMode
    // says.
    if (isRoot) s.worldSpace = canvas && canvas->renderMode == RenderMode::WorldSpace;
    // A disabled nested canvas hides its subtree. Roots need no check here because SortedRoots has
    // already left out the disabled ones.
    if (!isRoot && canvas && !canvas->enabled()) return;
    // The inherited values are reset before the object's own groups are applied. Under a parent
    // alpha of 0.5, an own alpha of 0.8 then gives 0.8 instead of 0.4.
    if (groups.ignoresParents) {
        s.alpha = 1;
        s.blocksRaycasts = true;
    }
    s.alpha *= groups.state.alpha;
    s.blocksRaycasts = s.blocksRaycasts && groups.state.blocksRaycasts;
    Rect screen = ScreenRectOf(s.layout);
    // The graphics of a hidden mask still become nodes, only with drawn off, so they can be hit
    // although nothing of them is painted.
    bool hideOwn = mask && mask->enabled() && !mask->showMaskGraphic;
    if (anyGraphic) {
        go.ForEachComponent<Graphic>([&](Graphic& g) {
            if (!g.enabled()) return;
            UISystem::Node n;
            n.object = &go;
            n.graphic = &g;
            n.screenRect = screen;
            n.alpha = s.alpha;
            n.blocksRaycasts = s.blocksRaycasts;
            n.clip = s.clip;
            n.clipRect = s.clipRect;
            n.drawn = !hideOwn;
            n.tint = UISystem::TintOf(g, walk);
            n.hasRect = s.exact;
            n.rect = s.layout.rect;
            n.worldSpace = rt && s.worldSpace;
            n.outline = outline;
            out.push_back(n);
        });
    }
    // The clip is widened to this object only after its own graphics were appended, so a mask cuts
    // its children and not itself. Nested clips intersect, so an inner one can never show more
    // than the outer one allows.
    bool clips = (mask && mask->enabled()) || (rectClip && rectClip->enabled());
    if (clips) {
        s.clipRect = s.clip ? Intersect(s.clipRect, screen) : screen;
        s.clip = true;
    }
    // Children come after their parent and in sibling order, which puts later siblings and deeper
    // elements on top.
    for (Transform* child : go.transform().children()) Visit(child->gameObject(), s, false, out, walk);
}

}  // namespace

// Refills a shared buffer and returns a reference to it, so the result holds only until the next
// call. Lower sortingOrder comes first and is therefore drawn underneath; on a tie, the canvas
// with the lower enable stamp does.
const std::vector<Canvas*>& UISystem::SortedRoots() const {
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots_.push_back(c);
    // Enable stamps are unique, so a plain sort is stable here (and needs no buffer).
    std::sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableStamp() < b->enableStamp();
    });
    return roots_;
}

void UISystem::SetTint(Graphic& g, uint64_t walk, Color tint) {
    g.tintWalk_ = walk;
    g.tint_ = tint;
}

// A tint stamped by an earlier walk reads as white, so tints need no clearing when a selectable is
// disabled or changes its target.
Color UISystem::TintOf(const Graphic& g, uint64_t walk) { return g.tintWalk_ == walk ? g.tint_ : Color::white(); }

void UISystem::CollectGraphics(std::vector<Node>& out) const {
    out.clear();
    // The new number must be taken before visiting, as it is what makes the tints of the previous
    // walk stale.
    const uint64_t walk = ++tintWalk_;
    for (Canvas* c : SortedRoots()) Visit(c->gameObject(), VisitState{}, true, out, walk);
}

std::vector<UISystem::Node> UISystem::CollectGraphics() const {
    std::vector<Node> out;
    CollectGraphics(out);
    return out;
}

// Within a frame the list is built once and reused until a canvas joins or leaves. Outside a frame
// hitListValid_ stays false, so each call walks again. The returned reference points at the shared
// buffer, which the next rebuild overwrites.
const std::vector<UISystem::Node>& UISystem::HitList() const {
    if (inFrame_ && hitListValid_) return hitList_;
    CollectGraphics(hitList_);
    ++hitListBuilds_;
    hitListValid_ = inFrame_;
    return hitList_;
}

void UISystem::LayoutNow() const {
    ++layoutRuns_;
    // The groups under an active root canvas, with how deep each sits.
    groups_.clear();
    groupDepths_.clear();
    for (auto it = layoutGroups_.rbegin(); it != layoutGroups_.rend(); ++it) {
        LayoutGroup* g = *it;
        if (!g->isActiveAndEnabled()) continue;
        const Canvas* top = nullptr;
        int depth = 0;
        // The loop runs to the top of the tree without stopping at the first canvas, so top ends
        // as the outermost one and depth as the number of objects on the path, the group's own
        // included.
        for (const Transform* t = &g->transform(); t; t = t->parent(), ++depth)
            if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) top = c;
        if (!top || !top->isActiveAndEnabled()) continue;
        // Inner groups first, so a content that fits its rows is sized before its parent
        // places it (groups that are not above one another do not touch each other's inputs).
        size_t at = groups_.size();
        groups_.push_back(g);
        groupDepths_.push_back(depth);
        // An insertion step that keeps depths descending: groups arriving with depths 1, 3, 2 end
        // up as 3, 2, 1. The strict comparison leaves equal depths in the order they were met.
        for (; at > 0 && groupDepths_[at - 1] < depth; --at) {
            std::swap(groups_[at], groups_[at - 1]);
            std::swap(groupDepths_[at], groupDepths_[at - 1]);
        }
    }
    for (LayoutGroup* g : groups_) g->LayoutIfChanged();
}

namespace {
// Whether the screen pointer can hit an element at all: a target, under groups that let rays
// through, on a canvas on the screen (a board placed in the world is not).
bool Hittable(const UISystem::Node& n) {
    return n.graphic->raycastTarget && n.blocksRaycasts && !n.worldSpace;
}
}  // namespace

// Hits are listed front to back. An object with several graphics under the point appears once, at
// the place of its frontmost one.
std::vector<GameObject*> UISystem::RaycastAll(Vector2 p) const {
    std::vector<GameObject*> hits;
    const std::vector<Node>& nodes = HitList();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Node& n = *it;
        if (!Hittable(n)) continue;
        if (n.clip && !n.clipRect.Contains(p)) continue;
        if (!n.graphic->HitTest(p, n.screenRect)) continue;
        if (std::find(hits.begin(), hits.end(), n.object) == hits.end()) hits.push_back(n.object);
    }
    return hits;
}

GameObject* UISystem::Raycast(Vector2 p) const {
    const std::vector<Node>& nodes = HitList();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Node& n = *it;
        if (!Hittable(n)) continue;
        if (n.clip && !n.clipRect.Contains(p)) continue;
        if (n.graphic->HitTest(p, n.screenRect)) return n.object;
    }
    return nullptr;
}

// The id -1 is the mouse, whose position comes straight from the input system and counts without a
// button held. Other ids are touches and count only while they are down.
bool UISystem::IsPointerOverUI(int pointerId) const {
    Vector2 pos;
    if (pointerId == -1) {
        const World* w = World::CurrentOrNull();
        InputSystem* in = w ? w->FindSystem<InputSystem>() : nullptr;
        if (!in || in->lockState() == CursorLockMode::Locked) return false;
        pos = in->mousePosition();
    } else {
        auto it = pointers_.find(pointerId);
        if (it == pointers_.end() || !it->second.down) return false;
        pos = it->second.position;
    }
    return Raycast(pos) != nullptr;
}

// ---- drawing ----

void UISystem::BuildDrawList(OverlayDrawList& list) const {
    // Layout has to come before the walk, because the nodes copy the rectangles it sets.
    LayoutNow();
    int screenH = Screen::height();
    CollectGraphics(drawList_);
    for (const Node& n : drawList_) {
        if (!n.drawn) continue;
        Graphic::DrawContext ctx;
        ctx.screenRect = n.screenRect;
        ctx.color = n.graphic->color * n.tint;
        ctx.color.a *= n.alpha;
        ctx.clip = n.clip;
        ctx.clipRect = n.clipRect;
        ctx.screenHeight = screenH;
        ctx.hasLocalRect = n.hasRect;
        ctx.localRect = n.rect;
        // An invisible graphic is skipped only for drawing; it stays in the hit list and can still
        // be pressed.
        if (ctx.color.a <= 0) continue;
        const size_t first = list.commands.size();
        n.graphic->Populate(list, ctx);
        UIOutline* outline = n.outline;
        // Populate may add nothing, as an empty text does, and then there is nothing to outline.
        const size_t own = list.commands.size() - first;
        if (!outline || !outline->enabled() || own == 0) continue;
        // Four shifted copies in the effect colour, drawn before (under) the graphic: made
        // after it, then turned round in place.
        Vector2 d = outline->effectDistance;
        const Vector2 shifts[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        // Room for the graphic's own commands and four copies of each: 2 commands need 10 places
        // after first.
        list.commands.reserve(first + own * 5);
        for (Vector2 sh : shifts)
            for (size_t k = 0; k < own; ++k) {
                OverlayCommand& c = list.Add();
                c = list.commands[first + k];
                c.rect.x += sh.x;
                c.rect.y -= sh.y;  // overlay y runs down
                Color ec = outline->effectColor;
                // With an effect alpha of 0.5, a graphic faded to 0.5 gets an outline at 0.25, so
                // both fade together.
                if (outline->useGraphicAlpha) ec.a *= ctx.color.a;
                c.color = ec;
            }
        // Moves the graphic's own commands from the front of the range to its end: G1 G2 followed
        // by the copies becomes the copies followed by G1 G2, with the order inside both parts
        // kept.
        std::rotate(list.commands.begin() + static_cast<long>(first), list.commands.begin() + static_cast<long>(first + own),
                    list.commands.end());
    }
}

// ---- the frame ----

void UISystem::HookRenderer(World& w) {
    if (hookedRenderer_) return;
    hookedRenderer_ = true;
    // Texts are laid out here, only when a renderer takes the overlay.
    w.System<RenderSystem>().SetOverlayBuilder([this](World& world, OverlayDrawList& list) {
        BuildDrawList(list);
        drawnSinceBegin_ = true;
        canvasJoined_ = false;
        // The gui commands go last so they lie over the canvases, and the fonts are laid out after
        // that so the pass covers the texts of both.
        list.commands.insert(list.commands.end(), gui_.commands.begin(), gui_.commands.end());
        TextSystem::Of(world).fonts().LayOut(list);
    });
}

// The delta is measured from lastPosition, so callers must set the new position first and move
// lastPosition on only after the handlers have run.
PointerEvent UISystem::MakeEvent(const Pointer& p, int id) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = p.position;
    e.delta = p.position - p.lastPosition;
    e.pressPosition = p.pressPosition;
    e.pressedObject = p.pressed.get();
    e.dragging = p.dragging;
    return e;
}

namespace {
// The nearest enabled handler of an event, from the object upwards.
Component* FindHandler(GameObject* go, uint32_t what) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components()) {
            if (c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->HandledEvents() & what)) return c.get();
        }
    return nullptr;
}
PointerHandler* AsHandler(const Ref<Component>& r) {
    Component* c = r.get();
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}
}  // namespace

// Needs p.position set beforehand. The handlers for the whole gesture are chosen here, from the
// object under the press, so a drag keeps its receiver even when the pointer leaves it.
void UISystem::Press(Pointer& p, int id) {
    p.down = true;
    p.pressPosition = p.position;
    p.lastPosition = p.position;
    p.dragging = false;
    GameObject* hit = Raycast(p.position);
    p.pressed = hit;
    p.downHandler = FindHandler(hit, PointerHandler::Down);
    p.clickHandler = FindHandler(hit, PointerHandler::Click);
    p.dragCandidate = FindHandler(hit, PointerHandler::BeginDrag | PointerHandler::Drag);
    p.dragHandler = nullptr;
    Component* sel = nullptr;
    for (Transform* t = hit ? &hit->transform() : nullptr; t && !sel; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->isActiveAndEnabled()) sel = s;
    // A press away from any selectable clears the selection. This happens before OnPointerDown, so
    // a handler can still set another one.
    selected_ = sel ? &sel->gameObject() : nullptr;
    PointerEvent e = MakeEvent(p, id);
    if (PointerHandler* h = AsHandler(p.downHandler)) h->OnPointerDown(e);
}

void UISystem::Move(Pointer& p, int id) {
    if (!p.dragging && p.dragCandidate) {
        // A control that takes its own press (joystick, slider) drags at once; a drag that would
        // go to a parent (a scroll list under a button) waits for the threshold.
        bool own = p.dragCandidate.get() == p.downHandler.get();
        // A press at (100, 100) moved to (103, 104) has travelled 5 pixels, which starts the drag
        // when dragThreshold is 5 or less.
        if (own || (p.position - p.pressPosition).Magnitude() >= dragThreshold) {
            p.dragging = true;
            p.dragHandler = p.dragCandidate;
            // Once a drag starts the gesture can no longer end in a click, so dragging a list by
            // one of its buttons does not press the button.
            p.clickHandler = nullptr;
            PointerEvent e = MakeEvent(p, id);
            if (PointerHandler* h = AsHandler(p.dragHandler)) {
                if (h->HandledEvents() & PointerHandler::BeginDrag) h->OnBeginDrag(e);
            }
        }
    }
    // Also runs in the call that started the drag, so OnBeginDrag is followed at once by OnDrag
    // with the same movement.
    if (p.dragging) {
        PointerEvent e = MakeEvent(p, id);
        if (PointerHandler* h = AsHandler(p.dragHandler))
            if (h->HandledEvents() & PointerHandler::Drag) h->OnDrag(e);
    }
    p.lastPosition = p.position;
}

// The order is end of drag, then up, then click. A cancelled release still sends the first two,
// marked as cancelled, so that controls can let go.
void UISystem::Release(Pointer& p, int id, bool noClick, bool cancelled) {
    PointerEvent e = MakeEvent(p, id);
    e.cancelled = cancelled;
    if (p.dragging)
        if (PointerHandler* h = AsHandler(p.dragHandler))
            if (h->HandledEvents() & PointerHandler::EndDrag) h->OnEndDrag(e);
    if (PointerHandler* h = AsHandler(p.downHandler)) h->OnPointerUp(e);
    if (!noClick && p.clickHandler) {
        GameObject* hit = Raycast(p.position);
        // Compares handlers, not objects: pressing a button's label and releasing on its image
        // still clicks, as both lead up to the same handler.
        if (hit && FindHandler(hit, PointerHandler::Click) == p.clickHandler.get())
            if (PointerHandler* h = AsHandler(p.clickHandler)) h->OnPointerClick(e);
    }
    p = Pointer{};
}

// Touches are only queued here and take effect in the next BeginFrame, in the order they came.
// Ended and Cancelled bring no usable point, so the release happens at the touch's last known
// position.
void UISystem::Touch(int id, TouchPhase phase, Vector2 point) { touchQueue_.push_back({id, phase, point}); }
void UISystem::TouchDown(int id, Vector2 point) { Touch(id, TouchPhase::Began, point); }
void UISystem::TouchMove(int id, Vector2 point) { Touch(id, TouchPhase::Moved, point); }
void UISystem::TouchUp(int id) { Touch(id, TouchPhase::Ended, {}); }
void UISystem::TouchCancel(int id) { Touch(id, TouchPhase::Cancelled, {}); }

void UISystem::BeginFrame(World& w) {
    HookRenderer(w);
    inFrame_ = true;
    hitListValid_ = false;
    // The last frame's drawing laid the interface out as the player sees it; lay out here only
    // when nothing was drawn since, or a canvas is new.
    if (!canvases_.empty() && (!drawnSinceBegin_ || canvasJoined_)) {
        LayoutNow();
        canvasJoined_ = false;
    }
    drawnSinceBegin_ = false;

    // The mouse.
    InputSystem& in = InputSystem::Of(w);
    Pointer& mouse = pointers_[-1];
    if (in.lockState() == CursorLockMode::Locked) {
        // A locked pointer sits nowhere on the interface.
        if (mouse.down) Release(mouse, -1, true);
    } else {
        Vector2 pos = in.mousePosition();
        // Press and release are tested separately, so a button that goes down and up within one
        // frame still gives a full press and click.
        if (in.GetMouseButtonDown(0) && !mouse.down) {
            mouse.position = pos;
            Press(mouse, -1);
        }
        if (mouse.down && !(pos == mouse.position)) {
            mouse.position = pos;
            Move(mouse, -1);
        }
        mouse.position = pos;
        // The second test ends the press when the button is no longer held even though no up was
        // reported for this frame.
        if (mouse.down && (in.GetMouseButtonUp(0) || !in.GetMouseButton(0))) Release(mouse, -1, false);
        const Vector2 wheel = in.mouseScrollDelta();
        if (wheel.x != 0 || wheel.y != 0)
            if (PointerHandler* h = AsHandler(FindHandler(Raycast(pos), PointerHandler::Scroll))) {
                PointerEvent e = MakeEvent(mouse, -1);
                e.position = pos;
                e.scrollDelta = wheel;
                h->OnScroll(e);
            }
    }

    // Touches.
    std::vector<TouchEvent> events;
    // Taking the queue away first means touches queued by a handler wait for the next frame and do
    // not disturb this loop.
    events.swap(touchQueue_);
    for (const TouchEvent& t : events) {
        Pointer& p = pointers_[t.id];
        switch (t.phase) {
            case TouchPhase::Began:
                // A new touch on an id still held first lets the old press go, without a click.
                if (p.down) Release(p, t.id, true);
                p.position = t.point;
                Press(p, t.id);
                break;
            case TouchPhase::Moved:
                if (!p.down) break;
                p.position = t.point;
                Move(p, t.id);
                break;
            case TouchPhase::Ended:
                if (p.down) Release(p, t.id, false);
                break;
            case TouchPhase::Cancelled:
                if (p.down) Release(p, t.id, true, true);
                break;
        }
    }
    // Drops the touches that ended, along with entries that indexing created for events on an
    // unpressed id. The mouse entry stays.
    for (auto it = pointers_.begin(); it != pointers_.end();)
        it = (it->first != -1 && !it->second.down) ? pointers_.erase(it) : std::next(it);

    // Runs after the touches so that this frame's drags are fed in this frame. The copy keeps the
    // loop valid if an area registers or leaves during a flush.
    std::vector<TouchLookArea*> areas = lookAreas_;
    for (TouchLookArea* a : areas) a->Flush();
}

// The last pass's gui commands are cleared here and not in EndFrame, so they remain available to
// the overlay builder until a new pass starts.
void UISystem::Render(World&) {
    gui_.Clear();
    inGui_ = true;
    gui_detail::BeginPass();
}

// From here until the next BeginFrame, raycasts rebuild the hit list on each call, as the scene
// may change in between.
void UISystem::EndFrame(World&) {
    inGui_ = false;
    inFrame_ = false;
    hitListValid_ = false;
}

namespace EventSystem {
// With no current world or no interface system the answer is false, so callers need not check for
// either.
bool IsPointerOverGameObject(int pointerId) {
    World* w = World::CurrentOrNull();
    UISystem* ui = w ? w->FindSystem<UISystem>() : nullptr;
    return ui && ui->IsPointerOverUI(pointerId);
}
GameObject* currentSelectedGameObject() {
    World* w = World::CurrentOrNull();
    UISystem* ui = w ? w->FindSystem<UISystem>() : nullptr;
    return ui ? ui->currentSelectedGameObject() : nullptr;
}
void SetSelectedGameObject(GameObject* go) {
    if (World* w = World::CurrentOrNull()) UISystem::Of(*w).SetSelectedGameObject(go);
}
}  // namespace EventSystem

}  // namespace engine
