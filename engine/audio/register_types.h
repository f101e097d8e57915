#pragma once
namespace engine {
// Registers "AudioSource" and "AudioListener" and the loader that reads clips by name.
void RegisterAudioTypes();
}  // namespace engine
