/*
 * Turns sound names into audio clips that are synthesised in code. Each recipe pairs a name with a
 * length and a function that mixes tones, bells and noise into a signal; small helpers such as
 * clicks and thumps are shared between recipes. Make looks the name up, renders the recipe,
 * filters it, treats its ends or joins its loop, and sets the level last. The loader tries the
 * recipes first and turns to the clip folder for names they lack. A single flag decides whether
 * loaded clips get samples or only a name, length and format.
 */
#include "game/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/register_types.h"
#include "engine/audio/synth.h"
#include "engine/core/asset.h"

using engine::synth::Envelope;
using engine::synth::Noise;
using engine::synth::Signal;
using engine::synth::Wave;

namespace SoundBank {

namespace {

// A MIDI note number to hertz (69 = A4 = 440 Hz).
float Hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// ---- chimes ----

// The cabin's two-tone chime: a high bell, then a lower one.
void CabinChime(Signal& s, float high, float low) {
    // Notes 81 and 77, for example, ring at 880 Hz and about 698 Hz.
    s.Bell(0.0f, Hz(high), 0.6f, 0.55f);
    s.Bell(0.55f, Hz(low), 0.6f, 0.7f);
    // Runs after both bells are mixed in, because it filters whatever the signal holds by then.
    s.LowPass(6000);
}

// ---- doors and furniture ----

void Thump(Signal& s, float at, float gain, float pitchHz, Noise& n) {
    // The pitch drops from 1.6 times pitchHz to pitchHz, so a 90 Hz thump starts at 144 Hz. The
    // falling tone gives the weight and the low noise below gives the contact.
    s.Tone(at, 0.02f, pitchHz * 1.6f, gain, Wave::Sine, {0.001f, 0.12f, 0, 0.04f}, pitchHz);
    s.NoiseBurst(at, 0.015f, gain * 0.7f, {0.001f, 0.06f, 0, 0.03f}, 40, 500, n);
}

// A very short noise burst in a band around centreHz, with a faint bell an octave below the
// centre. For 2600 Hz the band is 1560 to 4160 Hz and the bell sits at 1300 Hz. The caller's noise
// source is advanced, so repeated clicks in one sound draw on different noise.
void Click(Signal& s, float at, float gain, float centreHz, Noise& n) {
    s.NoiseBurst(at, 0.004f, gain, {0.0005f, 0.012f, 0, 0.005f}, centreHz * 0.6f, centreHz * 1.6f, n);
    s.Bell(at, centreHz * 0.5f, gain * 0.15f, 0.03f);
}

// A hinge: a slow rising saw through a low-pass, with a wobble.
void Creak(Signal& s, float at, float length, float from, float to, float gain) {
    // The hinge is built in a signal of its own so that the two filters leave alone what the
    // caller has already mixed into s. The extra 0.1 s leaves room for the 0.08 s release.
    Signal c(length + 0.1f, s.rate());
    c.Tone(0, length, from, gain, Wave::Saw, {0.06f, 0.1f, 0.8f, 0.08f}, to, 35);
    c.LowPass(1800);
    c.HighPass(180);
    s.Mix(c, at);
}

// The envelope scales with the length, so a longer slide also swells more slowly: 0.4 s gives a
// 0.12 s rise, then a 0.16 s fall to the held level.
void Slide(Signal& s, float at, float length, float gain, Noise& n) {
    s.NoiseBurst(at, length, gain, {length * 0.3f, length * 0.4f, 0.6f, 0.06f}, 500, 2500, n);
}

// ---- steps and body ----

void Footstep(Signal& s, float lowHz, float highHz, uint32_t seed) {
    Noise n(seed);
    // The second burst comes 45 ms later, softer and in a higher band: 60 to 700 Hz here becomes
    // 90 to 1400 Hz there.
    s.NoiseBurst(0.0f, 0.025f, 0.9f, {0.004f, 0.07f, 0, 0.05f}, lowHz, highHz, n);
    s.NoiseBurst(0.045f, 0.02f, 0.35f, {0.004f, 0.05f, 0, 0.04f}, lowHz * 1.5f, highHz * 2, n);  // the heel rolls off
}

// Scatters short bright noise grains at random times. Starts stay within the first nine tenths of
// the usable length, which itself stops 0.05 s before the signal's end, so late grains have room
// to fade.
void PaperCrease(Signal& s, uint32_t seed, int grains) {
    Noise n(seed);
    float length = s.seconds() - 0.05f;
    for (int i = 0; i < grains; ++i) {
        float at = n.Range(0.0f, length * 0.9f);
        // The half sine makes the crackle swell and die away: in a 0.55 s signal the length is 0.5
        // s, so grains near 0.25 s are loudest and those near the start almost silent.
        float g = n.Range(0.2f, 0.8f) * std::sin(3.14159f * at / length);
        s.NoiseBurst(at, n.Range(0.003f, 0.02f), g, {0.001f, 0.01f, 0.3f, 0.01f}, 1800, 9000, n);
    }
}

// ---- little tunes ----

void Arpeggio(Signal& s, std::initializer_list<float> notes, float step, float gain, float decay) {
    // Notes start one step apart and overlap as they ring. Four notes at 0.07 s begin at 0, 0.07,
    // 0.14 and 0.21 s, so the recipe's length must cover the last start plus its decay.
    float at = 0;
    for (float note : notes) {
        s.Pluck(at, Hz(note), gain, decay, 0.35f);
        // A quiet tone an octave up brightens the attack of each pluck.
        s.Tone(at, 0.02f, Hz(note + 12), gain * 0.15f, Wave::Sine, {0.001f, 0.05f, 0.0f, decay});
        at += step;
    }
}

// ---- loops ----

void CabinHum(Signal& s, float) {
    // The layers run for the whole signal, tail included, with flat envelopes. The cross-fade
    // needs that extra sound, and a fade in or out here would be heard as a dip at the join.
    Noise n(101);
    // Engines far away: brown-ish rumble, a steady drone and its gentle beat.
    s.NoiseBurst(0, s.seconds(), 1.0f, {0, 0, 1, 0}, 0, 160, n);
    s.NoiseBurst(0, s.seconds(), 0.12f, {0, 0, 1, 0}, 300, 900, n);  // the air system's hiss
    // This tone and the next differ by 0.6 Hz, so together they swell about once every 1.7 s.
    s.Tone(0, s.seconds(), 87.0f, 0.05f, Wave::Sine, {0, 0, 1, 0});
    s.Tone(0, s.seconds(), 87.6f, 0.04f, Wave::Triangle, {0, 0, 1, 0});
    s.LowPass(900);
}

// The work loops and the music place their events within the loop's length; what rings on past
// the end comes round again at the start.
void Scrubbing(Signal& s, float length) {
    Noise n(202);
    // The 0.01 s margin keeps a rounding error in the time or the length from adding a stroke
    // right at the end, which would double the first one when the loop repeats. A length of 2 s
    // gives eight strokes.
    for (float at = 0; at < length - 0.01f; at += 0.25f)
        s.NoiseBurst(at, 0.12f, 0.8f, {0.03f, 0.05f, 0.7f, 0.06f}, 1200, 5000, n);
}

void Ratchet(Signal& s, float length) {
    Noise n(303);
    float at = 0;
    // Every fourth click is louder. The recipe's 1.98 s holds exactly 18 clicks of 0.11 s, which
    // keeps the spacing even across the join.
    for (int i = 0; at < length - 0.01f; ++i, at += 0.11f) Click(s, at, i % 4 == 0 ? 0.9f : 0.55f, 2600, n);
    for (float t = 0.4f; t < length; t += 0.9f) s.Bell(t, 1480, 0.12f, 0.15f);  // a spanner's ring
}

// A blow is a thump, a short ring and a click struck together. At 0.4 s apart, a 2 s loop holds
// five, the last at 1.6 s.
void Hammering(Signal& s, float length) {
    Noise n(404);
    for (float at = 0.0f; at < length - 0.01f; at += 0.4f) {
        Thump(s, at, 0.9f, 140, n);
        s.Bell(at, 660, 0.18f, 0.09f);
        Click(s, at, 0.4f, 3000, n);
    }
}

// A gentle loop in F major: pads, a round bass and a plucked pentatonic tune, 100 beats a minute.
void Music(Signal& s, float) {
    // Eight bars of four beats at 0.6 s make 19.2 s, the length in the recipe table; a change to
    // the tempo or the bar count must be made there too.
    const float beat = 0.6f;
    // F, D minor, B flat, C: twice over, the tune answered the second time.
    const float roots[4] = {53, 50, 46, 48};
    const float chords[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    for (int bar = 0; bar < 8; ++bar) {
        int c = bar % 4;
        float at = static_cast<float>(bar) * 4 * beat;
        for (float note : chords[c])
            s.Tone(at, 4 * beat, Hz(note), 0.07f, Wave::Triangle, {0.35f, 0.5f, 0.8f, 0.6f}, 0, 6);
        // The bass plays the root an octave down, then the fifth above it on the third beat: notes
        // 41 and 48 in the first bar.
        s.Tone(at, 1.6f * beat, Hz(roots[c] - 12), 0.28f, Wave::Sine, {0.01f, 0.3f, 0.6f, 0.15f});
        s.Tone(at + 2 * beat, 1.6f * beat, Hz(roots[c] - 12 + 7), 0.2f, Wave::Sine, {0.01f, 0.3f, 0.6f, 0.15f});
    }
    // Eighth-note steps; -1 rests.
    const int tune[64] = {
        72, -1, 74, 72, 69, -1, 67, -1,   65, -1, 67, 69, 72, -1, -1, -1,
        74, -1, 72, 69, 65, -1, 69, -1,   70, -1, 69, 67, 65, -1, -1, -1,
        77, -1, 76, 74, 72, -1, 69, -1,   74, -1, 72, 69, 67, -1, 65, -1,
        70, -1, 74, 72, 69, -1, 67, 69,   67, -1, 64, -1, 65, -1, -1, -1};
    for (int i = 0; i < 64; ++i) {
        int bar = i / 8;
        // Eight steps fill a bar, each half a beat. Step 10 is in bar 1, at 2.4 s plus two steps
        // of 0.3 s, so note 67 sounds at 3.0 s.
        float at = static_cast<float>(bar * 4) * beat + static_cast<float>(i % 8) * beat * 0.5f;
        if (tune[i] > 0) s.Pluck(at, Hz(static_cast<float>(tune[i])), 0.22f, 0.35f, 0.4f);
    }
    Noise n(505);
    for (int b = 0; b < 32; ++b)  // a soft shaker on the off-beats
        s.NoiseBurst(static_cast<float>(b) * beat + beat * 0.5f, 0.01f, 0.05f, {0.002f, 0.03f, 0, 0.02f}, 5000, 12000, n);
    s.LowPass(7000);
}

// How the end of a clip is treated, and so what the sound made past its length is used for.
enum class Loop {
    None,
    CrossFade,  // a steady sound: the extra made past the end is cross-faded into the start
    Wrap,       // events within the length: what rings on past the end is added to the start
};

// One row of the table. Sounds that play once have no tail and keep the default loop value.
struct Recipe {
    const char* name;
    float seconds;       // the finished clip's length
    float loopTail;      // loops: how much is made past the end
    std::function<void(Signal&, float)> make;  // the signal, and the finished length
    Loop loop = Loop::None;
};

// Built on first use and never changed afterwards, so pointers into it stay valid. Names must be
// unique, since a lookup stops at the first match.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        // Announcements open with the cabin chime; the spoken part follows when there is a voice.
        {"announcement_boarding", 2.2f, 0, [](Signal& s, float) { CabinChime(s, 81, 77); }},
        {"announcement_safety", 2.2f, 0, [](Signal& s, float) { CabinChime(s, 81, 77); }},
        {"announcement_takeoff", 2.2f, 0, [](Signal& s, float) { CabinChime(s, 84, 79); }},
        {"announcement_landing", 2.2f, 0, [](Signal& s, float) { CabinChime(s, 79, 76); }},
        {"announcement_arrival", 2.6f, 0,
         [](Signal& s, float) {
             s.Bell(0.0f, Hz(76), 0.5f, 0.5f);
             s.Bell(0.45f, Hz(79), 0.5f, 0.5f);
             s.Bell(0.9f, Hz(84), 0.55f, 0.8f);
             s.LowPass(6000);
         }},
        {"chime", 1.6f, 0, [](Signal& s, float) { s.Bell(0, Hz(81), 0.7f, 0.55f); }},
        {"door_open", 0.9f, 0,
         [](Signal& s, float) {
             Noise n(11);
             Click(s, 0.0f, 0.7f, 1800, n);
             Creak(s, 0.05f, 0.6f, 140, 190, 0.5f);
             Slide(s, 0.1f, 0.5f, 0.15f, n);
         }},
        {"door_close", 0.6f, 0,
         [](Signal& s, float) {
             Noise n(12);
             Thump(s, 0.02f, 1.0f, 90, n);
             Click(s, 0.06f, 0.6f, 2200, n);
         }},
        {"door_rattle", 0.55f, 0,
         [](Signal& s, float) {
             Noise n(13);
             // The gaps of 90, 80 and 100 ms are uneven, so the rattle does not sound mechanical.
             for (float at : {0.0f, 0.09f, 0.17f, 0.27f}) {
                 Click(s, at, 0.8f, 1500, n);
                 Thump(s, at, 0.35f, 120, n);
             }
         }},
        {"door_unlock", 0.45f, 0,
         [](Signal& s, float) {
             Noise n(14);
             Click(s, 0.0f, 0.6f, 2500, n);
             Click(s, 0.12f, 0.9f, 1900, n);
             s.Tone(0.13f, 0.05f, Hz(88), 0.1f, Wave::Sine, {0.001f, 0.08f, 0, 0.1f}, Hz(84));  // the spring
         }},
        {"drawer_open", 0.55f, 0,
         [](Signal& s, float) {
             Noise n(15);
             Slide(s, 0.0f, 0.4f, 0.6f, n);
             Thump(s, 0.42f, 0.5f, 160, n);
         }},
        {"cabinet_open", 0.7f, 0,
         [](Signal& s, float) {
             Noise n(16);
             Click(s, 0.0f, 0.8f, 2100, n);
             Creak(s, 0.04f, 0.45f, 260, 380, 0.35f);
         }},
        {"footstep_1", 0.22f, 0, [](Signal& s, float) { Footstep(s, 60, 700, 21); }},
        {"footstep_2", 0.22f, 0, [](Signal& s, float) { Footstep(s, 70, 800, 22); }},
        {"footstep_3", 0.22f, 0, [](Signal& s, float) { Footstep(s, 55, 650, 23); }},
        {"footstep_4", 0.22f, 0, [](Signal& s, float) { Footstep(s, 65, 750, 24); }},
        {"jump", 0.4f, 0,
         [](Signal& s, float) {
             Noise n(31);
             s.NoiseBurst(0, 0.18f, 0.5f, {0.05f, 0.1f, 0.5f, 0.1f}, 400, 2500, n);
             s.Tone(0, 0.08f, 200, 0.25f, Wave::Triangle, {0.01f, 0.05f, 0.4f, 0.06f}, 320);
         }},
        {"breathing", 2.6f, 0,
         [](Signal& s, float) {
             Noise n(32);
             s.NoiseBurst(0.05f, 0.8f, 0.5f, {0.4f, 0.3f, 0.7f, 0.2f}, 300, 1400, n);   // in
             // Breathing out starts faster and sits in a lower band than breathing in. It ends at
             // 2.55 s with its release, just inside the 2.6 s clip.
             s.NoiseBurst(1.3f, 0.9f, 0.4f, {0.1f, 0.5f, 0.5f, 0.35f}, 200, 1000, n);   // out
         }},
        {"item_grab", 0.2f, 0,
         [](Signal& s, float) {
             Noise n(41);
             s.NoiseBurst(0, 0.02f, 0.4f, {0.002f, 0.03f, 0, 0.02f}, 1500, 6000, n);
             s.Tone(0.01f, 0.04f, 520, 0.5f, Wave::Sine, {0.002f, 0.05f, 0, 0.05f}, 820);
         }},
        {"item_close", 0.25f, 0,
         [](Signal& s, float) {
             Noise n(42);
             Thump(s, 0, 0.7f, 180, n);
             Click(s, 0.01f, 0.4f, 2000, n);
         }},
        {"paper_crease_1", 0.55f, 0, [](Signal& s, float) { PaperCrease(s, 51, 40); }},
        {"paper_crease_2", 0.5f, 0, [](Signal& s, float) { PaperCrease(s, 52, 34); }},
        {"note_reading", 0.8f, 0, [](Signal& s, float) { PaperCrease(s, 53, 30); }},
        {"coin", 0.5f, 0,
         [](Signal& s, float) {
             s.Tone(0.0f, 0.06f, Hz(83), 0.4f, Wave::Square, {0.002f, 0.05f, 0.5f, 0.03f});
             s.Tone(0.07f, 0.2f, Hz(88), 0.4f, Wave::Square, {0.002f, 0.1f, 0.4f, 0.18f});
             s.Bell(0.07f, Hz(88), 0.3f, 0.2f);
             s.LowPass(5000);
         }},
        {"experience", 0.75f, 0, [](Signal& s, float) { Arpeggio(s, {84, 88, 91, 96}, 0.07f, 0.45f, 0.25f); }},
        {"objective_assigned", 0.7f, 0, [](Signal& s, float) { Arpeggio(s, {72, 79}, 0.12f, 0.6f, 0.3f); }},
        {"objective_completed", 1.0f, 0, [](Signal& s, float) { Arpeggio(s, {72, 76, 79, 84}, 0.09f, 0.55f, 0.35f); }},
        {"level_complete", 2.4f, 0,
         [](Signal& s, float) {
             // The fourth note starts at 0.36 s, so the chord at 0.5 s lands about where a fifth
             // would.
             Arpeggio(s, {67, 72, 76, 79}, 0.12f, 0.5f, 0.3f);
             for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
                 s.Tone(0.5f, 1.2f, Hz(note), 0.12f, Wave::Triangle, {0.02f, 0.3f, 0.7f, 0.6f}, 0, 8);
             s.Bell(0.5f, Hz(96), 0.2f, 0.6f);
         }},
        {"button_click", 0.09f, 0,
         [](Signal& s, float) {
             Noise n(61);
             Click(s, 0, 0.6f, 3200, n);
             s.Tone(0, 0.01f, 1200, 0.3f, Wave::Sine, {0.001f, 0.02f, 0, 0.02f});
         }},
        {"glass_pour", 1.3f, 0,
         [](Signal& s, float) {
             Noise n(62);
             s.NoiseBurst(0, 1.0f, 0.35f, {0.1f, 0.2f, 0.8f, 0.2f}, 600, 3000, n);
             for (int i = 0; i < 22; ++i) {  // bubbles rise as the glass fills
                 float at = n.Range(0.05f, 1.05f);
                 // Later bubbles start higher: at 0.5 s the range is 700 to 1000 Hz, and each one
                 // then glides up by half.
                 float f = n.Range(500, 800) + at * 400;
                 s.Tone(at, 0.02f, f, 0.18f, Wave::Sine, {0.002f, 0.02f, 0, 0.02f}, f * 1.5f);
             }
         }},
        {"timer_tick", 0.1f, 0,
         [](Signal& s, float) {
             Noise n(63);
             Click(s, 0, 0.5f, 4000, n);
         }},
        {"cabin_hum", 8.0f, 1.0f, CabinHum, Loop::CrossFade},
        {"work_cleaning", 2.0f, 0.3f, Scrubbing, Loop::Wrap},
        {"work_repairing", 1.98f, 0.4f, Ratchet, Loop::Wrap},
        {"work_building", 2.0f, 0.5f, Hammering, Loop::Wrap},
        {"music", 19.2f, 1.5f, Music, Loop::Wrap},
    };
    return recipes;
}

const Recipe* FindRecipe(const std::string& name) {
    for (const Recipe& r : Recipes())
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Recipe& r : Recipes()) v.emplace_back(r.name);
        return v;
    }();
    return names;
}

