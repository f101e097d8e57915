/*
 * Joins two clips by bringing both to mono at the first one's rate, then laying them end to end
 * with silence between.
 */
#include "engine/audio/speech.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Mono samples of a clip at a rate, linearly interpolated.
std::vector<int16_t> MonoAt(const AudioClip& clip, int rate) {
    const std::vector<int16_t>& d = clip.data();
    int ch = std::max(1, clip.channels());
    auto frames = static_cast<size_t>(clip.samples());
    auto sampleAt = [&](size_t f) {
        int sum = 0;
        for (int c = 0; c < ch; ++c) sum += d[f * static_cast<size_t>(ch) + static_cast<size_t>(c)];
        return static_cast<float>(sum) / static_cast<float>(ch);
    };
    if (frames == 0) return {};
    // Source frames per output sample: from 44100 to 22050 Hz the step is 2, so 100 frames become
    // 50. From 22050 to 44100 it is 0.5, and output 1 lies midway between frames 0 and 1.
    double step = static_cast<double>(clip.frequency()) / rate;
    auto out_frames = static_cast<size_t>(static_cast<double>(frames) / step);
    std::vector<int16_t> out(out_frames);
    for (size_t i = 0; i < out_frames; ++i) {
        double pos = static_cast<double>(i) * step;
        auto a = static_cast<size_t>(pos);
        // The last frame has no successor, so it is blended with itself.
        size_t b = std::min(a + 1, frames - 1);
        auto t = static_cast<float>(pos - static_cast<double>(a));
        out[i] = static_cast<int16_t>(std::lround(sampleAt(a) * (1 - t) + sampleAt(b) * t));
    }
    return out;
}
}  // namespace

std::shared_ptr<AudioClip> JoinClips(const std::string& name, const AudioClip& first, float gapSeconds,
                                     const AudioClip& second) {
    // A negative gap counts as none; it could not be turned into a sample count below.
    gapSeconds = std::max(0.0f, gapSeconds);
    if (first.data().empty() || second.data().empty())
        return std::make_shared<AudioClip>(name, first.length() + gapSeconds + second.length(), first.frequency(), 1);
    int rate = first.frequency();
    std::vector<int16_t> out = MonoAt(first, rate);
    // Appends the gap as zeros: 0.5 s at 22050 Hz adds 11025 samples.
    out.resize(out.size() + static_cast<size_t>(gapSeconds * static_cast<float>(rate)), 0);
    std::vector<int16_t> tail = MonoAt(second, rate);
    out.insert(out.end(), tail.begin(), tail.end());
    return AudioClip::FromSamples(name, std::move(out), rate, 1);
}

}  // namespace engine
