// The picture library, compiled here once for the whole program. Only the two formats the game
// reads are built in: every other decoder of the library is code a hostile file could reach.
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
// A damaged compressed stream can make the PNG reader grow its output until memory runs out
// (it reads zeros past the end of the data): its blocks come through the cap.
#define STBI_MALLOC(bytes) engine::PictureAllocate(bytes)
#define STBI_REALLOC(block, bytes) engine::PictureReallocate(block, bytes)
#define STBI_FREE(block) std::free(block)
#include "engine/platform/picture_library.h"

namespace engine {
namespace {
// The largest block the library may take on this thread; 0 for no cap.
thread_local size_t g_pictureCap = 0;
}  // namespace

PictureAllocationCap::PictureAllocationCap(size_t bytes) : previous_(g_pictureCap) { g_pictureCap = bytes; }
PictureAllocationCap::~PictureAllocationCap() { g_pictureCap = previous_; }

void* PictureAllocate(size_t bytes) { return g_pictureCap && bytes > g_pictureCap ? nullptr : std::malloc(bytes); }
void* PictureReallocate(void* block, size_t bytes) {
    return g_pictureCap && bytes > g_pictureCap ? nullptr : std::realloc(block, bytes);
}

}  // namespace engine
