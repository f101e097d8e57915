#include "game/others/pre_recorded_announcements.h"

#include "engine/core/checks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

void PreRecordedAnnouncements::Bind(engine::Binder<PreRecordedAnnouncements>& b) {
    b.Field("announcements", &PreRecordedAnnouncements::announcements);
    // By name an announcement is played by its number (the type's value).
    b.Method("PlayAnnouncement", static_cast<void (PreRecordedAnnouncements::*)(int)>(
                                     &PreRecordedAnnouncements::PlayAnnouncement));
    b.Method("StopAnnouncement", &PreRecordedAnnouncements::StopAnnouncement);
    b.Method("IsPlaying", &PreRecordedAnnouncements::IsPlaying);
}

void PreRecordedAnnouncements::Awake() {
    audioSource_ = GetComponent<engine::AudioSource>();
    engine::Require(audioSource_, *this, "No AudioSource: announcements cannot play.");
    engine::RequireNotEmpty(announcements, *this, engine::LogLevel::Warning,
                            "No announcements assigned to CabinAnnouncementManager.");
}

void PreRecordedAnnouncements::PlayAnnouncement(int index) {
    if (!engine::RequireIndex(index, announcements.size(), *this, engine::LogLevel::Warning,
                              "Invalid announcement index: " + std::to_string(index))) {
        return;
    }
    const std::shared_ptr<engine::AudioClip>& clip = announcements[static_cast<size_t>(index)];
    if (IsPlaying()) {
        engine::Log::Info("Announcement already playing. Ignored: " + (clip ? clip->name() : std::string()));
        return;
    }
    engine::AudioSource* source = audioSource_.get();
    if (!source) return;
    source->clip = clip;
    source->Play();
}

void PreRecordedAnnouncements::StopAnnouncement() {
    if (engine::AudioSource* source = audioSource_.get(); source && source->isPlaying()) source->Stop();
}

bool PreRecordedAnnouncements::IsPlaying() const {
    const engine::AudioSource* source = audioSource_.get();
    return source && source->isPlaying();
}
