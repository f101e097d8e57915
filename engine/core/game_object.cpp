/*
 * Keeps the tree of transforms and decides when the components hanging on it are switched on and
 * off. Pose setters store local values and bump a version down the subtree; the world matrix is
 * rebuilt only when it is read with an outdated version. A change of activity, whether from
 * SetActive or from a new parent, goes through PropagateActivation, which visits the subtree and
 * brings each component in line with the hierarchy. SetEnabled does this for a single component.
 * OnEnable and OnDisable calls made here run inside Fault::Contain, so one that throws does not
 * stop the rest.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

// Numbers are handed out from 0 in the order types are first seen, so they can differ between runs
// and must not be saved. The lock covers both the lookup and the insert, so two threads asking for
// a new type get the same number.
uint16_t detail::KindOf(const std::type_info& exactType) {
    // Numbers for the component types in use; a type keeps its number for the process's life.
    static std::mutex guard;
    static std::unordered_map<std::type_index, uint16_t> kinds;
    std::lock_guard<std::mutex> lock(guard);
    auto it = kinds.find(exactType);
    if (it != kinds.end()) return it->second;
    // The last number given is 65534; without this check the cast below would wrap and two types
    // would share a kind.
    if (kinds.size() >= std::numeric_limits<uint16_t>::max())
        throw std::length_error("more component types than a kind number holds");
    const auto kind = static_cast<uint16_t>(kinds.size());
    kinds.emplace(exactType, kind);
    return kind;
}

// ---------------- Transform ----------------

void Transform::MarkDirty() {
    // The world-wide counter goes up once per transform touched: moving a parent with two leaf
    // children adds 3.
    ++gameObject_->world().transformChanges_;
    ++worldVersion_;
    // Descendants must be bumped too, because localToWorldMatrix compares only its own version and
    // never asks whether an ancestor moved.
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion r) {
    // Normalized on the way in, since rotation() hands a root's local rotation back as it is.
    localRotation_ = r.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion r) {
    localPosition_ = p;
    localRotation_ = r.Normalized();
    MarkDirty();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Matrix and rotation are cached together under one version. The parent's call refreshes its
    // own cache first, so a read deep in the tree recomputes just the outdated part of the chain.
    if (cachedVersion_ != worldVersion_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        cachedMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        cachedRotation_ = parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
        cachedVersion_ = worldVersion_;
    }
    return cachedMatrix_;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return localToWorldMatrix().GetPosition();
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Called for its side effect: it brings cachedRotation_ up to date.
    localToWorldMatrix();
    return cachedRotation_;
}

// Multiplies the local scales up the chain and ignores rotations, so under a rotated parent with
// uneven scale it only approximates the true world scale. It is not cached; each call walks to the
// root.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quaternion r) {
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * r).Normalized() : r.Normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    // Either order gives the same pose, as both conversions depend on the parent alone.
    SetPosition(p);
    SetRotation(r);
}

void Transform::Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 d = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts a transform as its own child, so this also refuses parenting to itself. A
    // cycle would make the upward walks here endless.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot parent " + gameObject_->name() + " under its own descendant");
        return;
    }
    // The world pose has to be read before parent_ changes, as these getters go through the
    // current parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * wr).Normalized() : wr;
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5. Under a parent scale
        // of 0 no local value can restore it, so the world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    MarkDirty();
    // The new ancestors may be inactive where the old ones were not, or the reverse.
    gameObject_->PropagateActivation();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Goes down one name per path part, starting with the children, so this transform's own name is
// not part of the path. The first match in sibling order is taken without backtracking: with two
// children named "A", "A/B" looks only in the first.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject_->name() == part && !c->gameObject_->IsDestroyPending()) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before clamping, so the index is the place in the finished list: in A, B, C, moving
    // A to 2 leaves B, C, then inserts at 2, giving B, C, A.
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// ---------------- Component ----------------

Component::Component() : routines_(this) {}
Component::~Component() = default;

World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Too early or too late for callbacks: only the flag is recorded.
    if (!gameObject_ || !awoken_ || destroyed_) return;
    bool now = enabled_ && gameObject_->activeInHierarchy();
    if (now && !activeAndEnabled_) {
        // Set before the callback, so an OnEnable that disables its own component finds a matching
        // state and gets its OnDisable.
        activeAndEnabled_ = true;
        if (!started_) world().pendingStart_.push_back(this);
        Fault::Contain(*this, "OnEnable", [this] { OnEnable(); });
    } else if (!now && activeAndEnabled_) {
        // Routines are not stopped here, unlike when the object becomes inactive.
        activeAndEnabled_ = false;
        Fault::Contain(*this, "OnDisable", [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const { return activeAndEnabled_; }

RoutineStart Component::StartRoutine(Routine r) {
    if (!gameObject_ || destroyed_) {
        Log::Warning("Routine couldn't be started because " +
                     (gameObject_ ? Fault::Name(*this) : std::string("a component with no object")) +
                     " is destroyed!");
        return {};
    }
    // Only the object has to be active; a disabled component may still start routines.
    if (!gameObject_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + gameObject_->name() +
                     "' is inactive!");
        return {};
    }
    if (!r.Valid()) return {};
    const TimeState& t = world().time();
    RoutineStart started = routines_.Start(std::move(r), t.time, t.unscaledTime, t.frameCount);
    if (!routines_.Empty()) world().AddTicker(this);
    return started;
}

bool Component::StopRoutine(RoutineId id) { return routines_.Stop(id); }
void Component::StopAllRoutines() { routines_.StopAll(); }

void Component::Invoke(const std::string& method, float delay) {
    // Due times are in scaled game time, and a negative delay counts as 0: at time 10, a delay of
    // 2 is due at 12 and a delay of -1 at 10.
    invokes_.push_back({method, world().time().time + std::max(0.0f, delay), 0});
    world().AddTicker(this);
}
void Component::InvokeRepeating(const std::string& method, float delay, float period) {
    invokes_.push_back({method, world().time().time + std::max(0.0f, delay), period});
    world().AddTicker(this);
}
void Component::CancelInvoke() { invokes_.clear(); }
void Component::CancelInvoke(const std::string& method) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.method == method; });
}
bool Component::IsInvoking(const std::string& method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) { return p.method == method; });
}
bool Component::IsInvoking() const { return !invokes_.empty(); }

const std::string& Component::tag() const { return gameObject_->tag(); }

const std::string& Component::TypeName() const {
    static const std::string none;
    const TypeInfo* info = TypeRegistry::Get().Find(type_);
    return info ? info->name : none;
}

// ---------------- GameObject ----------------

GameObject::GameObject(World& world, std::string name) : world_(&world), transform_(this) {
    SetName(std::move(name));
}

GameObject::~GameObject() = default;

// Worked out afresh on each call, so it is right even while batching holds callbacks back.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (!t->gameObject_->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    PropagateActivation();
}

void GameObject::CollectHierarchy(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* c : transform_.children_) c->gameObject_->CollectHierarchy(out);
}

void GameObject::PropagateActivation() {
    // While batching, activeSelf_ and the parent links still change but no callbacks run from
    // here; Attach holds back Wake in the same way.
    if (world_->batching() || IsDestroyPending()) return;
    World::IterationGuard guard(*world_);
    // The objects are gathered first, parents before children, because callbacks may rearrange the
    // tree during the walk.
    std::vector<GameObject*> all;
    CollectHierarchy(all);
    for (GameObject* go : all) {
        // Asked per object rather than once, since an earlier callback may have switched part of
        // the subtree.
        bool active = go->activeInHierarchy();
        // Index loop: a callback may add components to this object.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            // A callback that adds a component can move the vector's slots, but the component
            // itself stays put, so this pointer holds where a reference to the slot would not.
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            if (active) {
                world_->Wake(c);
                continue;
            }
            if (c->activeAndEnabled_) {
                c->activeAndEnabled_ = false;
                Fault::Contain(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            // Also reached by disabled components, whose routines may still be running. Pending
            // invokes are left in place.
            c->StopAllRoutines();
        }
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> c, std::type_index type, uint8_t callbacks) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->type_ = type;
    // Taken from the object's dynamic type, while type_ is whatever the caller passed and is the
    // key TypeName looks up.
    raw->kind_ = detail::KindOf(typeid(*raw));
    raw->callbacks_ = callbacks;
    raw->SetName(name_);
    // Added to an object on its way out (from its own OnDestroy, say): it goes with the object
    // and never wakes.
    if (IsDestroyPending()) raw->destroyPending_ = true;
    components_.push_back(std::move(c));
    world_->Register(raw);
    // Comes last, so that callbacks find the component owned, registered and linked to its object.
    if (activeInHierarchy() && !world_->batching()) world_->Wake(raw);
    return raw;
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    if (!info || !info->create) {
        Log::Warning("Unknown component type \"" + typeName + "\" on " + Path());
        return nullptr;
    }
    return Attach(info->create(), info->type, info->frameCallbacks);
}

std::string GameObject::Path() const {
    std::string p = name_;
    // Names are put in front while climbing, so the root comes first. Siblings may share a name,
    // so a path need not be unique.
    for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->gameObject_->name() + "/" + p;
    return p;
}

}  // namespace engine
