#include "engine/platform/picture_decoder.h"

#include <cstring>
#include <limits>

#include "engine/platform/picture_library.h"

namespace engine {

namespace {

// Walks a JPEG's segments as the decoder will meet them and checks its Huffman tables, which
// the library's decoder trusts: a table of more than 256 codes writes past the decoder's own
// arrays, and a scan that decodes with a table never defined reads uninitialised ones. Between
// segments, and through the coded data after a scan header, the walk skips to the next marker
// as the decoder does.
bool JpegTablesSound(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t at = 2;  // past the start of image
    bool inScan = false;
    bool defined[2][4] = {};  // [DC, AC][table]
    bool progressive = false;
    while (at < n) {
        // The next marker: 0xFF, fill bytes, then its code. In coded data a 0xFF before 0 is a
        // data byte and restart markers belong to the data.
        if (p[at] != 0xFF) {
            ++at;
            continue;
        }
        size_t m = at + 1;
        while (m < n && p[m] == 0xFF) ++m;
        if (m >= n) return true;
        const unsigned char code = p[m];
        at = m + 1;
        if (inScan && (code == 0x00 || (code >= 0xD0 && code <= 0xD7))) continue;
        inScan = false;
        if (code == 0xD9) return true;                            // end of image
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7) || code == 0x00) continue;  // no length
        if (at + 2 > n) return true;
        const size_t length = static_cast<size_t>(p[at]) << 8 | p[at + 1];
        if (length < 2) return false;
        const size_t end = at + length;
        if (code == 0xC4) {
            size_t t = at + 2;
            if (end > n) return false;
            while (t < end) {
                if (end - t < 17) return false;
                const int kind = p[t] >> 4, table = p[t] & 15;
                if (kind > 1 || table > 3) return false;
                defined[kind][table] = true;
                size_t codes = 0;
                for (size_t i = 1; i <= 16; ++i) codes += p[t + i];
                if (codes > 256 || end - t - 17 < codes) return false;
                t += 17 + codes;
            }
        }
        if (code == 0xC2) progressive = true;
        if (code == 0xC0 || code == 0xC1) progressive = false;
        if (code == 0xDA) {
            // Components, each with its DC and AC tables, then the first coefficient. A sequential
            // scan decodes every coefficient with both tables; a progressive one either the DC
            // coefficients (first coefficient 0) or AC ones.
            if (end > n || length < 3) return false;
            const size_t components = p[at + 2];
            if (length < 6 + 2 * components) return false;
            const bool first = p[at + 3 + 2 * components] == 0;
            const bool dc = !progressive || first, ac = !progressive || !first;
            for (size_t c = 0; c < components; ++c) {
                const int tables = p[at + 4 + 2 * c];
                if ((tables >> 4) > 3 || (tables & 15) > 3) return false;
                if ((dc && !defined[0][tables >> 4]) || (ac && !defined[1][tables & 15])) return false;
            }
            inScan = true;
        }
        at = end;
    }
    return true;
}

// The library's reason for a refusal. It may quote bytes of the file (an unknown chunk's
// name): anything but printable text is shown as '?', so the reason stays one plain line.
std::string FailureReason() {
    const char* why = stbi_failure_reason();
    std::string out = why ? why : "unknown fault";
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return out;
}

}  // namespace

PictureFormat SniffPicture(const std::string& bytes) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return PictureFormat::Png;
    // Start of image, then the first marker's lead byte.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return PictureFormat::Jpeg;
    return PictureFormat::None;
}

std::shared_ptr<Texture2D> DecodePicture(const std::string& bytes, const std::string& name, std::string& error,
                                         const PictureLimits& limits) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = bytes.empty() ? "empty picture" : "picture file too large";
        return nullptr;
    }
    if (SniffPicture(bytes) == PictureFormat::None) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (SniffPicture(bytes) == PictureFormat::Jpeg && !JpegTablesSound(bytes)) {
        error = "picture could not be decoded (a damaged JPEG table)";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &comp)) {
        error = "not a picture (" + FailureReason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
        static_cast<long long>(w) * h > limits.maxPixels) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is over the size limit";
        return nullptr;
    }
    // No block beyond what a picture within the limits needs: 16-bit RGBA pixels, a filter
    // byte a row, and room for the decoders' own tables.
    const PictureAllocationCap cap(static_cast<size_t>(limits.maxPixels) * 8 + static_cast<size_t>(limits.maxSide) * 64 +
                                   (size_t{1} << 20));
    stbi_set_flip_vertically_on_load_thread(1);  // rows from the bottom, as textures keep them
    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &dw, &dh, &comp, 4);
    if (!pixels) {
        error = "picture could not be decoded (" + FailureReason() + ")";
        return nullptr;
    }
    // The decoder reads the header again: a picture whose size changed between the two reads is
    // not what passed the check.
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        error = "picture could not be decoded (its size is inconsistent)";
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    auto texture = std::make_shared<Texture2D>(name, w, h);
    texture->SetPixelsRGBA(w, h, std::move(rgba));
    return texture;
}

}  // namespace engine
