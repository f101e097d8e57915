/*
 * Turns JSON into typed values and back, with one Codec specialisation per kind of type. A Read
 * returns false with the reason in err when the value does not fit; a list or record puts the item
 * number or field name in front of that reason, so nested errors spell out their place. Problems
 * that need not stop loading, such as an unknown field, asset or object path, go to ctx.Warn
 * instead. References to objects are resolved late through ctx.Defer, which keeps pointers to the
 * destination, so a value must not move between its Read and the deferred step.
 */
#pragma once
// How values are read from and written to JSON (scene fields, event and call arguments).
// Included by registry.h; add a Codec specialisation next to a type to make it bindable.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace engine {

template <>
struct Codec<bool> {
    static bool Read(const Json& j, bool& v, ReadContext&, std::string& err) {
        if (!j.is_boolean()) return (err = "expected true or false"), false;
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

namespace detail {
// JSON numbers arrive as 64-bit integers or doubles. A value the field's type cannot hold is
// refused with the number and the range, never wrapped or cast out of range.
template <class T>
bool ReadWholeNumber(const Json& j, T& v, std::string& err) {
    using Limits = std::numeric_limits<T>;
    auto outOfRange = [&] {
        err = j.dump() + " is out of range (" + std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()) + ")";
        return false;
    };
    // Unsigned goes first: is_number_integer holds for unsigned values as well, and one above the
    // int64_t maximum would be misread there.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return outOfRange();
        v = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (!std::in_range<T>(i)) return outOfRange();
        v = static_cast<T>(i);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 counts as the whole number 3, while 3.5 falls through to the last error. NaN fails
        // this comparison too; infinity passes it and is refused by the range test.
        if (std::floor(d) == d) {
            // Every whole double in [lowest, 2^digits) converts exactly.
            const double top = std::ldexp(1.0, Limits::digits);
            // The range is open at the top because the maximum itself may not exist as a double:
            // for int64_t, 2^63 - 1 would round up to 2^63 and let that value through. For int8_t
            // the range is -128 <= d < 128.
            const double bottom = Limits::is_signed ? -top : 0.0;
            if (!(d >= bottom && d < top)) return outOfRange();
            v = static_cast<T>(d);
            return true;
        }
    }
    return (err = "expected a whole number"), false;
}

// Doubles beyond a float's range would turn into infinities; they are refused instead.
template <class T>
bool ReadRealNumber(const Json& j, T& v, std::string& err) {
    if (!j.is_number()) return (err = "expected a number"), false;
    const double d = j.get<double>();
    // Tested before the cast, since casting a double outside the range of T is undefined: 1e39
    // does not fit a float and is refused, while 0.1 is merely rounded.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        return (err = j.dump() + " is out of range for a number"), false;
    v = static_cast<T>(d);
    return true;
}
}  // namespace detail

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& v, ReadContext&, std::string& err) { return detail::ReadWholeNumber(j, v, err); }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& v, ReadContext&, std::string& err) { return detail::ReadRealNumber(j, v, err); }
    static Json Write(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
    static bool Read(const Json& j, std::string& v, ReadContext&, std::string& err) {
        if (!j.is_string()) return (err = "expected a string"), false;
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

namespace detail {
// An array must have exactly n numbers. An object may give some of the keys; the others leave
// out[i] as the caller set it, so callers fill out beforehand, and keys not in the list are
// ignored. On failure out can be half written, which is why callers pass a local copy.
inline bool ReadFloats(const Json& j, float* out, int n, const char* const* keys, std::string& err) {
    if (j.is_array() && static_cast<int>(j.size()) == n) {
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) return (err = "expected numbers"), false;
            if (!ReadRealNumber(j[i], out[i], err)) return false;
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            auto it = j.find(keys[i]);
            if (it != j.end()) {
                if (!it->is_number()) return (err = std::string("expected a number for ") + keys[i]), false;
                if (!ReadRealNumber(*it, out[i], err)) return (err = std::string(keys[i]) + ": " + err), false;
            }
        }
        return true;
    }
    err = "expected an array of " + std::to_string(n) + " numbers";
    return false;
}
}  // namespace detail

