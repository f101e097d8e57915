#pragma once
// Event lists: ordered callbacks, wired in code (AddListener) or in scene files (bindings by
// object path and method name). Invoke calls every entry in the order added; entries added while
// the list runs wait for the next Invoke; a binding whose object was destroyed is skipped.
//
// Scene form: "onOpen": [{"object": "Cabin/Door", "method": "Open", "args": []}, ...]
// A binding with no "args" on a list that passes an argument passes the event's argument.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

using ListenerId = unsigned long long;

template <class... Args>
class EventList {
public:
    using Callback = std::function<void(Args...)>;

    ListenerId AddListener(Callback cb) {
        entries_.push_back({nextId_, std::move(cb), {}, {}, {}, false});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id && !e.persistent; });
    }
    // Removes the listeners added in code; scene bindings stay.
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
    }
    void AddBinding(Ref<GameObject> target, std::string method, std::vector<Json> args, bool passEventArg) {
        Entry e{nextId_++, nullptr, target, std::move(method), std::move(args), true};
        e.passEventArg = passEventArg;
        entries_.push_back(std::move(e));
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            // A listener that throws is reported and ended; the ones after it still run.
            if (!e.persistent) {
                if (!e.cb) continue;
                try {
                    e.cb(args...);
                } catch (...) {
                    Fault::Report("An event listener", std::current_exception());
                }
                continue;
            }
            GameObject* go = e.target.get();
            if (!go) continue;
            std::vector<Json> callArgs = e.args;
            if constexpr (sizeof...(Args) > 0) {
                if (e.passEventArg) callArgs = {ToJson(args)...};
            }
            CallResult r;
            try {
                r = CallMethod(*go, e.method, callArgs);
            } catch (...) {
                Fault::Report("The event binding " + go->Path() + "." + e.method, std::current_exception());
                continue;
            }
            if (!r.called())
                Log::Warning("Event binding: " + go->Path() + " has no method " + e.method +
                             " taking these arguments");
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Used by the scene loader.
    struct Entry {
        ListenerId id;
        Callback cb;
        Ref<GameObject> target;
        std::string method;
        std::vector<Json> args;
        bool persistent;
        bool passEventArg = false;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    template <class A>
    static Json ToJson(const A& a) {
        if constexpr (requires { Codec<std::decay_t<A>>::Write(a); }) return Codec<std::decay_t<A>>::Write(a);
        else return Json();
    }
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

// A multicast list of parameterless callbacks (the session's start-up list).
using Multicast = EventList<>;

template <class... Args>
struct Codec<EventList<Args...>> {
    static bool Read(const Json& j, EventList<Args...>& list, ReadContext& ctx, std::string& err) {
        if (!j.is_array()) return (err = "expected a list of bindings"), false;
        for (const Json& b : j) {
            if (!b.is_object() || !b.contains("object") || !b.contains("method") || !b["object"].is_string() ||
                !b["method"].is_string())
                return (err = "a binding needs \"object\" and \"method\""), false;
            std::string path = b["object"].get<std::string>();
            std::string method = b["method"].get<std::string>();
            std::vector<Json> args;
            bool pass = !b.contains("args");
            if (b.contains("args")) {
                if (!b["args"].is_array()) return (err = "\"args\" must be a list"), false;
                for (const Json& a : b["args"]) args.push_back(a);
            }
            if (sizeof...(Args) == 0) pass = false;
            ctx.Defer([&list, path, method, args, pass, &ctx] {
                GameObject* go = ctx.ResolvePath(path);
                if (!go) {
                    ctx.Warn("binding to unknown object \"" + path + "\" (method " + method + ")");
                    return;
                }
                if (!HasMethod(*go, method)) ctx.Warn("unknown method \"" + method + "\" on object \"" + path + "\"");
                list.AddBinding(go, method, args, pass);
            });
        }
        return true;
    }
    // The scene bindings, in the form Read takes (listeners added in code are not written; nor
    // are bindings whose object is gone). Lets copies of an object keep its bindings.
    static Json Write(const EventList<Args...>& list) {
        Json out = Json::array();
        for (const auto& e : list.entries()) {
            GameObject* go = e.persistent ? e.target.get() : nullptr;
            if (!go) continue;
            Json b = {{"object", go->Path()}, {"method", e.method}};
            if (!e.passEventArg) b["args"] = Json(e.args);
            out.push_back(std::move(b));
        }
        return out;
    }
};

}  // namespace engine