// Gives the length without rendering anything, and 0 for an unknown name. It counts whole samples,
// so the result can differ from the recipe's seconds by a tiny rounding.
float Length(const std::string& name) {
    const Recipe* r = FindRecipe(name);
    if (!r) return 0;
    // The same sample count Make ends with.
    auto made = static_cast<size_t>((r->seconds + r->loopTail) * static_cast<float>(Signal::kRate));
    // The tail is taken off again because joining the loop uses it up; the cap keeps at least half
    // of what was made.
    auto tail = std::min(made / 2, static_cast<size_t>(r->loopTail * static_cast<float>(Signal::kRate)));
    return static_cast<float>(static_cast<double>(made - tail) / Signal::kRate);
}

bool IsLoop(const std::string& name) {
    const Recipe* r = FindRecipe(name);
    return r && r->loop != Loop::None;
}

// Renders afresh on each call and returns null only for an unknown name. Without samples the clip
// still carries its name, length, rate and single channel, so code that reads its length works the
// same.
std::shared_ptr<engine::AudioClip> Make(const std::string& name, bool withSamples) {
    const Recipe* r = FindRecipe(name);
    if (!r) return nullptr;
    if (!withSamples) return std::make_shared<engine::AudioClip>(name, Length(name), Signal::kRate, 1);
    Signal s(r->seconds + r->loopTail);
    // The signal is longer than the length passed here by the loop tail, which lets events placed
    // within the length ring on past it.
    r->make(s, Length(name));
    s.HighPass(25);  // no offset to thump the speaker
    switch (r->loop) {
        case Loop::None: s.FadeEdges(); break;
        case Loop::CrossFade: s.MakeLoop(r->loopTail); break;
        case Loop::Wrap: s.WrapLoop(r->loopTail); break;
    }
    // The level is set after the loop is joined, because adding the tail to the start can raise
    // the peak. Loops are held lower than sounds that play once.
    s.Normalize(r->loop != Loop::None ? 0.6f : 0.85f);
    return s.ToClip(name);
}

namespace {
bool g_withSamples = false;  // set once by the desktop game before its first scene
}

// Affects only clips loaded later: the loader reads the flag each time it runs, and clips already
// made stay as they are.
void UseSamples(bool withSamples) { g_withSamples = withSamples; }
bool usesSamples() { return g_withSamples; }

void InstallLoader() {
    engine::AssetLibrary::SetDefaultLoader<engine::AudioClip>([](const std::string& name) -> std::shared_ptr<engine::AudioClip> {
        // A recipe wins over a file of the same name in the folder. A clip made without samples is
        // not null, so it does not fall through to the folder either.
        if (auto clip = Make(name, g_withSamples)) return clip;
        return engine::LoadClipFromFolder(name);
    });
}

}  // namespace SoundBank
