#pragma once
// The picture library's headers, behind one warning shield: they are third-party C and do not
// build clean under our warning set. Include this, never <stb/stb_image.h> directly. The
// library's code itself is compiled once, in picture_library.cpp, with PNG and JPEG only.
#include <cstddef>

namespace engine {
// While one lives, the picture library takes no single block larger than `bytes` on this
// thread: a decode that would is refused as out of memory. Without one there is no cap.
class PictureAllocationCap {
public:
    explicit PictureAllocationCap(size_t bytes);
    ~PictureAllocationCap();
    PictureAllocationCap(const PictureAllocationCap&) = delete;
    PictureAllocationCap& operator=(const PictureAllocationCap&) = delete;

private:
    size_t previous_;
};
void* PictureAllocate(size_t bytes);
void* PictureReallocate(void* block, size_t bytes);
}  // namespace engine

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
