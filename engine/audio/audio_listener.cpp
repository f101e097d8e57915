/*
 * Puts each enabled listener on its own world's audio system and takes it off when disabled, while
 * the static volume and pause calls go to the audio system of the current world.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

namespace engine {

void AudioListener::Bind(Binder<AudioListener>&) {}
void AudioListener::OnEnable() { AudioSystem::Of(world()).AddListener(this); }
void AudioListener::OnDisable() { AudioSystem::Of(world()).RemoveListener(this); }

float AudioListener::volume() { return AudioSystem::Of(World::Current()).masterVolume(); }
void AudioListener::SetVolume(float v) { AudioSystem::Of(World::Current()).SetMasterVolume(v); }
bool AudioListener::pause() { return AudioSystem::Of(World::Current()).paused(); }
void AudioListener::SetPause(bool paused) { AudioSystem::Of(World::Current()).SetPaused(paused); }

}  // namespace engine
