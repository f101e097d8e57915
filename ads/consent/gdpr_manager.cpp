/*
 * Runs the consent flow around a stopped clock and then starts the ad manager. ShowGDPR freezes
 * time and asks the service for an update; the reply leads straight to CompleteFlow or by way of
 * the consent form. ShowPolicy is separate: it freezes and releases time itself and does not call
 * Init.
 */
#include "ads/consent/gdpr_manager.h"

#include "ads/consent/consent_service.h"
#include "ads/mediation/ads_manager.h"
#include "engine/core/log.h"

void GDPRManager::ShowGDPR() {
    world().SetTimeScale(0);
    ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    params.debugGeographyEnabled = false;
    engine::Ref<GDPRManager> self = this;
    ConsentService& consent = ConsentService::Of(world());
    consent.RequestConsentInfoUpdate(world(), params, [self, &consent](std::optional<ConsentError> error) {
        if (!self) return;
        if (error) {
            engine::Log::Error("Consent update error: " + error->message);
            // A failed update still completes the flow; otherwise the time scale would stay at 0.
            self->CompleteFlow();
            return;
        }
        if (consent.GetConsentStatus() == ConsentStatus::Required) {
            consent.LoadAndShowConsentFormIfRequired(self->world(), [self](std::optional<ConsentError> formError) {
                if (!self) return;
                if (formError) engine::Log::Error("Consent form error: " + formError->message);
                self->CompleteFlow();
            });
            return;
        }
        self->CompleteFlow();
    });
}

// Reached whether the player accepted, declined, needed no form or the request failed. Time is
// released before Init runs.
void GDPRManager::CompleteFlow() {
    world().SetTimeScale(1);
    if (AdsManager* ads = AdsManager::GetInstance()) ads->Init();
}

bool GDPRManager::CanRequestAds() const { return ConsentService::Of(world()).CanRequestAds(); }

void GDPRManager::ShowPolicy() {
    world().SetTimeScale(0);
    engine::Ref<GDPRManager> self = this;
    ConsentService::Of(world()).ShowPrivacyOptionsForm(world(), [self](std::optional<ConsentError> error) {
        if (!self) return;
        self->world().SetTimeScale(1);
        if (error) engine::Log::Error("Privacy options error: " + error->message);
    });
}

void GDPRManager::ResetConsentInformation() { ConsentService::Of(world()).Reset(); }
