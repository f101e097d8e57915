#pragma once
// The input facility of a world. At BeginFrame (before any other system) it folds in, in order:
//   1. the backend's events (a desktop backend fills them from the window; none by default),
//   2. events queued by code (Queue*), then the steps of a playing InputScript for this frame,
//   3. the registered virtual axes and buttons (read live whenever asked).
// Everything read during a frame (Input::GetKeyDown, axes, pointer deltas) describes that frame.
//
// Axes:
//   "Horizontal"  keyboard A/D and Left/Right arrows; "Vertical"  W/S and Up/Down arrows.
//                 GetAxisRaw gives -1, 0 or 1; GetAxis moves toward it at `axisSensitivity` per
//                 real second, falls back to 0 at `axisGravity` per second, and snaps to 0 when
//                 the direction reverses. Virtual axes and script values are added to both and
//                 the total is clamped to -1..1.
//   "Mouse X", "Mouse Y"  this frame's pointer delta in pixels x `pointerSensitivity` (0.1 per
//                 pixel; y up), plus virtual axes (the touch look area). Not smoothed.
//   "Mouse ScrollWheel"   this frame's wheel notches x `scrollSensitivity` (0.1), plus virtual.
//   An unknown axis name logs one warning per name and reads 0.
// Buttons by name: every registered VirtualButton's name, plus "Jump" (Space), "Fire1" (Mouse0),
// "Submit" (Return) and "Cancel" (Escape). An unknown name logs one warning and reads false.
// Keys: the keyboard's state OR any virtual button standing for that key code.
//
// Names are resolved to ids: NameId gives a name's id once (ids stay valid for the system's
// life), and the id overloads of the readers skip the name look-up. The name overloads look the
// id up in a hash table; neither scans the virtual controls of other names or keys.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/key_code.h"
#include "engine/input/virtual_input.h"
#include "engine/math/math.h"

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

enum class InputEventType {
    KeyDown,          // key: a keyboard key or Mouse0..Mouse2
    KeyUp,
    PointerPosition,  // value: absolute position in pixels, origin bottom left, y up
    PointerDelta,     // value: relative move in pixels (y up); used while the pointer is locked
    Scroll,           // value.y: wheel notches
    FocusLost,        // every held key and button is released
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    KeyCode key = KeyCode::None;
    Vector2 value{};
};

// Where real input comes from. The desktop game plugs in one that reads its window.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends the events that happened since the last call; called once per frame.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // The pointer lock or visibility changed.
    virtual void ApplyCursor(CursorLockMode /*mode*/, bool /*visible*/) {}
};

class InputSystem : public WorldSystem {
public:
    // The world's input system (created on first use).
    static InputSystem& Of(World& world);

    int Order() const override { return -1000; }  // first: every other system sees this frame's input
    void BeginFrame(World& world) override;

    // ---- sources ----
    void SetBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return backend_.get(); }
    // Queued events are applied at the next BeginFrame, after the backend's.
    void Queue(const InputEvent& e) { queued_.push_back(e); }
    void QueueKeyDown(KeyCode k) { Queue({InputEventType::KeyDown, k, {}}); }
    void QueueKeyUp(KeyCode k) { Queue({InputEventType::KeyUp, k, {}}); }
    void QueuePointerDelta(Vector2 d) { Queue({InputEventType::PointerDelta, KeyCode::None, d}); }
    void QueuePointerPosition(Vector2 p) { Queue({InputEventType::PointerPosition, KeyCode::None, p}); }
    void QueueScroll(float notches) { Queue({InputEventType::Scroll, KeyCode::None, {0, notches}}); }
    // Plays a script from the next frame on (replacing a playing one).
    void Play(InputScript script);
    bool scriptPlaying() const { return scriptActive_; }
    void StopScript() { scriptActive_ = false; }
    // Holds an axis at a value, added like a virtual axis, until set again or cleared.
    void SetAxisOverride(const std::string& axis, float value);
    void ClearAxisOverrides();

    // ---- virtual controls ----
    void Add(const std::shared_ptr<VirtualAxis>& axis);
    void Add(const std::shared_ptr<VirtualButton>& button);
    void Remove(const VirtualAxis* axis);
    void Remove(const VirtualButton* button);
    // The touch rig switch. Off: virtual controls count for nothing, and every virtual button
    // is released and every virtual axis set to 0 at the moment it is switched off.
    void SetTouchRigEnabled(bool on);
    bool touchRigEnabled() const { return rigEnabled_; }

    // ---- reading ----
    // The id of an axis or button name (made on first use; any name has one).
    int NameId(const std::string& name);
    float GetAxis(const std::string& name) { return GetAxis(NameId(name)); }
    float GetAxisRaw(const std::string& name) { return GetAxisRaw(NameId(name)); }
    float GetAxis(int id);
    float GetAxisRaw(int id);
    bool GetKey(KeyCode k) const;
    bool GetKeyDown(KeyCode k) const;
    bool GetKeyUp(KeyCode k) const;
    bool GetButton(const std::string& name) { return GetButton(NameId(name)); }
    bool GetButtonDown(const std::string& name) { return GetButtonDown(NameId(name)); }
    bool GetButtonUp(const std::string& name) { return GetButtonUp(NameId(name)); }
    bool GetButton(int id);
    bool GetButtonDown(int id);
    bool GetButtonUp(int id);
    bool GetMouseButton(int button) const { return GetKey(MouseButtonKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseButtonKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseButtonKey(button)); }
    bool anyKey() const;      // a key or pointer button is held (keyboard, script or virtual)
    bool anyKeyDown() const;  // one went down this frame
    Vector2 mousePosition() const { return pointer_; }        // pixels, origin bottom left
    Vector2 mousePositionDelta() const { return pointerDelta_; }  // this frame, pixels
    Vector2 mouseScrollDelta() const { return scroll_; }      // this frame, notches (y)

    // ---- pointer lock and visibility (applied to the backend at once) ----
    CursorLockMode lockState() const { return lockState_; }
    bool cursorVisible() const { return cursorVisible_; }
    void SetLockState(CursorLockMode m);
    void SetCursorVisible(bool v);

    // ---- tuning ----
    float pointerSensitivity = 0.1f;  // "Mouse X"/"Mouse Y" per pixel
    float scrollSensitivity = 0.1f;   // "Mouse ScrollWheel" per notch
    float axisSensitivity = 3.0f;     // keyboard axes: units per second toward the pressed value
    float axisGravity = 3.0f;         // units per second back to 0 when released

