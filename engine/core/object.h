#pragma once
// Base of everything that lives in a world and can be destroyed (game objects, components,
// assets), and Ref<T>, the only way to keep a pointer to one across frames.
//
// A Ref to a destroyed object compares equal to nullptr everywhere: a class-wide Instance slot,
// a reference set from a scene file or a list of passengers all "forget" an object the moment
// it is really destroyed (at the end of the frame in which Destroy was asked for).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
[[noreturn]] void EmptyRefUsed();  // throws EmptyReferenceError (fault.h)
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    // Unique per process, never reused.
    uint64_t InstanceId() const { return id_; }

    // True once Destroy has been asked for (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    std::string name_;

private:
    template <class T> friend class Ref;
    friend class World;
    friend class GameObject;
    std::shared_ptr<char> alive_;  // expires when the object is freed
    uint64_t id_;
    bool destroyPending_ = false;
};

// A weak, typed reference. Copyable, cheap; empty when the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    T* get() const { return (ptr_ && !alive_.expired()) ? ptr_ : nullptr; }
    // Reaching through an empty Ref throws EmptyReferenceError rather than crashing at some
    // address; inside a callback or routine the engine reports it and ends that call. (The liveness test is an atomic read, so the compiler cannot tell that
    // `if (ref) ref->x` reads it twice with one answer; the check also keeps -Wnull-dereference
    // quiet for that pattern.)
    T* operator->() const {
        T* p = get();
        if (!p) detail::EmptyRefUsed();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // Down- or cross-cast; empty when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            alive_ = static_cast<const Object*>(p)->alive_;
        } else {
            alive_.reset();
        }
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

// True when p is null, or refers to an object that was destroyed (for raw pointers the caller
// must know the memory is still owned; prefer Ref).
template <class T>
bool IsNone(const Ref<T>& r) {
    return r.get() == nullptr;
}

}  // namespace engine
