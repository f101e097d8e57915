#pragma once
// The user-messaging consent service the package asks before any network starts. Simulated: the
// region setting says whether consent is required; the consent form and the privacy-options form
// are states the game draws and answers (AnswerConsentForm, AnswerPrivacyOptions). Asynchronous
// operations answer at the start of the next frame, on the main thread.
//
// The consent state is kept in its own small file (not in the game's store, which the game
// clears): "status=<Unknown|NotRequired|Required|Obtained>" and "consent=<0|1>" lines. No file
// path: kept in memory only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/world.h"

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentError {
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    bool debugGeographyEnabled = false;
};

class ConsentService {
public:
    using Done = std::function<void(std::optional<ConsentError>)>;

    static ConsentService& Of(engine::World& w);
    // $XDG_DATA_HOME/tray-tables-up/consent.txt (~/.local/share/... when unset).
    static std::string DefaultFilePath();

    // ---- settings (the simulated world around the service) ----
    bool regionRequiresConsent = false;
    std::optional<std::string> updateFailure;  // the next updates fail with this message (no network)
    void SetFile(engine::World& w, std::string path);  // loads what the file holds

    // ---- the operations the package uses ----
    void RequestConsentInfoUpdate(engine::World& w, const ConsentRequestParameters& params, Done done);
    ConsentStatus GetConsentStatus() const { return status_; }
    // Shows the consent form when the status is Required; `dismissed` runs once it is answered
    // (at once, next frame, when no form is needed).
    void LoadAndShowConsentFormIfRequired(engine::World& w, Done dismissed);
    void ShowPrivacyOptionsForm(engine::World& w, Done dismissed);
    bool CanRequestAds() const { return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained; }
    void Reset();

    // ---- what the game's forms read and answer ----
    bool consentFormShowing() const { return static_cast<bool>(consentDismissed_); }
    bool privacyFormShowing() const { return static_cast<bool>(privacyDismissed_); }
    bool consentGiven() const { return consent_; }
    void AnswerConsentForm(bool consent);
    void AnswerPrivacyOptions(bool consent);

private:
    void Save() const;
    void Load();
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool consent_ = false;
    std::string path_;
    Done consentDismissed_, privacyDismissed_;
};
