#pragma once
// The recorded cabin announcements, played one at a time on the object's own audio source. A
// request while any announcement is playing is dropped (there is no queue).
//
// Each clip is the announcement's chime. Where the world has a voice (the desktop game), the
// chime is followed by the announcement spoken for the current flight, with its number and its
// airports; without a voice the chime plays alone. The words for the current flight are handed
// to the voice ahead (each frame the flight is checked), so it can speak them off the main thread.
//
// Lifecycle:
//   Awake   takes the audio source of its own object (an error naming the object when there is
//           none: nothing can play then) and warns when no clips are assigned.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

struct FlightData;

class PreRecordedAnnouncements : public engine::Component {
public:
    // The value is the index of the announcement's clip.
    enum class AnnouncementType : int32_t { Boarding = 0, Safety = 1, TakeOff = 2, Landing = 3, Arrival = 4 };

    static void Bind(engine::Binder<PreRecordedAnnouncements>& b);

    // ---- fields (scene) ----
    std::vector<std::shared_ptr<engine::AudioClip>> announcements;  // one per type, in type order

    void Awake() override;
    void Update() override;  // hands the voice the current flight's words when the flight changes

    // ---- operations ----
    void PlayAnnouncement(int index);
    void PlayAnnouncement(AnnouncementType type) { PlayAnnouncement(static_cast<int>(type)); }
    void StopAnnouncement();
    bool IsPlaying() const;

    // The words spoken after the chime; without a flight, the same words without its details.
    static std::string AnnouncementText(AnnouncementType type, const FlightData* flight);
    // A flight number as a crew member reads it out: "TT 214" -> "T T, 2 1 4".
    static std::string SpokenFlightNumber(const std::string& number);

private:
    // The chime, followed by the spoken words when the world has a voice.
    std::shared_ptr<engine::AudioClip> WithSpeech(int index, const std::shared_ptr<engine::AudioClip>& chime);

    engine::Ref<engine::AudioSource> audioSource_;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> spoken_;  // by index and words
    std::string preparedFor_ = "\n";  // the flight number whose words the voice has; none yet
};

TTU_ENUM_NAMES(PreRecordedAnnouncements::AnnouncementType, "Boarding", "Safety", "TakeOff", "Landing", "Arrival");
