#pragma once
// Faults that stay small. A component's callback, routine step, delayed call or event listener
// that throws (reaching through an empty Ref throws EmptyReferenceError) is ended where it
// stands; the engine writes one error line naming what failed, the component and its object's
// path, and the frame and the game go on:
//
//   Door.Update on "Cabin/Door" failed and was ended: a reference that was never set or whose object is destroyed was used
//   A routine of Door on "Cabin/Door" failed and was ended: ...
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// Thrown when code reaches through an empty Ref (never set, or its object destroyed).
class EmptyReferenceError : public std::runtime_error {
public:
    EmptyReferenceError();
};

namespace Fault {
// What an exception says ("an exception of an unknown type" for one that is not std::exception).
std::string Describe(std::exception_ptr e);
// "Door on \"Cabin/Door\"" (the component's registered name, else its C++ type).
std::string Name(const Component& c);
// Writes the line for a failure in one callback of a component.
void Report(const Component& c, std::string_view callback, std::exception_ptr e) noexcept;
// Writes the line for a failure in something that is not one component's ("The NavSystem system's Update").
void Report(std::string_view what, std::exception_ptr e) noexcept;

// Runs f, a callback of c; a failure in it is reported and ends only that call. False if it failed.
template <class F>
bool Contain(const Component& c, std::string_view callback, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        Report(c, callback, std::current_exception());
        return false;
    }
}
}  // namespace Fault

}  // namespace engine
