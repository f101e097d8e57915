#pragma once
// The type registry: every component type registers, in one static function, the fields that
// scene files may set and the methods that may be called by name.
//
//   class Door : public engine::Component {
//   public:
//       static void Bind(engine::Binder<Door>& b) {
//           b.Field("openAngle", &Door::openAngle);
//           b.Method("Open", &Door::Open);
//       }
//       float openAngle = 90;
//       void Open();
//   };
//   engine::RegisterComponent<Door>("Door");
//
// Values cross the boundary as JSON: scene fields, event arguments and call-by-name arguments
// all use Codec<T> to read and write them.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace engine {

class LayerTable;
class AssetLibrary;

using Json = nlohmann::json;

// ---- call results ----

enum class CallStatus {
    Called,          // the method ran (returned may hold its result)
    ObjectNotFound,  // no active object with that name
    MethodNotFound,  // the object has no component with a method of that name
    BadArguments,    // the method exists but the arguments did not fit
};

struct CallResult {
    CallStatus status = CallStatus::MethodNotFound;
    std::optional<Json> returned;  // empty for void methods ("returned nothing")
    bool called() const { return status == CallStatus::Called; }
};

// ---- reading values (scene files, arguments) ----

// Where a value is being read, for messages, and how object paths resolve.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Resolves an object path ("Cabin/Row1/SeatA"); null when there is none.
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    // References are resolved after every object of a scene exists; a context may defer.
    virtual void Defer(std::function<void()> fixup) { fixup(); }
    virtual void Warn(const std::string& message) = 0;
    virtual std::string Where() const { return ""; }
    // The layer names that layer masks are read against: the world being filled in (the current
    // world unless a context knows better).
    virtual LayerTable& layers();
    // The assets that asset names are looked up in (the current world's unless a context knows
    // better); null when only checking a file, so nothing is loaded.
    virtual AssetLibrary* assets();
};

// Resolves paths in a world right away; used for call-by-name arguments.
class WorldReadContext : public ReadContext {
public:
    explicit WorldReadContext(World& w) : world_(w) {}
    GameObject* ResolvePath(const std::string& path) override;
    void Warn(const std::string& message) override;
    LayerTable& layers() override;
    AssetLibrary* assets() override;

private:
    World& world_;
};

template <class T, class = void>
struct Codec;  // static bool Read(const Json&, T&, ReadContext&, std::string& error); static Json Write(const T&);

template <class T>
concept Readable = requires(const Json& j, T& v, ReadContext& c, std::string& e) {
    { Codec<T>::Read(j, v, c, e) } -> std::same_as<bool>;
};

// ---- enumerations by name ----

template <class E>
struct EnumNames;  // static constexpr const char* names[]; value i is names[i]

#define TTU_ENUM_NAMES(EnumType, ...)                                        \
    template <>                                                              \
    struct engine::EnumNames<EnumType> {                                     \
        static constexpr const char* names[] = {__VA_ARGS__};                \
        static constexpr int count = sizeof(names) / sizeof(names[0]);      \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::count; };

template <NamedEnum E>
std::string EnumName(E v) {
    int i = static_cast<int>(v);
    return (i >= 0 && i < EnumNames<E>::count) ? EnumNames<E>::names[i] : std::to_string(i);
}

template <NamedEnum E>
std::optional<E> EnumFromName(const std::string& name) {
    for (int i = 0; i < EnumNames<E>::count; ++i)
        if (name == EnumNames<E>::names[i]) return static_cast<E>(i);
    return std::nullopt;
}

// ---- type information ----

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, ReadContext&, std::string&)> set;
    std::function<Json(const Component&)> get;  // may be empty for types that cannot be written
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<CallResult(Component&, const std::vector<Json>&, ReadContext&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    uint8_t frameCallbacks = detail::kAllCallbacks;       // what create's components override
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
};

template <class T>
class Binder {
public:
    explicit Binder(TypeInfo& info) : info_(info) {}

