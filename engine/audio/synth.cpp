/*
 * Builds sounds by adding notes, partials and noise into one mono float buffer whose length is set
 * at construction; whatever reaches past its end is cut off. The generators add to what is there,
 * while the filters, Normalize and the loop and fade steps rework the whole buffer, so they
 * normally come after them. Sums may exceed 1 along the way. ToClip clips them at -1..1, so a
 * Normalize just before it avoids distortion.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Osc(Wave w, float phase) {  // phase in cycles, 0..1
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        // Starts at its top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
        case Wave::Triangle: return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Wave::Square: return phase < 0.5f ? 0.7f : -0.7f;  // squares sound louder than they measure
        case Wave::Saw: return 2.0f * phase - 1.0f;
    }
    return 0;
}

// One-pole filter coefficient for a cut-off frequency.
float Coefficient(float hz, int rate) { return 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(rate)); }
}  // namespace

// The release fades from the level the note had reached at its end, so a note shorter than attack
// plus decay does not jump. With the default values, 0.055 s is halfway through the decay and
// gives 0.85.
float Envelope::At(float t, float length) const {
    if (t < 0) return 0;
    auto held = [&](float u) {
        if (u < attack) return attack > 0 ? u / attack : 1.0f;
        u -= attack;
        if (u < decay) return 1.0f + (sustain - 1.0f) * (u / decay);
        return sustain;
    };
    if (t <= length) return held(t);
    float r = t - length;
    if (release <= 0 || r >= release) return 0;
    return held(length) * (1.0f - r / release);
}

// The state must not be 0, which would stay 0 for good; the constructor sees to that. Dividing by
// 2^31 and taking 1 away maps the 32-bit range to -1..1.
float Noise::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

// A rate of 0 or less falls back to kRate, and negative seconds give an empty signal.
Signal::Signal(float seconds, int rate) : rate_(rate > 0 ? rate : kRate) {
    samples_.assign(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate_)), 0.0f);
}

Signal Signal::FromClip(const AudioClip& clip) {
    Signal s(0, clip.frequency());
    const int ch = std::max(1, clip.channels());
    const std::vector<int16_t>& d = clip.data();
    s.samples_.resize(d.size() / static_cast<size_t>(ch));
    for (size_t i = 0; i < s.samples_.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < ch; ++c) sum += d[i * static_cast<size_t>(ch) + static_cast<size_t>(c)];
        // Averages the channels and scales to -1..1 in one division: a stereo frame of 16384 and 0
        // becomes 0.25.
        s.samples_[i] = sum / (32768.0f * static_cast<float>(ch));
    }
    return s;
}

void Signal::Tone(float at, float length, float freq, float gain, Wave wave, Envelope env, float freqEnd,
                  float vibratoCents) {
    int begin = std::max(0, Index(at));
    int end = std::min(static_cast<int>(samples_.size()), Index(at + length + env.release) + 1);
    float total = length + env.release;
    // The glide is exponential: one fixed ratio a sample until the note is over.
    double f = freq;
    // The glide spans the release as well, so freqEnd is reached when the sound has died away, not
    // at `length`. From 880 to 440 Hz it passes about 622 Hz halfway.
    double glide = freqEnd > 0 && total > 0 ? std::pow(static_cast<double>(freqEnd) / freq, 1.0 / (total * rate_)) : 1.0;
    // Vibrato from a rotating phasor; small depths, so 2^(cents/1200 * v) ~ 1 + v * cents * ln2 / 1200.
    const double depth = vibratoCents * std::numbers::ln2 / 1200.0;
    const double vw = 2.0 * std::numbers::pi * 5.5 / rate_;
    const double vc = std::cos(vw), vs = std::sin(vw);
    // The phasor's imaginary part is a sine starting at 0, so the vibrato sets out from the note's
    // true pitch.
    double vre = 1, vim = 0;
    double phase = 0;
    for (int i = begin; i < end; ++i) {
        float t = static_cast<float>(i - begin) / static_cast<float>(rate_);
        double now = depth != 0 ? f * (1.0 + depth * vim) : f;
        // Summing the phase step by step keeps the wave unbroken while the pitch changes;
        // computing it as time x frequency would make it jump. The whole cycles are dropped
        // because Osc expects 0..1.
        phase += now / rate_;
        phase -= std::floor(phase);
        samples_[static_cast<size_t>(i)] += gain * env.At(t, length) * Osc(wave, static_cast<float>(phase));
        f *= glide;
        if (depth != 0) {
            // Both new parts need the old pair, so the real one waits in nre until vim is done.
            double nre = vre * vc - vim * vs;
            vim = vre * vs + vim * vc;
            vre = nre;
        }
    }
}

namespace {
// Adds a decaying sine from sample `begin`: a rotating phasor and a per-sample decay factor, so a
// partial costs a few multiplications a sample. Stops once it has faded below hearing.
void AddPartial(std::vector<float>& out, int rate, int begin, float freq, float gain, float tau, float attackSeconds) {
    // A partial that would begin before the buffer is left out whole, and a tau of 0 or less has
    // no usable decay.
    if (begin < 0 || tau <= 0) return;
    const double w = 2.0 * std::numbers::pi * freq / rate;
    const double c = std::cos(w), s = std::sin(w);
    const double decay = std::exp(-1.0 / (static_cast<double>(tau) * rate));
    // tau is the time to fall to 1/e, and e^-6.9 is about 0.001, so a tau of 1 s sounds for 6.9 s.
    const int length = static_cast<int>(tau * 6.9f * static_cast<float>(rate));  // down to -60 dB
    const int end = std::min(static_cast<int>(out.size()), begin + length);
    const int attack = std::max(1, static_cast<int>(attackSeconds * static_cast<float>(rate)));
    double re = 1, im = 0, level = gain;
    for (int i = begin; i < end; ++i) {
        int k = i - begin;
        double a = k < attack ? static_cast<double>(k) / attack : 1.0;
        out[static_cast<size_t>(i)] += static_cast<float>(level * a * im);
        double nre = re * c - im * s;
        im = re * s + im * c;
        re = nre;
        level *= decay;
        if ((k & 1023) == 1023) {  // keep the phasor on the unit circle
            // Rounding slowly alters the phasor's length and with it the loudness. Correcting it
            // every 1024 samples keeps the square root out of nearly all steps.
            double m = std::sqrt(re * re + im * im);
            re /= m;
            im /= m;
        }
    }
}
}  // namespace

void Signal::Bell(float at, float freq, float gain, float decaySeconds) {
    // Ratios of a small struck bar; the higher partials die first.
    static constexpr float kRatio[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    static constexpr float kLevel[] = {1.0f, 0.45f, 0.25f, 0.12f, 0.06f};
    for (int p = 0; p < 5; ++p) {
        float f = freq * kRatio[p];
        // Partials near or above half the sample rate would fold back as false pitches. At 44100
        // Hz the limit is 19845 Hz, so a 4000 Hz bell loses only its top partial at 21600 Hz.
        if (f > 0.45f * static_cast<float>(rate_)) continue;
        AddPartial(samples_, rate_, Index(at), f, gain * kLevel[p], decaySeconds / (1.0f + 0.8f * static_cast<float>(p)), 0.002f);
    }
}

void Signal::Pluck(float at, float freq, float gain, float decaySeconds, float brightness) {
    for (int h = 1; h <= 4; ++h) {
        float f = freq * static_cast<float>(h);
        if (f > 0.45f * static_cast<float>(rate_)) break;
        // With brightness 0.5 the four levels are 1, 0.25, 0.083 and 0.031; with 0 only the
        // fundamental is left.
        float level = std::pow(brightness, static_cast<float>(h - 1)) / static_cast<float>(h);
        AddPartial(samples_, rate_, Index(at), f, gain * level, decaySeconds / static_cast<float>(h), 0.003f);
    }
}

// Draws one number per sample written from the caller's generator, so bursts sharing a generator
// depend on the order of the calls.
void Signal::NoiseBurst(float at, float length, float gain, Envelope env, float lowHz, float highHz, Noise& noise) {
    int begin = std::max(0, Index(at));
    int end = std::min(static_cast<int>(samples_.size()), Index(at + length + env.release) + 1);
    float hp = lowHz > 0 ? Coefficient(lowHz, rate_) : 0;
    // A coefficient of 1 makes the low-pass follow its input exactly, which leaves the upper side
    // open.
    float lp = highHz > 0 ? Coefficient(highHz, rate_) : 1;
    float low = 0, band = 0;
    for (int i = begin; i < end; ++i) {
        float t = static_cast<float>(i - begin) / static_cast<float>(rate_);
        float x = noise.Next();
        band += lp * (x - band);          // low-pass: keep below highHz
        low += hp * (band - low);         // what lies below lowHz, taken away
        float y = lowHz > 0 ? band - low : band;
        samples_[static_cast<size_t>(i)] += gain * env.At(t, length) * y;
    }
}

// Samples are added one for one without resampling, so both signals need the same rate. With a
// negative `at` the start of the other signal is skipped.
void Signal::Mix(const Signal& other, float at, float gain) {
    int begin = Index(at);
    for (size_t j = 0; j < other.samples_.size(); ++j) {
        long i = begin + static_cast<long>(j);
        if (i < 0) continue;
        if (i >= static_cast<long>(samples_.size())) break;
        samples_[static_cast<size_t>(i)] += gain * other.samples_[j];
    }
}

void Signal::LowPass(float hz) {
    // The coefficient is the share of the remaining gap closed per sample: about 0.133 for 1000 Hz
    // at 44100 Hz. A higher cut-off lets y follow faster.
    float a = Coefficient(hz, rate_), y = 0;
    for (float& s : samples_) s = y += a * (s - y);
}

void Signal::HighPass(float hz) {
    float a = Coefficient(hz, rate_), low = 0;
    for (float& s : samples_) {
        low += a * (s - low);
        // Subtracting the slow part leaves the fast one, so a constant offset fades to nothing.
        s -= low;
    }
}

float Signal::Peak() const {
    float p = 0;
    for (float s : samples_) p = std::max(p, std::abs(s));
    return p;
}

void Signal::Normalize(float peak) {
    float p = Peak();
    // A practically silent signal is left alone, since dividing by its peak would blow up rounding
    // noise or divide by zero.
    if (p <= 1e-9f) return;
    float g = peak / p;
    for (float& s : samples_) s *= g;
}

void Signal::MakeLoop(float seconds) {
    // At most half the signal is used, so that head and tail do not overlap.
    size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * static_cast<float>(rate_)));
    if (n == 0) return;
    size_t tail = samples_.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // Equal-power cross-fade of the tail into the head.
        float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        float in = std::sin(x * std::numbers::pi_v<float> * 0.5f), out = std::cos(x * std::numbers::pi_v<float> * 0.5f);
        // The new start begins almost as the old tail did, so it follows on from the last sample
        // kept. The squares of the two gains add up to 1, which holds the loudness steady when
        // head and tail are unrelated.
        samples_[i] = samples_[i] * in + samples_[tail + i] * out;
    }
    samples_.resize(tail);
}

void Signal::WrapLoop(float seconds) {
    size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * static_cast<float>(rate_)));
    size_t tail = samples_.size() - n;
    // Added at full level without a fade, so ringing notes carry on over the loop point as they
    // were.
    for (size_t i = 0; i < n; ++i) samples_[i] += samples_[tail + i];
    samples_.resize(tail);
}

void Signal::FadeEdges(float seconds) {
    size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * static_cast<float>(rate_)));
    for (size_t i = 0; i < n; ++i) {
        // The gain starts at 0, so the first and last samples become exactly 0.
        float g = static_cast<float>(i) / static_cast<float>(n);
        samples_[i] *= g;
        samples_[samples_.size() - 1 - i] *= g;
    }
}

std::shared_ptr<AudioClip> Signal::ToClip(std::string name) const {
    std::vector<int16_t> pcm(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        // The finite check must come first, because clamp would let a NaN through to lround, which
        // has no valid result for it.
        float s = std::isfinite(samples_[i]) ? std::clamp(samples_[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return AudioClip::FromSamples(std::move(name), std::move(pcm), rate_, 1);
}

}  // namespace engine::synth
