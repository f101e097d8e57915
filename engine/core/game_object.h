#pragma once
// Game objects, their transforms and components.
//
// Lifecycle of a component, and what exists when each callback runs:
//   Awake()      the component is attached and its object is active in the hierarchy for the
//                first time. In a scene load, every object and every field (references
//                included) of the scene exists; other components' Awake may not have run yet.
//   OnEnable()   right after Awake, and whenever the component becomes enabled and active again.
//   Start()      once, in the frame after it was enabled, before its first Update. Every
//                component that was awake at that point has had Awake and OnEnable.
//                A component whose object was destroyed before then never starts.
//   FixedUpdate()  each fixed physics step (before triggers are reported for that step).
//   Update()     once a frame while enabled and active.
//   (routines)   resume after all Updates.
//   LateUpdate() after routines, once a frame.
//   OnGUI()      in the interface pass, after rendering.
//   OnDisable()  when it stops being enabled-and-active, and before OnDestroy.
//   OnDestroy()  at the end of the frame in which its object (or it) was destroyed, if it was
//                ever awake. Its object and siblings still exist; Refs to it are not yet empty.
// Plus OnTriggerEnter/Stay/Exit (during the physics step), OnApplicationFocus/Pause/Quit.
// A callback that throws (or reaches through an empty Ref) is ended where it stands and
// reported in one error line; the component keeps its place and is called again (fault.h).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;
class Component;
class World;
class Collider;

namespace detail {
// Which per-frame callbacks a component type overrides, worked out at compile time, so the
// frame loop only visits the components that have something to do in each phase. A type that
// does not inherit the base version unchanged (or whose member cannot be named) counts as
// overriding it.
enum FrameCallback : uint8_t {
    kUpdate = 1,
    kLateUpdate = 2,
    kFixedUpdate = 4,
    kOnGUI = 8,
    kTriggerStay = 16,  // not a frame phase: the physics step asks it before calling OnTriggerStay
    kAllCallbacks = 31
};
template <class T>
constexpr uint8_t FrameCallbacksOf();

// Component lookups by type (GetComponent<T> and its kin) ask, for every component they pass,
// whether its type is a T. dynamic_cast answers by walking the class graph and comparing type
// names, which is most of a lookup's cost; the answer only depends on the pair of types. Each
// component's exact type gets a small number when attached (KindOf), and each T remembers its
// answer per number, so dynamic_cast runs once per pair of types and thread.
uint16_t KindOf(const std::type_info& exactType);
template <class T>
struct KindAnswers {
    static inline thread_local std::vector<int8_t> answers;  // per kind: -1 unknown, 0 no, 1 yes
};
}  // namespace detail

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Local pose (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion r);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDeg);  // around local axes
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // worldPositionStays: keep the world pose (local pose recomputed) or keep the local pose.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a path of names separated by '/' ("Cabin/Row1/SeatA").
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    // Bumped whenever this transform's world pose may have changed (own or an ancestor's change).
    uint64_t worldVersion() const { return worldVersion_; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t worldVersion_ = 1;
    mutable uint64_t cachedVersion_ = 0;
    mutable Matrix4x4 cachedMatrix_ = Matrix4x4::identity();
    mutable Quaternion cachedRotation_{};
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    // The enabled switch. Disabling calls OnDisable (if it was active); routines go on.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Lifecycle (see the top of this file).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // Every physics step a trigger pair still overlaps, from the step after its enter on.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines. Starting one runs its first step now and says what came of it (running,
    // finished, failed); on an inactive object or a destroyed component it logs a warning, runs
    // nothing and says refused. The result converts to the id StopRoutine takes.
    RoutineStart StartRoutine(Routine r);
    bool StopRoutine(RoutineId id);
    void StopAllRoutines();
    int RunningRoutines() const { return routines_.Count(); }

    // Delayed and repeating calls on game time; cancelled when the component is destroyed.
    // A name is a method registered for this component's type (warning when unknown).
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    // Convenience lookups on the own object.
    template <class T> T* GetComponent() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    // Whether the type overrides OnTriggerStay (or could not be told apart), so the physics step
    // only calls the components that listen.
    bool hearsTriggerStay() const { return (callbacks_ & detail::kTriggerStay) != 0; }

    // The registered type name ("" when the type was never registered).
    const std::string& TypeName() const;

private:
    friend class GameObject;
    friend class World;
    struct PendingInvoke {
        std::string method;
        double due;
        float period;  // <= 0: once
    };
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeAndEnabled_ = false;  // last state reported through OnEnable/OnDisable
    bool destroyed_ = false;         // OnDestroy has run (the memory goes when the world compacts)
    bool ticking_ = false;           // in the world's list of components with routines or invokes
    uint8_t callbacks_ = detail::kAllCallbacks;
    RoutineSet routines_;
    std::vector<PendingInvoke> invokes_;
    std::type_index type_ = typeid(void);
    uint16_t kind_ = 0;  // detail::KindOf(the exact type)

    template <class T>
    friend T* AsComponent(Component* c);
};

// c as a T, or null: dynamic_cast's answer, remembered per pair of types (detail::KindAnswers).
template <class T>
T* AsComponent(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        std::vector<int8_t>& answers = detail::KindAnswers<T>::answers;
        if (c->kind_ < answers.size() && answers[c->kind_] >= 0) {
            if (answers[c->kind_] == 0) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
            else return dynamic_cast<T*>(c);
        }
        T* t = dynamic_cast<T*>(c);
        if (c->kind_ >= answers.size()) answers.resize(c->kind_ + 1u, -1);
        answers[c->kind_] = t ? 1 : 0;
        return t;
    }
}

class GameObject : public Object {
public:
    explicit GameObject(World& world, std::string name = "GameObject");
    ~GameObject() override;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    Layer layer() const { return layer_; }
    void SetLayer(Layer l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component of a registered type by its name; null (and a warning) when unknown.
    Component* AddComponentByName(const std::string& typeName);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Calls f(T&) for each component GetComponents<T> would list, without making the list.
    template <class T, class F> void ForEachComponent(F&& f) const;
    // Own object first, then descendants depth first; inactive ones only when includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The full path from the root, names joined by '/'.
    std::string Path() const;

    // Survives scene loads.
    bool persistent() const { return persistent_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    Component* Attach(std::unique_ptr<Component> c, std::type_index type,
                      uint8_t callbacks = detail::kAllCallbacks);
    void PropagateActivation();
    void CollectHierarchy(std::vector<GameObject*>& out);

    World* world_;
    Transform transform_;
    std::string tag_ = "Untagged";
    Layer layer_;
    bool activeSelf_ = true;
    bool persistent_ = false;
    int sceneHandle_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T>
constexpr uint8_t detail::FrameCallbacksOf() {
    uint8_t m = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
        m |= kUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
        m |= kLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
        m |= kFixedUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>; })
        m |= kOnGUI;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
                  })
        m |= kTriggerStay;
    return m;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), typeid(T),
                                  detail::FrameCallbacksOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = AsComponent<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = AsComponent<T>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = AsComponent<T>(c.get())) f(*t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
        if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_.children())
        for (T* t : ch->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

inline Transform& Component::transform() const { return gameObject_->transform(); }

}  // namespace engine
