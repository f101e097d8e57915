/*
 * Nests pauses by count, saving time scale and sound at the first Begin and restoring them at the
 * last End.
 */
#include "ads/mediation/full_screen_hold.h"

#include "engine/audio/audio_system.h"

void FullScreenHold::Begin(engine::World& world) {
    if (count_++ > 0) return;
    engine::AudioSystem& audio = engine::AudioSystem::Of(world);
    savedScale_ = world.timeScale();
    savedAudioPause_ = audio.paused();
    world.SetTimeScale(0);
    audio.SetPaused(true);
}

void FullScreenHold::End(engine::World& world) {
    // The zero test keeps count_ from going negative.
    if (count_ == 0 || --count_ > 0) return;
    world.SetTimeScale(savedScale_);
    engine::AudioSystem::Of(world).SetPaused(savedAudioPause_);
}
