/*
 * Keeps the lists of playing sources and enabled listeners of one world and drives them: Update
 * advances the sources, Render sends the chosen listener's pose to the backend. A source joins
 * when it starts a sound and leaves when it is stopped or when Update finds it has finished.
 * Master volume and pause are stored here too, so that a new backend can be given both.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

AudioSystem& AudioSystem::Of(World& world) {
    AudioSystem& s = world.System<AudioSystem>();
    s.world_ = &world;
    return s;
}

AudioSystem* AudioSystem::CurrentOrNull() {
    World* w = World::CurrentOrNull();
    return w ? w->FindSystem<AudioSystem>() : nullptr;
}

void AudioSystem::AddListener(AudioListener* l) {
    // Erasing first keeps one entry per listener and moves a repeated one to the end, where
    // listener() looks.
    std::erase(listeners_, l);
    listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::Render(World& world) {
    world_ = &world;
    if (AudioListener* l = listener()) backend_->SetListener(l->transform().position(), l->transform().rotation());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    backend_->SetMasterVolume(master_);
    if (paused_) backend_->PauseAll();
}

void AudioSystem::SetSpeech(std::shared_ptr<SpeechService> speech) {
    speech_ = speech ? std::move(speech) : std::make_shared<NullSpeechService>();
}

void AudioSystem::SetMasterVolume(float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    master_ = v;
    backend_->SetMasterVolume(v);
}

void AudioSystem::SetPaused(bool p) {
    if (p == paused_) return;
    paused_ = p;
    if (p)
        backend_->PauseAll();
    else
        backend_->ResumeAll();
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::Update(World& world) {
    world_ = &world;
    const double dt = world.time().unscaledDeltaTime;
    const long long frame = world.time().frameCount;
    // The loop runs over a copy, so changes to sources_ during Advance cannot upset it; the search
    // below skips sources removed meanwhile.
    std::vector<AudioSource*> now = sources_;
    for (AudioSource* s : now) {
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) continue;
        s->Advance(dt, frame, paused_);
    }
    std::erase_if(sources_, [](AudioSource* s) {
        if (s->isPlaying()) return false;
        // registered_ must mirror membership of the list, since Stop and the destructor rely on
        // it.
        s->registered_ = false;
        return true;
    });
}

int AudioSystem::PlayingCount() const {
    int n = 0;
    for (AudioSource* s : sources_)
        if (s->isPlaying()) ++n;
    return n;
}

}  // namespace engine
