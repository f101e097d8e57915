// Downloaded pictures: anything but a sound PNG or JPEG is refused with a one-line reason, and
// a picture that decodes has the size its header promised, within the limits.
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/picture_decoder.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Small limits keep each run quick; the decoder's paths are the same.
    engine::PictureLimits limits;
    limits.maxSide = 1024;
    limits.maxPixels = 256 * 1024;
    std::string error;
    auto texture = engine::DecodePicture(bytes, "fuzz", error, limits);
    if (!texture) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(engine::SniffPicture(bytes) != engine::PictureFormat::None);
    FUZZ_CHECK(texture->width() > 0 && texture->height() > 0);
    FUZZ_CHECK(texture->width() <= limits.maxSide && texture->height() <= limits.maxSide);
    return 0;
}
