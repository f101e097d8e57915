#pragma once
// The audio facility of a world: the backend, the master volume and pause, and the clock of
// every playing source. Its Update (after routines, before LateUpdate) advances each playing
// source by the frame's real dt; a source started during a frame is first advanced in the next
// one, so a clip of length L started in frame F ends in the frame whose real time reaches
// start + L.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/speech.h"
#include "engine/core/world.h"

namespace engine {

class AudioListener;
class AudioSource;

class AudioSystem : public WorldSystem {
public:
    static AudioSystem& Of(World& world);
    static AudioSystem* CurrentOrNull();  // the current world's, if that world has one

    int Order() const override { return 50; }
    void Update(World& world) override;
    // Sends the listener's pose to the backend (after LateUpdate, so the camera has moved).
    void Render(World& world) override;

    // Takes the backend; null puts a NullAudioBackend back.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // The voice that speaks texts (a null one unless the app sets one).
    void SetSpeech(std::shared_ptr<SpeechService> speech);
    SpeechService& speech() { return *speech_; }

    float masterVolume() const { return master_; }
    void SetMasterVolume(float v);
    bool paused() const { return paused_; }
    void SetPaused(bool p);

    // Sources playing now (own clip or one-shots).
    int PlayingCount() const;

    // The listener whose pose the backend gets: the one enabled last; null when none is.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);

private:
    friend class AudioSource;
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

    World* world_ = nullptr;
    std::unique_ptr<AudioBackend> backend_ = std::make_unique<NullAudioBackend>();
    std::shared_ptr<SpeechService> speech_ = std::make_shared<NullSpeechService>();
    std::vector<AudioSource*> sources_;  // those with something playing
    std::vector<AudioListener*> listeners_;  // enabled, in the order they were enabled
    float master_ = 1;
    bool paused_ = false;
};

}  // namespace engine
