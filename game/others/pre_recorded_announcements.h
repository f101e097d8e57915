#pragma once
// The recorded cabin announcements, played one at a time on the object's own audio source. A
// request while any announcement is playing is dropped (there is no queue).
//
// Lifecycle:
//   Awake   takes the audio source of its own object (an error naming the object when there is
//           none: nothing can play then) and warns when no clips are assigned.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class PreRecordedAnnouncements : public engine::Component {
public:
    // The value is the index of the announcement's clip.
    enum class AnnouncementType : int32_t { Boarding = 0, Safety = 1, TakeOff = 2, Landing = 3, Arrival = 4 };

    static void Bind(engine::Binder<PreRecordedAnnouncements>& b);

    // ---- fields (scene) ----
    std::vector<std::shared_ptr<engine::AudioClip>> announcements;  // one per type, in type order

    void Awake() override;

    // ---- operations ----
    void PlayAnnouncement(int index);
    void PlayAnnouncement(AnnouncementType type) { PlayAnnouncement(static_cast<int>(type)); }
    void StopAnnouncement();
    bool IsPlaying() const;

private:
    engine::Ref<engine::AudioSource> audioSource_;
};

TTU_ENUM_NAMES(PreRecordedAnnouncements::AnnouncementType, "Boarding", "Safety", "TakeOff", "Landing", "Arrival");
