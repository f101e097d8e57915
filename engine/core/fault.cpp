/*
 * Turns an exception caught around a callback, routine or listener into a single error line in the
 * log. The reporting functions join the exception's text from Describe with a name built from the
 * component's type and its object's path. They are noexcept and swallow failures of their own,
 * because an exception leaving them would end the program.
 */
#include "engine/core/fault.h"

#include <typeinfo>

#include "engine/core/checks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace engine {

EmptyReferenceError::EmptyReferenceError()
    : std::runtime_error("a reference that was never set or whose object is destroyed was used") {}

namespace Fault {

// An exception_ptr can't be read directly, so it is rethrown and the matching catch supplies the
// text. A null one returns before anything is thrown.
std::string Describe(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
        return "no exception";
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}

namespace {
// The registered name, else the C++ type.
std::string TypeOf(const Component& c) {
    return c.TypeName().empty() ? ReadableTypeName(typeid(c)) : c.TypeName();
}
std::string OnObject(const Component& c) { return " on \"" + c.gameObject().Path() + "\""; }
}  // namespace

std::string Name(const Component& c) { return TypeOf(c) + OnObject(c); }

void Report(const Component& c, std::string_view callback, std::exception_ptr e) noexcept {
    try {
        Log::Error(TypeOf(c) + "." + std::string(callback) + OnObject(c) + " failed and was ended: " + Describe(e));
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

void Report(std::string_view what, std::exception_ptr e) noexcept {
    try {
        Log::Error(std::string(what) + " failed and was ended: " + Describe(e));
    } catch (...) {
    }
}

}  // namespace Fault

void LogFrom(const Component& self, LogLevel level, std::string_view text) {
    Log::Write(level, Fault::Name(self) + ": " + std::string(text));
}

void detail::ReportRoutineFault(const Component* owner, std::exception_ptr e) noexcept {
    try {
        // Without an owner there is no type or path to name, so the line says just "A routine".
        if (owner)
            Log::Error("A routine of " + Fault::Name(*owner) + " failed and was ended: " + Fault::Describe(e));
        else
            Fault::Report("A routine", e);
    } catch (...) {
    }
}

}  // namespace engine
