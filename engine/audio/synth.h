#pragma once
// A small synthesiser for sound clips made in code: tones with envelopes and pitch glides,
// bell partials, filtered noise, simple filters, and the finishing steps (normalising, making a
// loop seamless). Everything is deterministic: noise comes from a generator seeded by the caller.
//
//   synth::Signal s(0.5f);
//   s.Tone(0, 0.4f, 988, 0.6f, synth::Wave::Triangle, {0.002f, 0.25f, 0, 0.1f});
//   auto clip = s.ToClip("coin");
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw };

// Attack, decay to the sustain level, hold until the note's end, release after it (seconds).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
    // The level at `t` seconds into a note held for `length` seconds (0 once released).
    float At(float t, float length) const;
};

// Uniform noise in -1..1 from a small fixed generator, so every run makes the same clip.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    uint32_t state_;
};

class Signal {
public:
    static constexpr int kRate = 44100;
    explicit Signal(float seconds, int rate = kRate);
    // A clip's samples, mixed down to mono (empty for a clip without samples).
    static Signal FromClip(const AudioClip& clip);

    int rate() const { return rate_; }
    float seconds() const { return static_cast<float>(samples_.size()) / static_cast<float>(rate_); }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

    // Adds a note from `at` for `length` seconds (plus its release); the pitch glides from
    // `freq` to `freqEnd` (0: no glide); vibrato in cents at 5.5 Hz.
    void Tone(float at, float length, float freq, float gain, Wave wave, Envelope env, float freqEnd = 0,
              float vibratoCents = 0);
    // A struck bell or chime: inharmonic partials, each fading on its own.
    void Bell(float at, float freq, float gain, float decaySeconds);
    // A plucked or mallet note: a few harmonics with a fast exponential fade.
    void Pluck(float at, float freq, float gain, float decaySeconds, float brightness = 0.5f);
    // Noise through a band (lowHz..highHz; 0 leaves that side open) under an envelope.
    void NoiseBurst(float at, float length, float gain, Envelope env, float lowHz, float highHz, Noise& noise);

    // Mixes another signal in from `at` seconds.
    void Mix(const Signal& other, float at, float gain = 1);
    void LowPass(float hz);
    void HighPass(float hz);
    // Scales so the loudest sample is `peak` (a silent signal stays silent).
    void Normalize(float peak = 0.8f);
    // Cross-fades the last `seconds` into the start, so the clip loops without a click; the
    // signal gets shorter by that much.
    void MakeLoop(float seconds);
    // Adds the last `seconds` onto the start and drops them: for a loop whose events all lie
    // before that tail, which only holds what rings on. The signal gets shorter by that much.
    void WrapLoop(float seconds);
    // Short fades at both ends against clicks.
    void FadeEdges(float seconds = 0.004f);

    float Peak() const;
    std::shared_ptr<AudioClip> ToClip(std::string name) const;

private:
    int Index(float t) const { return static_cast<int>(t * static_cast<float>(rate_)); }
    int rate_;
    std::vector<float> samples_;
};

}  // namespace engine::synth
