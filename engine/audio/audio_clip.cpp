/*
 * Builds sound clips from a bare length, from samples in memory or from a WAVE file, and holds the
 * folder path for sound files. The two sample-based routes first construct a clip, then overwrite
 * its frame count, so that count is exact and not derived from a rounded length. Samples end up as
 * interleaved 16-bit values whatever the file's own format was. A file that cannot be used is
 * logged with the reason and gives null.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// The static inside the function is built on first use, so the folder is ready even for a caller
// that runs during static initialization.
std::string& FolderSlot() {
    static std::string folder = DefaultAssetFolder("audio");
    return folder;
}

// Assembles little-endian bytes. The top byte is made unsigned before its shift, since 0x80 or
// more shifted by 24 does not fit a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::shared_ptr<AudioClip> Fail(const std::string& path, const std::string& why) {
    Log::Error("Sound file " + path + " could not be read: " + why + ".");
    return nullptr;
}
}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : Asset(std::move(name)), length_(lengthSeconds < 0 ? 0 : lengthSeconds), frequency_(frequency),
      channels_(channels) {
    // Multiplied in double and truncated: 0.5 s at 44100 gives 22050 frames.
    frames_ = static_cast<int64_t>(static_cast<double>(length_) * frequency_);
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>(name, lengthSeconds);
    // Known by name in the current world's library (made before any world: only returned).
    if (World* w = World::CurrentOrNull()) AssetLibrary::Of(*w).Add(clip);
    return clip;
}

void AudioClip::SetFolder(std::string folder) { FolderSlot() = std::move(folder); }
const std::string& AudioClip::Folder() { return FolderSlot(); }

// Walks the chunks in file order, keeping the format block and skipping unknown chunks, and
// returns at the first data chunk. `left` counts the unread bytes and must shrink with every read
// or skip, because all size checks rely on it.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, const std::string& name, bool headerOnly) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Fail(path, "it cannot be opened");
    // Chunk sizes come from the file: none is believed beyond the bytes the file really has.
    const std::streamoff fileSize = in.tellg();
    // The stream was opened at its end so that tellg gives the file size; reading has to start
    // again from the front.
    in.seekg(0);
    if (fileSize < 0 || !in) return Fail(path, "it cannot be read");
    std::streamoff left = fileSize;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return Fail(path, "it is too short");
    left -= 12;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Fail(path, "it is not a WAVE file");

    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    while (true) {
        unsigned char hdr[8];
        if (left < 8 || !in.read(reinterpret_cast<char*>(hdr), 8)) return Fail(path, "it has no sample data");
        left -= 8;
        const uint32_t size = U32(hdr + 4);
        // A size of 5 takes up 6 bytes. The sum is made in the wider type, so a size of 0xFFFFFFFF
        // does not wrap round to 0.
        const std::streamoff padded = static_cast<std::streamoff>(size) + (size & 1);  // chunks are padded to even sizes
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 15, so 16 bytes are the minimum.
            if (size < 16) return Fail(path, "its format block is too short");
            // Checked before the buffer is allocated, so a false size cannot ask for more memory
            // than the file has bytes.
            if (size > left) return Fail(path, "its format block is cut off");
            std::vector<unsigned char> fmt(size);
            if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) return Fail(path, "its format block is cut off");
            format = U16(&fmt[0]);
            channels = U16(&fmt[2]);
            rate = U32(&fmt[4]);
            bits = U16(&fmt[14]);
            if (format == 0xFFFE && size >= 26) format = U16(&fmt[24]);  // extensible: the sub-format
            haveFmt = true;
            left -= size;
            if ((size & 1) && left > 0) {
                in.ignore(1);
                left -= 1;
            }
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            if (!haveFmt) return Fail(path, "its sample data comes before its format");
            // The rate must also fit an int, because the clip stores its frequency as one.
            if ((format != 1 && format != 3) || channels <= 0 || rate == 0 ||
                rate > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32) || (format == 3 && bits != 32))
                return Fail(path, "its sample format is not supported");
            const int bytes = bits / 8;
            // A cut-off file plays the samples it has.
            const int64_t available = std::min<int64_t>(size, left);
            // Counts whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
            // frames.
            const int64_t frames = available / (static_cast<int64_t>(bytes) * channels);
            auto clip = std::make_shared<AudioClip>(name, static_cast<float>(static_cast<double>(frames) / rate),
                                                    static_cast<int>(rate), channels);
            // Replaces the constructor's count, which went through a float length and can be off
            // for long clips.
            clip->frames_ = frames;
            if (headerOnly) return clip;
            std::vector<unsigned char> raw(static_cast<size_t>(frames * bytes * channels));
            in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
            // Counts single samples over all channels, not frames.
            const size_t got = static_cast<size_t>(in.gcount()) / bytes;
            clip->data_.resize(got);
            for (size_t i = 0; i < got; ++i) {
                const unsigned char* p = &raw[i * bytes];
                int16_t v = 0;
                if (format == 3) {
                    float f;
                    std::memcpy(&f, p, 4);
                    // NaN becomes silence and the rest is clamped, since converting a float
                    // outside the int16_t range is undefined.
                    f = std::isnan(f) ? 0 : f < -1 ? -1 : f > 1 ? 1 : f;
                    v = static_cast<int16_t>(f * 32767.0f);
                } else if (bits == 8) {
                    // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and
                    // 255 becomes 32512.
                    v = static_cast<int16_t>((p[0] - 128) << 8);
                } else {
                    // Little-endian keeps the high bytes last, so this skips one byte of a 24-bit
                    // sample and two of a 32-bit one.
                    v = static_cast<int16_t>(U16(p + bytes - 2));  // the top 16 bits
                }
                clip->data_[i] = v;
            }
            // The read gave less than the measured size promised, so frame count and length are
            // worked out again from what arrived.
            if (got < static_cast<size_t>(frames * channels)) {
                clip->frames_ = static_cast<int64_t>(got / channels);
                clip->length_ = static_cast<float>(static_cast<double>(clip->frames_) / rate);
            }
            return clip;
        } else {
            // Tested before the seek, because seeking a file stream beyond its end need not fail.
            if (padded > left) return Fail(path, "it has no sample data");
            in.seekg(padded, std::ios::cur);
            left -= padded;
            if (!in) return Fail(path, "it has no sample data");
        }
    }
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                                   int channels) {
    // Both values are used as divisors below, so zero or negative ones are replaced first.
    if (frequency <= 0) frequency = 44100;
    if (channels <= 0) channels = 1;
    auto clip = std::make_shared<AudioClip>(std::move(name), 0.0f, frequency, channels);
    clip->frames_ = static_cast<int64_t>(samples.size() / static_cast<size_t>(channels));
    clip->length_ = static_cast<float>(static_cast<double>(clip->frames_) / frequency);
    // Drops a trailing partial frame: 5 stereo samples make 2 frames, and 4 samples are kept.
    samples.resize(static_cast<size_t>(clip->frames_) * static_cast<size_t>(channels));
    clip->data_ = std::move(samples);
    return clip;
}

}  // namespace engine
