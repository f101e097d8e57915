/*
 * Plays one announcement at a time: a chime from the scene's list, followed by spoken words when
 * the speech service has a voice. A number serves both as the index of the chime and as the
 * announcement's type. Update hands the current flight's texts to the speech service ahead of
 * time; PlayAnnouncement later builds the same text through AnnouncementText, so the two must stay
 * in step. Finished clips are kept in spoken_ and reused.
 */
#include "game/others/pre_recorded_announcements.h"

#include <cctype>

#include "engine/core/checks.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/speech.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "game/flight/flight_manager.h"

namespace {
constexpr float kPauseAfterChime = 0.35f;  // seconds between the chime and the voice
}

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
    // Awake carries on without a source; the methods below test for it again and then stay silent.
    engine::Require(audioSource_, *this, "No AudioSource: announcements cannot play.");
    engine::RequireNotEmpty(announcements, *this, engine::LogLevel::Warning,
                            "No announcements assigned to CabinAnnouncementManager.");
}

void PreRecordedAnnouncements::PlayAnnouncement(int index) {
    // Checked before the cast below, which would turn a negative number into a huge index.
    if (!engine::RequireIndex(index, announcements.size(), *this, engine::LogLevel::Warning,
                              "Invalid announcement index: " + std::to_string(index))) {
        return;
    }
    const std::shared_ptr<engine::AudioClip>& clip = announcements[static_cast<size_t>(index)];
    // A request during playback is dropped, not queued. To replace an announcement, call
    // StopAnnouncement first.
    if (IsPlaying()) {
        engine::Log::Info("Announcement already playing. Ignored: " + (clip ? clip->name() : std::string()));
        return;
    }
    engine::AudioSource* source = audioSource_.get();
    if (!source) return;
    // An empty slot in the list must not reach WithSpeech, which reads the chime's name and sound.
    source->clip = clip ? WithSpeech(index, clip) : clip;
    source->Play();
}

void PreRecordedAnnouncements::StopAnnouncement() {
    if (engine::AudioSource* source = audioSource_.get(); source && source->isPlaying()) source->Stop();
}

bool PreRecordedAnnouncements::IsPlaying() const {
    const engine::AudioSource* source = audioSource_.get();
    return source && source->isPlaying();
}

namespace {
const FlightData* CurrentFlight() {
    FlightManager* fm = FlightManager::Instance.get();
    // Null without a manager or a current flight. The callers use the pointer at once and keep
    // only text made from it.
    return fm && fm->GetCurrentFlight() ? &*fm->GetCurrentFlight() : nullptr;
}
}  // namespace

void PreRecordedAnnouncements::Update() {
    engine::SpeechService& speech = engine::AudioSystem::Of(world()).speech();
    // Leaves before preparedFor_ is set, so a voice that turns up later still gets the current
    // flight's texts.
    if (!speech.hasVoice()) return;
    const FlightData* flight = CurrentFlight();
    // Joins the three details the texts use, such as "XY12|Oslo|Rome". A change in one of them
    // prepares the texts anew; other frames stop at the comparison.
    std::string id = flight ? flight->flightNumber + "|" + flight->departureAirport + "|" + flight->destinationAirport : "";
    if (id == preparedFor_) return;
    preparedFor_ = id;
    // Both limits are needed: numbers past the list cannot be played, and Arrival is the last type
    // prepared.
    for (size_t i = 0; i < announcements.size() && i <= static_cast<size_t>(AnnouncementType::Arrival); ++i)
        speech.Prepare(AnnouncementText(static_cast<AnnouncementType>(i), flight));
}

std::shared_ptr<engine::AudioClip> PreRecordedAnnouncements::WithSpeech(int index,
                                                                        const std::shared_ptr<engine::AudioClip>& chime) {
    engine::SpeechService& speech = engine::AudioSystem::Of(world()).speech();
    if (!speech.hasVoice()) return chime;
    const FlightData* flight = CurrentFlight();
    std::string words = AnnouncementText(static_cast<AnnouncementType>(index), flight);
    // The words are part of the key, so a new flight does not get the old flight's clip. The
    // number is there because equal words may follow different chimes.
    std::string key = std::to_string(index) + ":" + words;
    if (auto it = spoken_.find(key); it != spoken_.end()) return it->second;
    std::shared_ptr<engine::AudioClip> voice = speech.Speak(words);
    // The bare chime is not stored, so the next request tries the voice again.
    if (!voice) return chime;
    if (!voice->data().empty()) {
        // Through the cabin's speakers: no deep bass, no sparkle.
        engine::synth::Signal pa = engine::synth::Signal::FromClip(*voice);
        pa.HighPass(300);
        pa.LowPass(3800);
        // Comes after the two filters because they change the peak level that this step sets.
        pa.Normalize(0.8f);
        voice = pa.ToClip(voice->name());
    }
    // The joined clip keeps the chime's name, so logs and callers see the announcement they asked for.
    auto joined = engine::JoinClips(chime->name(), *chime, kPauseAfterChime, *voice);
    spoken_[key] = joined;
    return joined;
}

// Splits the number into letters and digits, spaced so that the characters are read out singly.
// "Xy-204" becomes "X Y, 2 0 4": the dash is dropped and y is raised. Letters come first wherever
// they stood, so "4X2" gives "X, 4 2".
std::string PreRecordedAnnouncements::SpokenFlightNumber(const std::string& number) {
    std::string letters, digits;
    for (char c : number) {
        // The character tests below are undefined for negative values, which a plain char can
        // hold.
        auto u = static_cast<unsigned char>(c);
        std::string& part = std::isdigit(u) ? digits : letters;
        if (std::isalnum(u)) {
            if (!part.empty()) part += ' ';
            part += static_cast<char>(std::toupper(u));
        }
    }
    // With one kind missing, the other stands alone without a stray comma.
    if (letters.empty()) return digits;
    if (digits.empty()) return letters;
    return letters + ", " + digits;
}

std::string PreRecordedAnnouncements::AnnouncementText(AnnouncementType type, const FlightData* flight) {
    std::string number = flight ? "flight " + SpokenFlightNumber(flight->flightNumber) : "this flight";
    std::string from = flight && !flight->departureAirport.empty() ? flight->departureAirport : "";
    std::string to = flight && !flight->destinationAirport.empty() ? flight->destinationAirport : "";
    // Each part brings its own leading space, so either may be missing: Oslo with no destination
    // gives " from Oslo", and no flight gives nothing.
    std::string route = (from.empty() ? "" : " from " + from) + (to.empty() ? "" : " to " + to);
    switch (type) {
        case AnnouncementType::Boarding:
            return "Good day, ladies and gentlemen, and welcome aboard " + number + route +
                   ". Please find your seat, and stow your bags in the overhead bins.";
        case AnnouncementType::Safety:
            return "Ladies and gentlemen, please give your attention to the cabin crew for the safety "
                   "demonstration. Fasten your seat belt, and keep it fastened while seated.";
        case AnnouncementType::TakeOff:
            return "Cabin crew, please prepare for take off. " + std::string(to.empty() ? "" : "Next stop, " + to + ". ") +
                   "Tray tables up, and seat backs upright.";
        case AnnouncementType::Landing:
            return "Ladies and gentlemen, we are beginning our descent" + (to.empty() ? "" : " into " + to) +
                   ". Please return to your seats, and fasten your seat belts.";
        case AnnouncementType::Arrival:
            return "Welcome" + (to.empty() ? std::string() : " to " + to) + ". Thank you for flying with us on " + number +
                   ". We wish you a pleasant stay.";
    }
    // Reached by a number outside the cases above, which a longer announcement list allows.
    return {};
}
