/*
 * Collects keyboard, pointer, scroll and touch-control input once per frame and answers questions
 * about axes, keys and named buttons until the next frame starts. BeginFrame clears the per-frame
 * deltas, then feeds backend events, queued events and script steps, in that order, through Apply,
 * and finally moves the smoothed axes. On-screen buttons and axes are held weakly and change
 * outside that path; they are merged in when something is read, provided the touch rig is enabled.
 * Down and up edges are stored as frame numbers, not flags, so nothing has to be reset between
 * frames. The Input and Cursor functions at the end forward to the system of the current world.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {
// KnownAxis accepts these names even when no virtual axis or override exists, so reading one of
// them never warns.
constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";
constexpr const char* kMouseX = "Mouse X";
constexpr const char* kMouseY = "Mouse Y";
constexpr const char* kScroll = "Mouse ScrollWheel";

int Index(KeyCode k) { return static_cast<int>(k); }
// Guards the indexing of keys_ wherever a key comes from an event or a caller; an out-of-range
// code is ignored on input and reads as not pressed.
bool ValidKey(KeyCode k) { return k != KeyCode::None && Index(k) > 0 && Index(k) < kKeyCodeCount; }
}  // namespace

// ---- VirtualButton ----

long long VirtualButton::Frame() const {
    // The button's own world wins, so a button keeps counting that world's frames when another one
    // is made current. With no world at all the count stays at 0 and no edge is ever reported.
    if (world_) return world_->time().frameCount;
    if (World* w = World::CurrentOrNull()) return w->time().frameCount;
    return 0;
}

void VirtualButton::Pressed() {
    // A repeated press while held keeps the first frame number, so the down edge is not reported
    // again.
    if (pressed_) return;
    pressed_ = true;
    pressedFrame_ = Frame();
}

void VirtualButton::Released() {
    pressed_ = false;
    releasedFrame_ = Frame();
}

// The edge shows one frame after the call: a press during Update of frame 10 reads as down
// throughout frame 11, so components that had already updated in frame 10 do not miss it. The >= 0
// test stops a negative stored value from matching Frame() - 1 while the count is still 0.
bool VirtualButton::GetButtonDown() const { return pressedFrame_ >= 0 && pressedFrame_ == Frame() - 1; }
bool VirtualButton::GetButtonUp() const { return releasedFrame_ >= 0 && releasedFrame_ == Frame() - 1; }

// ---- InputSystem ----

InputSystem& InputSystem::Of(World& world) {
    InputSystem& s = world.System<InputSystem>();
    s.world_ = &world;
    return s;
}

void InputSystem::SetBackend(std::unique_ptr<InputBackend> backend) {
    backend_ = std::move(backend);
    // A new backend takes on the cursor state already chosen, since SetLockState and
    // SetCursorVisible may have been called before it was attached. A null backend is allowed and
    // leaves queued events and scripts as the input sources.
    if (backend_) backend_->ApplyCursor(lockState_, cursorVisible_);
}

void InputSystem::BeginFrame(World& world) {
    world_ = &world;
    // The world raises frameCount after this phase, so the number the coming frame will carry is
    // used. Events applied while frameCount is 9 are stamped 10 and match during all of frame 10.
    frame_ = world.time().frameCount + 1;
    pointerDelta_ = {};
    scroll_ = {};
    Prune();

    if (backend_) {
        scratch_.clear();
        backend_->Poll(scratch_);
        for (const InputEvent& e : scratch_) Apply(e);
    }
    if (!queued_.empty()) {
        std::vector<InputEvent> q;
        // Swapping empties the queue before the loop, so each event is applied once and the vector
        // being walked cannot change.
        q.swap(queued_);
        for (const InputEvent& e : q) Apply(e);
    }
    ApplyScriptFrame();
    // The time step of this frame has not run yet; the previous frame's real dt stands in.
    SmoothAxes(world.time().unscaledDeltaTime);
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::KeyDown:
            if (ValidKey(e.key)) {
                KeyState& k = keys_[Index(e.key)];
                // Repeated key-down events for a held key are dropped; otherwise each one would
                // renew downFrame and GetKeyDown would fire again.
                if (!k.held) {
                    k.held = true;
                    k.downFrame = frame_;
                }
            }
            break;
        case InputEventType::KeyUp:
            if (ValidKey(e.key)) {
                KeyState& k = keys_[Index(e.key)];
                // Only a held key gives an up edge. A press and release inside one frame leaves
                // held false but both frame numbers current, so GetKeyDown and GetKeyUp are both
                // true while GetKey is false.
                if (k.held) {
                    k.held = false;
                    k.upFrame = frame_;
                }
            }
            break;
        case InputEventType::PointerPosition:
            // The first position a backend reports is where the pointer is, not a move.
            if (pointerKnown_) pointerDelta_ += e.value - pointer_;
            pointer_ = e.value;
            pointerKnown_ = true;
            break;
        case InputEventType::PointerDelta:
            pointerDelta_ += e.value;
            // A locked pointer still produces look movement through pointerDelta_, but its
            // position stays where it was.
            if (lockState_ != CursorLockMode::Locked) pointer_ += e.value;
            break;
        case InputEventType::Scroll:
            scroll_.y += e.value.y;
            scroll_.x += e.value.x;
            break;
        case InputEventType::FocusLost:
            // Key-up events may not arrive while the window lacks focus, so all held keys are
            // released here, with a normal up edge. Virtual buttons and axis overrides are left as
            // they are.
            for (KeyState& k : keys_)
                if (k.held) {
                    k.held = false;
                    k.upFrame = frame_;
                }
            break;
    }
}

// Replaces any script still running. Its remaining steps are dropped, releases included, so keys
// it pressed stay held until some other event releases them.
void InputSystem::Play(InputScript script) {
    scriptSteps_ = script.steps();
    // Steps of one frame keep the order they were written in.
    std::stable_sort(scriptSteps_.begin(), scriptSteps_.end(),
                     [](const InputScript::Step& a, const InputScript::Step& b) { return a.frame < b.frame; });
    scriptActive_ = true;
    scriptFrame_ = 0;
    scriptStep_ = 0;
}

void InputSystem::ApplyScriptFrame() {
    if (!scriptActive_) return;
    const auto& steps = scriptSteps_;
    // The steps are sorted by frame, so one forward index is enough. For a Tap at frame 40 the
    // press is applied when scriptFrame_ is 40 and the release when it is 41; frames without steps
    // only advance the counter.
    while (scriptStep_ < steps.size() && steps[scriptStep_].frame <= scriptFrame_) {
        const InputScript::Step& s = steps[scriptStep_++];
        switch (s.kind) {
            case InputScript::Kind::Press: Apply({InputEventType::KeyDown, s.key, {}}); break;
            case InputScript::Kind::Release: Apply({InputEventType::KeyUp, s.key, {}}); break;
            case InputScript::Kind::Axis: SetAxisOverride(s.axis, s.value.x); break;
            case InputScript::Kind::PointerDelta: Apply({InputEventType::PointerDelta, KeyCode::None, s.value}); break;
            case InputScript::Kind::PointerTo:
                // Set first so that Apply counts the jump as a delta even if no position has been
                // reported yet.
                pointerKnown_ = true;
                Apply({InputEventType::PointerPosition, KeyCode::None, s.value});
                break;
            case InputScript::Kind::Scroll: Apply({InputEventType::Scroll, KeyCode::None, s.value}); break;
        }
    }
    ++scriptFrame_;
    if (scriptStep_ >= steps.size()) scriptActive_ = false;
}

// The value stays in the map after the script ends, and its presence also makes the axis name
// known.
void InputSystem::SetAxisOverride(const std::string& axis, float value) { overrides_[axis] = value; }

void InputSystem::SmoothAxes(float dt) {
    // Moves a smoothed value towards the key state without overshooting. With axisSensitivity 3
    // and dt 0.1, holding a key gives 0.3, 0.6, 0.9, then 1; reversing at 0.6 drops to 0 and
    // reaches -0.3 in the same frame. With no key held the value falls back to 0 at axisGravity.
    auto step = [&](float& v, float raw) {
        if (raw != 0) {
            if (v != 0 && Mathf::Sign(v) != Mathf::Sign(raw)) v = 0;  // snap on reversal
            v = Mathf::MoveTowards(v, raw, axisSensitivity * dt);
        } else {
            v = Mathf::MoveTowards(v, 0, axisGravity * dt);
        }
    };
    step(smoothH_, MovementKeys(false));
    step(smoothV_, MovementKeys(true));
}

// Gives -1, 0 or 1. Opposite keys held together cancel to 0, which SmoothAxes treats like no key
// at all.
float InputSystem::MovementKeys(bool verticalAxis) const {
    auto held = [&](KeyCode a, KeyCode b) { return keys_[Index(a)].held || keys_[Index(b)].held; };
    float r = 0;
    if (verticalAxis ? held(KeyCode::W, KeyCode::UpArrow) : held(KeyCode::D, KeyCode::RightArrow)) r += 1;
    if (verticalAxis ? held(KeyCode::S, KeyCode::DownArrow) : held(KeyCode::A, KeyCode::LeftArrow)) r -= 1;
    return r;
}

// ---- virtual controls ----

void InputSystem::Add(const std::shared_ptr<VirtualAxis>& axis) {
    if (!axis) return;
    // Removing first keeps a control from being listed twice, which would count its value twice in
    // Contribution. Only a weak reference is stored, so the caller must keep the control alive.
    Remove(axis.get());
    axes_.push_back(axis);
}

void InputSystem::Add(const std::shared_ptr<VirtualButton>& button) {
    if (!button) return;
    Remove(button.get());
    // Ties the button's edge frames to this system's world; the current world is used only if this
    // system has none yet.
    button->world_ = world_ ? world_ : World::CurrentOrNull();
    buttons_.push_back(button);
}

void InputSystem::Remove(const VirtualAxis* axis) {
    std::erase_if(axes_, [axis](const std::weak_ptr<VirtualAxis>& w) {
        auto p = w.lock();
        // Expired entries go in the same pass, whichever control was asked for.
        return !p || p.get() == axis;
    });
}

void InputSystem::Remove(const VirtualButton* button) {
    std::erase_if(buttons_, [button](const std::weak_ptr<VirtualButton>& w) {
        auto p = w.lock();
        return !p || p.get() == button;
    });
}

void InputSystem::Prune() {
    std::erase_if(axes_, [](const std::weak_ptr<VirtualAxis>& w) { return w.expired(); });
    std::erase_if(buttons_, [](const std::weak_ptr<VirtualButton>& w) { return w.expired(); });
}

void InputSystem::SetTouchRigEnabled(bool on) {
    // Switching off lets go of held buttons and centres the axes, so nothing is still pressed when
    // the rig is enabled again. Calling it with false while already off does nothing.
    if (!on && rigEnabled_) {
        for (auto& w : buttons_)
            if (auto b = w.lock())
                if (b->GetButton()) b->Released();
        for (auto& w : axes_)
            if (auto a = w.lock()) a->Update(0);
    }
    rigEnabled_ = on;
}

// Virtual axes sharing a name add up. The override is added even when the rig is off, so scripts
// work without touch controls.
float InputSystem::Contribution(const std::string& axis) {
    float sum = 0;
    if (rigEnabled_)
        for (auto& w : axes_)
            if (auto a = w.lock())
                if (a->Name() == axis) sum += a->GetValue();
    auto it = overrides_.find(axis);
    if (it != overrides_.end()) sum += it->second;
    return sum;
}

// A registered virtual axis counts even while the rig is disabled; reading it then gives 0 without
// a warning.
bool InputSystem::KnownAxis(const std::string& name) const {
    if (name == kHorizontal || name == kVertical || name == kMouseX || name == kMouseY || name == kScroll)
        return true;
    if (overrides_.count(name)) return true;
    for (auto& w : axes_)
        if (auto a = w.lock())
            if (a->Name() == name) return true;
    return false;
}

void InputSystem::WarnOnce(const std::string& what, const std::string& name) {
    // insert reports true only for a new entry, so polling an unknown name every frame logs once.
    // The kind is part of the entry, so an axis and a button of the same name each get their own
    // warning.
    if (warned_.insert(what + ":" + name).second)
        Log::Warning("Input " + what + " \"" + name + "\" is not set up; it reads as nothing.");
}

// ---- reading ----

float InputSystem::GetAxisRaw(const std::string& name) {
    if (!KnownAxis(name)) {
        WarnOnce("axis", name);
        return 0;
    }
    // Key axes are clamped after the sum: a held D (1) plus an override of 0.5 reads as 1, not
    // 1.5. Pointer, scroll and custom axes are not clamped.
    float extra = Contribution(name);
    if (name == kHorizontal)
        return Mathf::Clamp(MovementKeys(false) + extra, -1.0f, 1.0f);
    if (name == kVertical)
        return Mathf::Clamp(MovementKeys(true) + extra, -1.0f, 1.0f);
    if (name == kMouseX) return pointerDelta_.x * pointerSensitivity + extra;
    if (name == kMouseY) return pointerDelta_.y * pointerSensitivity + extra;
    if (name == kScroll) return scroll_.y * scrollSensitivity + extra;
    return extra;
}

// Only the keyboard part is smoothed. Virtual axes and overrides are added afterwards and take
// effect at once.
float InputSystem::GetAxis(const std::string& name) {
    if (name == kHorizontal) return Mathf::Clamp(smoothH_ + Contribution(name), -1.0f, 1.0f);
    if (name == kVertical) return Mathf::Clamp(smoothV_ + Contribution(name), -1.0f, 1.0f);
    return GetAxisRaw(name);
}

bool InputSystem::VirtualKey(KeyCode k, int what) const {
    // None is refused because it would match any virtual button that has no key assigned.
    if (!rigEnabled_ || k == KeyCode::None) return false;
    for (auto& w : buttons_) {
        auto b = w.lock();
        if (!b || b->key() != k) continue;
        // what selects the test: 0 for held, 1 for down this frame, any other value for up this
        // frame.
        if (what == 0 ? b->GetButton() : what == 1 ? b->GetButtonDown() : b->GetButtonUp()) return true;
    }
    return false;
}

bool InputSystem::GetKey(KeyCode k) const {
    return (ValidKey(k) && keys_[Index(k)].held) || VirtualKey(k, 0);
}
bool InputSystem::GetKeyDown(KeyCode k) const {
    return (ValidKey(k) && keys_[Index(k)].downFrame == frame_) || VirtualKey(k, 1);
}
bool InputSystem::GetKeyUp(KeyCode k) const {
    return (ValidKey(k) && keys_[Index(k)].upFrame == frame_) || VirtualKey(k, 2);
}

// Names outside this list return None and can be answered only by a virtual button of that name.
KeyCode InputSystem::StandardButtonKey(const std::string& name) const {
    if (name == "Jump") return KeyCode::Space;
    if (name == "Fire1") return KeyCode::Mouse0;
    if (name == "Submit") return KeyCode::Return;
    if (name == "Cancel") return KeyCode::Escape;
    return KeyCode::None;
}

namespace {
// Sets known when the name is found, whether or not the test passes, and never clears it, so the
// caller's earlier finding is kept.
template <class F>
bool AnyNamed(const std::vector<std::weak_ptr<VirtualButton>>& list, const std::string& name, bool& known, F test) {
    bool hit = false;
    for (auto& w : list)
        if (auto b = w.lock())
            if (b->Name() == name) {
                known = true;
                if (test(*b)) hit = true;
            }
    return hit;
}
}  // namespace

// The two member pointers must ask the same question, one of virtual buttons by name and one of
// the key behind the name. "Jump" is therefore true for a virtual button named Jump, for Space, or
// for a virtual button whose key is Space.
bool InputSystem::ButtonState(const std::string& name, bool (VirtualButton::*virtualTest)() const,
                              bool (InputSystem::*keyTest)(KeyCode) const) {
    KeyCode k = StandardButtonKey(name);
    bool known = k != KeyCode::None;
    bool v = AnyNamed(buttons_, name, known, [virtualTest](const VirtualButton& b) { return std::invoke(virtualTest, b); });
    if (!known) WarnOnce("button", name);
    // AnyNamed ignores the rig switch so that a disabled button still counts as known; its result
    // is therefore gated here.
    return (v && rigEnabled_) || (k != KeyCode::None && std::invoke(keyTest, this, k));
}

bool InputSystem::GetButton(const std::string& name) {
    return ButtonState(name, &VirtualButton::GetButton, &InputSystem::GetKey);
}

bool InputSystem::GetButtonDown(const std::string& name) {
    return ButtonState(name, &VirtualButton::GetButtonDown, &InputSystem::GetKeyDown);
}

bool InputSystem::GetButtonUp(const std::string& name) {
    return ButtonState(name, &VirtualButton::GetButtonUp, &InputSystem::GetKeyUp);
}

bool InputSystem::anyKey() const {
    // Starts at 1 because ValidKey rejects index 0. Pointer buttons share the table with the keys,
    // so a held mouse button counts too.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (keys_[i].held) return true;
    if (rigEnabled_)
        for (auto& w : buttons_)
            if (auto b = w.lock())
                if (b->GetButton()) return true;
    return false;
}

bool InputSystem::anyKeyDown() const {
    // Compares frame numbers rather than held, so a key pressed and released within this frame
    // still counts.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (keys_[i].downFrame == frame_) return true;
    if (rigEnabled_)
        for (auto& w : buttons_)
            if (auto b = w.lock())
                if (b->GetButtonDown()) return true;
    return false;
}

// Asking for Locked while already locked leaves this frame's delta alone, so calling it every
// frame does not swallow look movement.
void InputSystem::SetLockState(CursorLockMode m) {
    // Locking ends the free pointer's travel: what it moved this frame (to a panel's close
    // button, say) is not a look, so the view does not jump when the panel closes.
    if (m == CursorLockMode::Locked && lockState_ != CursorLockMode::Locked) pointerDelta_ = {};
    lockState_ = m;
    if (backend_) backend_->ApplyCursor(lockState_, cursorVisible_);
}

void InputSystem::SetCursorVisible(bool v) {
    cursorVisible_ = v;
    // The backend receives lock state and visibility together, so both setters pass the stored
    // value of the other.
    if (backend_) backend_->ApplyCursor(lockState_, cursorVisible_);
}

// ---- static views ----

namespace {
// Creates the input system on first use. World::Current throws NoWorldError when no world is
// alive, so every function below needs a live world.
InputSystem& Current() { return InputSystem::Of(World::Current()); }
}  // namespace

namespace Input {
float GetAxis(const std::string& name) { return Current().GetAxis(name); }
float GetAxisRaw(const std::string& name) { return Current().GetAxisRaw(name); }
bool GetKey(KeyCode k) { return Current().GetKey(k); }
bool GetKeyDown(KeyCode k) { return Current().GetKeyDown(k); }
bool GetKeyUp(KeyCode k) { return Current().GetKeyUp(k); }
bool GetButton(const std::string& name) { return Current().GetButton(name); }
bool GetButtonDown(const std::string& name) { return Current().GetButtonDown(name); }
bool GetButtonUp(const std::string& name) { return Current().GetButtonUp(name); }
bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }
bool anyKey() { return Current().anyKey(); }
bool anyKeyDown() { return Current().anyKeyDown(); }
Vector2 mousePosition() { return Current().mousePosition(); }
Vector2 mouseScrollDelta() { return Current().mouseScrollDelta(); }
}  // namespace Input

namespace Cursor {
CursorLockMode lockState() { return Current().lockState(); }
void SetLockState(CursorLockMode mode) { Current().SetLockState(mode); }
bool visible() { return Current().cursorVisible(); }
void SetVisible(bool visible) { Current().SetCursorVisible(visible); }
}  // namespace Cursor

}  // namespace engine
