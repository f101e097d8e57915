/*
 * Gives each new object the liveness token that Refs watch and an id counted from 1.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/fault.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : alive_(std::make_shared<char>(1)), id_(g_nextId++) {}
Object::~Object() = default;

void detail::EmptyRefUsed() { throw EmptyReferenceError(); }

}  // namespace engine
