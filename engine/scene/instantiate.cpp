#include "engine/scene/instantiate.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Resolves the paths written from the original's fields: into the copy when they name part of
// the original, otherwise exactly as written (inactive objects included).
class CopyContext : public ReadContext {
public:
    CopyContext(const GameObject& original, World& world)
        : original_(original), world_(world), rootPath_(original.Path()) {}

    void Pair(const GameObject& from, GameObject& to) { copies_[&from] = &to; }

    GameObject* ResolvePath(const std::string& path) override {
        if (path == rootPath_) return Copy(original_);
        if (path.size() > rootPath_.size() && path.compare(0, rootPath_.size(), rootPath_) == 0 &&
            path[rootPath_.size()] == '/') {
            if (Transform* t = original_.transform().Find(path.substr(rootPath_.size() + 1)))
                if (GameObject* copy = Copy(t->gameObject())) return copy;
        }
        if (GameObject* go = FromRoots(path)) return go;
        WorldReadContext fallback(world_);
        return fallback.ResolvePath(path);
    }
    // References are fixed up once every part of the copy exists.
    void Defer(std::function<void()> fixup) override { deferred_.push_back(std::move(fixup)); }
    void Warn(const std::string& message) override {
        Log::Warning("Instantiate " + rootPath_ + ": " + message);
    }

    void RunDeferred() {
        for (auto& d : deferred_) d();
        deferred_.clear();
    }

private:
    GameObject* Copy(const GameObject& from) const {
        auto it = copies_.find(&from);
        return it == copies_.end() ? nullptr : it->second;
    }
    // A full path walked from the root objects down, so a reference to a root object is not
    // mistaken for some other object of the same name.
    GameObject* FromRoots(const std::string& path) const {
        size_t slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        for (auto& go : world_.objects()) {
            if (go->transform().parent() || go->IsDestroyPending() || go->name() != rootName) continue;
            if (slash == std::string::npos) return go.get();
            if (Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    const GameObject& original_;
    World& world_;
    std::string rootPath_;
    std::unordered_map<const GameObject*, GameObject*> copies_;
    std::vector<std::function<void()>> deferred_;
};

struct ComponentPair {
    const Component* from;
    Component* to;
    const TypeInfo* info;
};

// Creates the object and its children, switched off where the original is, with empty
// components. Nothing wakes: the copy's root is off until the end.
GameObject* CopyObjects(const GameObject& src, Transform* parent, World& world, CopyContext& ctx,
                        std::vector<ComponentPair>& comps, bool isRoot) {
    GameObject* go = world.CreateGameObject(src.name(), parent);
    if (isRoot) go->SetActive(false);
    go->SetTag(src.tag());
    go->SetLayer(src.layer());
    go->transform().SetLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
    go->transform().SetLocalScale(src.transform().localScale());
    ctx.Pair(src, *go);
    for (const auto& c : src.components()) {
        if (c->IsDestroyPending()) continue;
        const TypeInfo* info = TypeRegistry::Get().Find(c->TypeName());
        if (c->TypeName().empty() || !info || !info->create) {
            ctx.Warn(src.Path() + " has a component of an unregistered type; it is left out");
            continue;
        }
        Component* copy = go->AddComponentByName(info->name);
        if (!copy) continue;
        copy->SetEnabled(c->enabled());
        comps.push_back({c.get(), copy, info});
    }
    // Listed first: creating children under the copy never changes the original's list.
    std::vector<Transform*> children = src.transform().children();
    for (Transform* ch : children) {
        const GameObject& child = ch->gameObject();
        if (child.IsDestroyPending()) continue;
        GameObject* made = CopyObjects(child, &go->transform(), world, ctx, comps, false);
        if (!child.activeSelf()) made->SetActive(false);
    }
    return go;
}

GameObject* Copy(const GameObject& original, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    if (original.IsDestroyPending()) {
        Log::Warning("Instantiate: " + original.Path() + " is being destroyed; no copy made");
        return nullptr;
    }
    World& world = original.world();
    CopyContext ctx(original, world);
    std::vector<ComponentPair> comps;
    GameObject* root = CopyObjects(original, parent, world, ctx, comps, true);
    if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
    for (const ComponentPair& p : comps) {
        for (const FieldInfo& f : p.info->fields) {
            if (!f.get) continue;  // a value that cannot be written out stays at its default
            std::string err;
            if (!f.set(*p.to, f.get(*p.from), ctx, err)) ctx.Warn("field " + f.name + " of " + p.info->name + ": " + err);
        }
    }
    ctx.RunDeferred();
    // Everything is in place: the copy wakes, in hierarchy order, if the original is on.
    if (original.activeSelf()) root->SetActive(true);
    return root;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Copy(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return Copy(original, parent, &position, &rotation);
}

}  // namespace engine