private:
    struct KeyState {
        bool held = false;
        long long downFrame = -1;
        long long upFrame = -1;
    };
    enum class Builtin { None, Horizontal, Vertical, MouseX, MouseY, Scroll };
    // Everything known under one name: the virtual controls registered by it (in registration
    // order), an override, the standard axis or key the name stands for.
    struct Channel {
        std::string name;
        Builtin builtin = Builtin::None;
        KeyCode standardKey = KeyCode::None;
        std::vector<std::weak_ptr<VirtualAxis>> axes;
        std::vector<std::weak_ptr<VirtualButton>> buttons;
        float override = 0;
        bool hasOverride = false;
        bool warnedAxis = false;
        bool warnedButton = false;
    };
    Channel& At(int id);
    void Reindex() const;  // the per-name and per-key lists follow axes_ and buttons_
    void Apply(const InputEvent& e);
    void ApplyScriptFrame();
    void SmoothAxes(float dt);
    // The movement keys alone: A / D and the side arrows for Horizontal, S / W and the up and
    // down arrows for Vertical; -1, 0 or 1.
    float MovementKeys(bool verticalAxis) const;
    float Contribution(const Channel& c) const;  // virtual axes + override
    bool KnownAxis(const Channel& c) const;
    bool VirtualKey(KeyCode k, int what) const;  // 0 held, 1 down, 2 up
    // A button by name: its virtual buttons (while the touch rig is on) or the standard key the
    // name stands for; warns once for a name neither knows.
    bool ButtonState(int id, bool (VirtualButton::*virtualTest)() const, bool (InputSystem::*keyTest)(KeyCode) const);
    void Warn(const char* what, const std::string& name);
    void Prune();

    World* world_ = nullptr;
    long long frame_ = 0;  // the frame this input describes
    std::unique_ptr<InputBackend> backend_;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> scratch_;
    std::vector<InputScript::Step> scriptSteps_;
    bool scriptActive_ = false;
    int scriptFrame_ = 0;
    size_t scriptStep_ = 0;
    std::vector<std::weak_ptr<VirtualAxis>> axes_;
    std::vector<std::weak_ptr<VirtualButton>> buttons_;
    std::unordered_map<std::string, int> ids_;
    mutable std::vector<Channel> channels_;  // by id
    mutable bool indexDirty_ = false;
    // Virtual buttons by the key they stand for; a key with none skips them outright.
    mutable std::vector<std::weak_ptr<VirtualButton>> byKey_[kKeyCodeCount];
    bool rigEnabled_ = true;
    KeyState keys_[kKeyCodeCount];
    Vector2 pointer_{};
    bool pointerKnown_ = false;
    Vector2 pointerDelta_{};
    Vector2 scroll_{};
    float smoothH_ = 0, smoothV_ = 0;
    CursorLockMode lockState_ = CursorLockMode::None;
    bool cursorVisible_ = true;
};

// Static views of the current world's input, for game code.
namespace Input {
float GetAxis(const std::string& name);
float GetAxisRaw(const std::string& name);
bool GetKey(KeyCode k);
bool GetKeyDown(KeyCode k);
bool GetKeyUp(KeyCode k);
bool GetButton(const std::string& name);
bool GetButtonDown(const std::string& name);
bool GetButtonUp(const std::string& name);
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool anyKey();
bool anyKeyDown();
Vector2 mousePosition();
Vector2 mouseScrollDelta();
}  // namespace Input

// The pointer lock and visibility of the current world.
namespace Cursor {
CursorLockMode lockState();
void SetLockState(CursorLockMode mode);
bool visible();
void SetVisible(bool visible);
}  // namespace Cursor

}  // namespace engine

TTU_ENUM_NAMES(engine::CursorLockMode, "None", "Locked", "Confined");