template <>
struct Codec<Vector2> {
    static bool Read(const Json& j, Vector2& v, ReadContext&, std::string& err) {
        static const char* const k[] = {"x", "y"};
        // Starting from the current value lets an object change one axis: {"y": 2} turns (1, 5)
        // into (1, 2). v is assigned only after the whole read has succeeded.
        float f[2] = {v.x, v.y};
        if (!detail::ReadFloats(j, f, 2, k, err)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vector3> {
    static bool Read(const Json& j, Vector3& v, ReadContext&, std::string& err) {
        static const char* const k[] = {"x", "y", "z"};
        float f[3] = {v.x, v.y, v.z};
        if (!detail::ReadFloats(j, f, 3, k, err)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Rotations are written as Euler angles in degrees [x, y, z]; [x, y, z, w] is a quaternion.
template <>
struct Codec<Quaternion> {
    static bool Read(const Json& j, Quaternion& q, ReadContext&, std::string& err) {
        if (j.is_array() && j.size() == 4) {
            static const char* const k[] = {"x", "y", "z", "w"};
            // Left unset because the size was checked: ReadFloats takes its array branch and fills
            // all four or fails.
            float f[4];
            if (!detail::ReadFloats(j, f, 4, k, err)) return false;
            q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
            return true;
        }
        static const char* const k[] = {"x", "y", "z"};
        // Angles missing from an object are 0 and do not keep the old rotation, unlike the vectors
        // above: {"y": 90} gives Euler(0, 90, 0).
        float f[3] = {0, 0, 0};
        if (!detail::ReadFloats(j, f, 3, k, err)) return false;
        q = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    static Json Write(const Quaternion& q) {
        Vector3 e = q.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};

// Colours: [r, g, b] or [r, g, b, a] as 0..1 floats, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static bool Read(const Json& j, Color& c, ReadContext&, std::string& err) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
                // Six digits get an opaque alpha appended, so both forms unpack alike: #FF8000
                // becomes 0xFF8000FF, which gives r 1, g 128/255 (about 0.502), b 0 and a 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                c = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                     (v & 0xff) / 255.0f};
                return true;
            }
            return (err = "expected a colour like #RRGGBB"), false;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float f[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) return (err = "expected colour numbers"), false;
                if (!detail::ReadRealNumber(j[i], f[i], err)) return false;
            }
            c = {f[0], f[1], f[2], f[3]};
            return true;
        }
        static const char* const k[] = {"r", "g", "b", "a"};
        float f[4] = {c.r, c.g, c.b, c.a};
        if (!detail::ReadFloats(j, f, 4, k, err)) return false;
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <NamedEnum E>
struct Codec<E> {
    static bool Read(const Json& j, E& v, ReadContext&, std::string& err) {
        if (j.is_string()) {
            if (auto e = EnumFromName<E>(j.get<std::string>())) {
                v = *e;
                return true;
            }
            return (err = "unknown value \"" + j.get<std::string>() + "\""), false;
        }
        if (j.is_number_integer()) {
            // Indexes run from 0 to count - 1 and are cast straight to E, so this form relies on
            // enumerators numbered from 0 without gaps. With a count of 3, 2 is accepted and 3 is
            // refused. The range text from ReadWholeNumber is dropped for the shorter message.
            int i = -1;
            std::string ignored;
            if (!detail::ReadWholeNumber(j, i, ignored) || i < 0 || i >= EnumNames<E>::count)
                return (err = "unknown value " + j.dump()), false;
            v = static_cast<E>(i);
            return true;
        }
        return (err = "expected a name"), false;
    }
    static Json Write(const E& v) { return EnumName(v); }
};

namespace detail {
// Reads an object path (null for none) into a reference. The path is resolved once every object
// of the scene exists; an unknown path warns and leaves the reference empty, otherwise `pick`
// turns the object into what the reference holds.
template <class R, class Pick>
bool ReadObjectRef(const Json& j, R& v, ReadContext& ctx, std::string& err, Pick pick) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) return (err = "expected an object path"), false;
    std::string path = j.get<std::string>();
    // v and ctx are captured by reference, so both must still be alive and in place when the
    // deferred steps run; path and pick are copied. Until then v keeps its old value. A pick that
    // returns null, as for a missing component, leaves the reference empty.
    ctx.Defer([&v, path, &ctx, pick] {
        GameObject* go = ctx.ResolvePath(path);
        if (!go) {
            ctx.Warn("unknown object \"" + path + "\"");
            v = nullptr;
            return;
        }
        v = pick(*go, path);
    });
    return true;
}
}  // namespace detail

// A reference to a scene object, written as its path; null for none.
template <>
struct Codec<Ref<GameObject>> {
    static bool Read(const Json& j, Ref<GameObject>& v, ReadContext& ctx, std::string& err) {
        return detail::ReadObjectRef(j, v, ctx, err, [](GameObject& go, const std::string&) { return &go; });
    }
    static Json Write(const Ref<GameObject>& v) { return v ? Json(v->Path()) : Json(); }
};

// A reference to a component: the path of its object (its first component of that type).
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx, std::string& err) {
        return detail::ReadObjectRef(j, v, ctx, err, [&ctx](GameObject& go, const std::string& path) {
            T* c = go.GetComponent<T>();
            if (!c) ctx.Warn("object \"" + path + "\" has no component of the referenced type");
            return c;
        });
    }
    static Json Write(const Ref<T>& v) { return v ? Json(v->gameObject().Path()) : Json(); }
};

// A transform reference that empties when its object is destroyed.
class TransformRef {
public:
    TransformRef() = default;
    // Holds the object, not the transform; a null pointer makes an empty reference.
    TransformRef(Transform* t) : go_(t ? &t->gameObject() : nullptr) {}
    TransformRef(GameObject* go) : go_(go) {}
    Transform* get() const { return go_ ? &go_->transform() : nullptr; }
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const TransformRef& a, std::nullptr_t) { return a.get() == nullptr; }
    // Gives the codec the stored reference itself, so the deferred step writes into this
    // TransformRef and not a copy.
    Ref<GameObject>& object() { return go_; }
    const Ref<GameObject>& object() const { return go_; }

private:
    Ref<GameObject> go_;
};

