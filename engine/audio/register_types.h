#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioClip;
// Registers "AudioSource" and "AudioListener" and the loader that reads clips by name.
void RegisterAudioTypes();
// The default clip loader: "<folder>/<name>.wav", or null when there is no such file.
std::shared_ptr<AudioClip> LoadClipFromFolder(const std::string& name);
}  // namespace engine
