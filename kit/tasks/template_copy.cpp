/*
 * Copies an object tree in two passes inside one world batch. CopyObject first creates the objects
 * and components and records which copy belongs to which original. CopyTemplate then sets the
 * fields, with CopyContext turning paths into the template into objects of the copy. The passes
 * cannot be merged, since a field may refer to a part that would not have been created yet.
 */
#include "kit/tasks/template_copy.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace Corvale {

namespace {

// Resolves a path written from the template: into the copy when it names part of the template.
class CopyContext : public engine::ReadContext {
public:
    explicit CopyContext(engine::World& w) : world_(w) {}

    std::vector<std::pair<engine::GameObject*, engine::GameObject*>> pairs;  // template -> copy

    // Template parts are tried first; otherwise the world lookup would find the original and tie
    // the copy to its template. Paths outside the template fall through to that lookup.
    engine::GameObject* ResolvePath(const std::string& path) override {
        for (auto& [from, to] : pairs)
            if (from->Path() == path) return to;
        engine::WorldReadContext existing(world_);
        return existing.ResolvePath(path);
    }
    void Defer(std::function<void()> fixup) override { deferred_.push_back(std::move(fixup)); }
    void Warn(const std::string& message) override { engine::Log::Warning("Copying a template: " + message); }

    void RunDeferred() {
        for (auto& d : deferred_) d();
        deferred_.clear();
    }

private:
    engine::World& world_;
    std::vector<std::function<void()>> deferred_;
};

// Joins the two passes: the component to read, the one to fill, and the type entry that lists the
// fields.
struct ComponentPair {
    const engine::Component* from;
    engine::Component* to;
    const engine::TypeInfo* info;
};

// Works depth first and adds to pairs and comps as it goes. Positions are copied as local values,
// so the copy keeps its layout under a different parent.
engine::GameObject* CopyObject(engine::GameObject& src, engine::Transform* parent, engine::World& w,
                               CopyContext& ctx, std::vector<ComponentPair>& comps) {
    engine::GameObject* go = w.CreateGameObject(src.name(), parent);
    go->SetTag(src.tag());
    go->SetLayer(src.layer());
    go->transform().SetLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
    go->transform().SetLocalScale(src.transform().localScale());
    ctx.pairs.emplace_back(&src, go);
    for (auto& c : src.components()) {
        if (c->IsDestroyPending()) continue;
        const std::string& type = c->TypeName();
        const engine::TypeInfo* info = type.empty() ? nullptr : engine::TypeRegistry::Get().Find(type);
        if (!info || !info->create) {
            engine::Log::Warning("Copying a template: " + src.Path() + " has a component of an unregistered type; left out");
            continue;
        }
        engine::Component* copy = go->AddComponentByName(type);
        if (!copy) continue;
        copy->SetEnabled(c->enabled());
        comps.push_back({c.get(), copy, info});
    }
    // Children are listed before creating any, since creating under `go` never touches src.
    std::vector<engine::Transform*> children = src.transform().children();
    for (engine::Transform* ch : children) {
        engine::GameObject& child = ch->gameObject();
        if (child.IsDestroyPending()) continue;
        engine::GameObject* made = CopyObject(child, &go->transform(), w, ctx, comps);
        // Set here by the caller of the recursion, so the root's own flag is never copied. That is
        // how a switched-off template gives a switched-on copy.
        if (!child.activeSelf()) made->SetActive(false);
    }
    return go;
}

}  // namespace

engine::GameObject* CopyTemplate(engine::GameObject& source, engine::Transform* parent) {
    engine::World& w = source.world();
    CopyContext ctx(w);
    std::vector<ComponentPair> comps;
    w.BeginBatch();
    engine::GameObject* root = CopyObject(source, parent, w, ctx, comps);
    for (const ComponentPair& p : comps) {
        for (const engine::FieldInfo& f : p.info->fields) {
            if (!f.get) continue;  // not writable (event lists): the copy starts empty
            std::string err;
            // A field that cannot be set is reported and skipped; the rest are still copied.
            if (!f.set(*p.to, f.get(*p.from), ctx, err))
                ctx.Warn("field " + f.name + " of " + p.info->name + ": " + err);
        }
    }
    // Must come before EndBatch, so that work put off by the setters is done when the components
    // wake.
    ctx.RunDeferred();
    w.EndBatch();
    return root;
}

}  // namespace Corvale