template <>
struct Codec<TransformRef> {
    static bool Read(const Json& j, TransformRef& v, ReadContext& ctx, std::string& err) {
        return Codec<Ref<GameObject>>::Read(j, v.object(), ctx, err);
    }
    static Json Write(const TransformRef& v) { return Codec<Ref<GameObject>>::Write(v.object()); }
};

// Assets are written as their names.
template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return (err = "expected an asset name"), false;
        AssetLibrary* lib = ctx.assets();
        if (!lib) return true;  // only checking the file: nothing is loaded
        // Find returns null for a missing loader, a refused name or a failed load; in each case
        // the field ends up empty with a warning and reading goes on.
        v = lib->Find<T>(j.get<std::string>());
        if (!v) ctx.Warn("unknown asset \"" + j.get<std::string>() + "\"");
        return true;
    }
    static Json Write(const std::shared_ptr<T>& v) { return v ? Json(v->name()) : Json(); }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, ReadContext& ctx, std::string& err) {
        if (!j.is_array()) return (err = "expected a list"), false;
        // Element references are fixed up later through pointers into the vector, so size it
        // once and never reallocate afterwards.
        v.clear();
        // Clearing first gives fresh elements, so an item written as a partial object fills in
        // from defaults and not from the old list. The caller must not resize v either until the
        // deferred steps have run.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e;
            // An error in field "seats" of the third record reads "item 2: seats: expected a whole
            // number".
            if (!Codec<T>::Read(j[i], v[i], ctx, e)) {
                err = "item " + std::to_string(i) + ": " + e;
                return false;
            }
        }
        return true;
    }
    // Exists only when the element codec can write, so that the test in RecordBinder::Field comes
    // out right for lists too.
    static Json Write(const std::vector<T>& v)
        requires requires(const T& t) { Codec<T>::Write(t); }
    {
        Json a = Json::array();
        for (auto& x : v) a.push_back(Codec<T>::Write(x));
        return a;
    }
};

// Plain records (data rows such as a flight) bind their fields with BindRecord.
template <class T>
class RecordBinder {
public:
    // write stays empty for a field whose codec has no Write; such a field is read but left out
    // when saving.
    struct Entry {
        std::string name;
        std::function<bool(T&, const Json&, ReadContext&, std::string&)> read;
        std::function<void(const T&, Json&)> write;
    };
    template <class V>
    void Field(const std::string& name, V T::*member) {
        Entry e;
        e.name = name;
        e.read = [member](T& t, const Json& j, ReadContext& c, std::string& err) {
            return Codec<V>::Read(j, t.*member, c, err);
        };
        if constexpr (requires(const V& v) { Codec<V>::Write(v); }) {
            e.write = [member, name](const T& t, Json& out) { out[name] = Codec<V>::Write(t.*member); };
        }
        entries.push_back(std::move(e));
    }
    std::vector<Entry> entries;
};

template <class T>
struct Codec<T, std::enable_if_t<requires(RecordBinder<T>& b) { T::BindRecord(b); }>> {
    static const RecordBinder<T>& Binding() {
        // Built on first use and shared by all reads and writes of T; function-local statics are
        // initialised once even with several threads.
        static const RecordBinder<T> b = [] {
            RecordBinder<T> r;
            T::BindRecord(r);
            return r;
        }();
        return b;
    }
    static bool Read(const Json& j, T& v, ReadContext& ctx, std::string& err) {
        if (!j.is_object()) return (err = "expected an object"), false;
        const auto& b = Binding();
        // Walks the keys in the JSON, not the bound fields, so a field left out keeps the value v
        // already had. Fields read before a failing one stay changed.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename RecordBinder<T>::Entry* found = nullptr;
            // No early exit: when a name is bound twice, the last entry wins.
            for (auto& e : b.entries)
                if (e.name == it.key()) found = &e;
            if (!found) {
                ctx.Warn("unknown field \"" + it.key() + "\"");
                continue;
            }
            std::string e;
            if (!found->read(v, it.value(), ctx, e)) {
                err = it.key() + ": " + e;
                return false;
            }
        }
        return true;
    }
    static Json Write(const T& v) {
        // Starts as an object so that a record with no writable fields still gives {} and not
        // null, which Read would refuse.
        Json out = Json::object();
        for (auto& e : Binding().entries)
            if (e.write) e.write(v, out);
        return out;
    }
};

}  // namespace engine
