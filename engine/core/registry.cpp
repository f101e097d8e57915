/*
 * Calls component methods and reads or sets fields by name, with values carried as JSON. Each free
 * function finds the component's TypeInfo by type name, looks up the member in it and runs the
 * stored function, which converts the JSON and casts the component to its real type. Paths, layers
 * and assets named in the values resolve through a ReadContext, built on the target's own world
 * unless the caller passes one.
 */
#include "engine/core/registry.h"

#include "engine/core/asset.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject* WorldReadContext::ResolvePath(const std::string& path) {
    if (GameObject* go = world_.Find(path)) return go;
    // Inactive objects can be named by full path too.
    for (auto& go : world_.objects())
        if (!go->IsDestroyPending() && go->Path() == path) return go.get();
    return nullptr;
}

void WorldReadContext::Warn(const std::string& message) { Log::Warning(message); }
LayerTable& WorldReadContext::layers() { return world_.layers(); }
LayerTable& ReadContext::layers() { return World::Current().layers(); }
AssetLibrary* WorldReadContext::assets() { return &AssetLibrary::Of(world_); }
AssetLibrary* ReadContext::assets() { return &AssetLibrary::Get(); }

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so types can be registered from static initializers in any order.
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

namespace {
// Null when no type is registered under the component's TypeName(), so callers test it before
// looking for a member.
const TypeInfo* InfoOf(const Component& c) { return TypeRegistry::Get().Find(c.TypeName()); }
}  // namespace

CallResult CallMethod(Component& c, const std::string& method, const std::vector<Json>& args) {
    WorldReadContext ctx(c.world());
    return CallMethod(c, method, args, ctx);
}

CallResult CallMethod(Component& c, const std::string& method, const std::vector<Json>& args, ReadContext& ctx) {
    const TypeInfo* info = InfoOf(c);
    const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
    if (!m) return {CallStatus::MethodNotFound, std::nullopt};
    // The stored function checks the argument count itself and answers BadArguments, so no arity
    // test is needed here.
    return m->call(c, args, ctx);
}

CallResult CallMethod(GameObject& go, const std::string& method, const std::vector<Json>& args) {
    // Holds the latest failure while the components are tried in order. Components without the
    // method leave it alone, so BadArguments from one is not overwritten by MethodNotFound from a
    // later one.
    CallResult last{CallStatus::MethodNotFound, std::nullopt};
    // Index loop: the method may add components to this object.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c->IsDestroyPending()) continue;
        const TypeInfo* info = InfoOf(*c);
        const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
        if (!m) continue;
        // A wrong argument count does not end the search: with one argument, a component whose
        // method takes none is passed over and a later one taking one can still run.
        if (m->arity != static_cast<int>(args.size())) {
            last = {CallStatus::BadArguments, std::nullopt};
            continue;
        }
        WorldReadContext ctx(go.world());
        CallResult r = m->call(*c, args, ctx);
        if (r.called()) return r;
        last = r;
    }
    // The object's own switch, so scene bindings can show and hide objects without a component.
    if (last.status == CallStatus::MethodNotFound && method == "SetActive") {
        // Reached only when no component tried has its own SetActive; one that refused the
        // arguments leaves BadArguments in last, and the object is not switched.
        if (args.size() != 1 || !args[0].is_boolean()) return {CallStatus::BadArguments, std::nullopt};
        go.SetActive(args[0].get<bool>());
        return {CallStatus::Called, std::nullopt};
    }
    return last;
}

CallResult CallByName(World& world, const std::string& objectName, const std::string& method,
                      const std::vector<Json>& args) {
    GameObject* go = world.Find(objectName);
    if (!go) return {CallStatus::ObjectNotFound, std::nullopt};
    return CallMethod(*go, method, args);
}

bool HasMethod(const GameObject& go, const std::string& method) {
    // Matches the built-in switch in CallMethod, which works without any component.
    if (method == "SetActive") return true;
    for (auto& c : go.components()) {
        const TypeInfo* info = InfoOf(*c);
        if (info && info->FindMethod(method)) return true;
    }
    return false;
}

bool SetField(Component& c, const std::string& field, const Json& value, std::string& error) {
    const TypeInfo* info = InfoOf(c);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f) {
        error = "unknown field \"" + field + "\"";
        return false;
    }
    WorldReadContext ctx(c.world());
    return f->set(c, value, ctx, error);
}

std::optional<Json> GetField(const Component& c, const std::string& field) {
    const TypeInfo* info = InfoOf(c);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    // A field whose type has no Codec Write has an empty get, and calling that would throw; it
    // reads as nullopt, just like an unknown field.
    if (!f || !f->get) return std::nullopt;
    return f->get(c);
}

}  // namespace engine
