#include "engine/core/object.h"

#include <atomic>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : alive_(std::make_shared<char>(1)), id_(g_nextId++) {}
Object::~Object() = default;

void detail::EmptyRefUsed() {
    Log::Error("A reference to an object that was never set or is already destroyed was used");
    std::abort();
}

}  // namespace engine