    // Everything the base class binds is bound for T too.
    template <class Base>
    void Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        Binder<Base> b(info_);
        Base::Bind(b);
    }

    template <class V>
    void Field(const std::string& name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.set = [member](Component& c, const Json& j, ReadContext& ctx, std::string& err) {
            return Codec<V>::Read(j, static_cast<T&>(c).*member, ctx, err);
        };
        if constexpr (requires(const V& v) { Codec<V>::Write(v); }) {
            f.get = [member](const Component& c) { return Codec<V>::Write(static_cast<const T&>(c).*member); };
        }
        Replace(info_.fields, std::move(f));
    }

    // A number with sane limits: counts and sizes a file may set, where a value out of them would
    // overflow or stall the game. A value outside is refused like one of the wrong type.
    template <class V>
        requires std::is_arithmetic_v<V>
    void Field(const std::string& name, V T::*member, V lowest, V highest) {
        FieldInfo f;
        f.name = name;
        f.set = [member, lowest, highest](Component& c, const Json& j, ReadContext& ctx, std::string& err) {
            V v{};
            if (!Codec<V>::Read(j, v, ctx, err)) return false;
            if (v < lowest || v > highest) {
                err = j.dump() + " is out of range (" + std::to_string(lowest) + " to " + std::to_string(highest) + ")";
                return false;
            }
            static_cast<T&>(c).*member = v;
            return true;
        };
        f.get = [member](const Component& c) { return Codec<V>::Write(static_cast<const T&>(c).*member); };
        Replace(info_.fields, std::move(f));
    }

    template <class R, class... Args>
    void Method(const std::string& name, R (T::*fn)(Args...)) {
        AddMethod<R, Args...>(name, [fn](T& t, Args... a) -> R { return (t.*fn)(std::forward<Args>(a)...); });
    }
    template <class R, class... Args>
    void Method(const std::string& name, R (T::*fn)(Args...) const) {
        AddMethod<R, Args...>(name, [fn](T& t, Args... a) -> R { return (t.*fn)(std::forward<Args>(a)...); });
    }

private:
    template <class I>
    static void Replace(std::vector<I>& list, I item) {
        for (auto& existing : list)
            if (existing.name == item.name) {
                existing = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }

    template <class R, class... Args, class F>
    void AddMethod(const std::string& name, F fn) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(Args);
        m.call = [fn](Component& c, const std::vector<Json>& args, ReadContext& ctx) -> CallResult {
            if (args.size() != sizeof...(Args)) return {CallStatus::BadArguments, std::nullopt};
            return Invoke<R, std::decay_t<Args>...>(static_cast<T&>(c), fn, args, ctx, std::index_sequence_for<Args...>{});
        };
        Replace(info_.methods, std::move(m));
    }

    template <class R, class... A, class F, size_t... I>
    static CallResult Invoke(T& t, F& fn, const std::vector<Json>& args, ReadContext& ctx, std::index_sequence<I...>) {
        std::tuple<A...> values{};
        std::string err;
        bool ok = (true && ... && Codec<A>::Read(args[I], std::get<I>(values), ctx, err));
        if (!ok) return {CallStatus::BadArguments, std::nullopt};
        if constexpr (std::is_void_v<R>) {
            fn(t, std::get<I>(values)...);
            return {CallStatus::Called, std::nullopt};
        } else {
            R r = fn(t, std::get<I>(values)...);
            if constexpr (requires(const R& v) { Codec<std::decay_t<R>>::Write(v); }) {
                return {CallStatus::Called, Codec<std::decay_t<R>>::Write(r)};
            } else {
                return {CallStatus::Called, Json()};
            }
        }
    }

    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    void Register(const std::string& name) {
        if (byType_.count(typeid(T))) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->create = [] { return std::make_unique<T>(); };
            info->frameCallbacks = detail::FrameCallbacksOf<T>();
        }
        Binder<T> b(*info);
        if constexpr (requires(Binder<T>& bb) { T::Bind(bb); }) T::Bind(b);
        byType_[typeid(T)] = info.get();
        byName_[name] = info.get();
        infos_.push_back(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> infos_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

template <class T>
void RegisterComponent(const std::string& name) {
    TypeRegistry::Get().Register<T>(name);
}

// ---- call by name ----

// Calls a registered method on this component.
CallResult CallMethod(Component& c, const std::string& method, const std::vector<Json>& args = {});
// The same, with reference arguments resolved through `ctx` instead of the world's paths.
CallResult CallMethod(Component& c, const std::string& method, const std::vector<Json>& args, ReadContext& ctx);
// Calls the method on the first component of the object whose type has it. "SetActive" with one
// bool is the object's own switch when no component has a method of that name.
CallResult CallMethod(GameObject& go, const std::string& method, const std::vector<Json>& args = {});
// Looks the object up by name among the active objects, then calls as above.
CallResult CallByName(World& world, const std::string& objectName, const std::string& method,
                      const std::vector<Json>& args = {});
// True when some component of the object has a method of that name.
bool HasMethod(const GameObject& go, const std::string& method);

// Sets a registered field by name; false (with error) when unknown or the value does not fit.
bool SetField(Component& c, const std::string& field, const Json& value, std::string& error);
std::optional<Json> GetField(const Component& c, const std::string& field);

}  // namespace engine

#include "engine/core/codecs.h"
