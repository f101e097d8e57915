#include "engine/audio/register_types.h"

#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AudioListener>("AudioListener");
    // A clip named in a scene is read from the audio folder the first time it is asked for.
    AssetLibrary::SetDefaultLoader<AudioClip>(LoadClipFromFolder);
}

std::shared_ptr<AudioClip> LoadClipFromFolder(const std::string& name) {
    std::string path = AudioClip::Folder() + "/" + name + ".wav";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    return AudioClip::LoadWav(path, name);
}

}  // namespace engine
