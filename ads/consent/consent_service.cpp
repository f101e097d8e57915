/*
 * Keeps the consent status and answer in memory and mirrors both to a small text file when a path
 * is set. A run starts with SetFile, which loads the stored state; RequestConsentInfoUpdate then
 * settles the status, and the form calls park a callback that the matching Answer method later
 * runs. A parked callback is itself the sign that a form is open. Each change made by an update or
 * an answer is saved before the caller hears of it.
 */
#include "ads/consent/consent_service.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/main_thread_queue.h"

namespace {
// Indexed by the value of ConsentStatus in Save and cast back from the index in Load, so order and
// length must follow the enum.
const char* kStatusNames[] = {"Unknown", "NotRequired", "Required", "Obtained"};

void Later(engine::World& w, std::function<void()> fn) { engine::MainThreadQueue::Of(w).Post(std::move(fn)); }
}  // namespace

ConsentService& ConsentService::Of(engine::World& w) { return w.State<ConsentService>(); }

std::string ConsentService::DefaultFilePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) on assigning a literal.
    std::string path;
    if (xdg && *xdg) {
        path.append(xdg);
    } else if (const char* home = std::getenv("HOME")) {
        path.append(home).append("/.local/share");
    } else {
        // With neither variable set the path is relative: ./tray-tables-up/consent.txt.
        path.push_back('.');
    }
    path.append("/tray-tables-up/consent.txt");
    return path;
}

void ConsentService::SetFile(engine::World&, std::string path) {
    path_ = std::move(path);
    Load();
}

void ConsentService::Load() {
    if (path_.empty()) return;
    std::ifstream in(path_);
    if (!in) return;  // nothing stored yet
    std::string line;
    ConsentStatus status = ConsentStatus::Unknown;
    bool consent = false;
    bool good = true;
    while (std::getline(in, line)) {
        if (line.rfind("status=", 0) == 0) {
            const std::string v = line.substr(7);
            bool known = false;
            for (int i = 0; i < 4; ++i)
                if (v == kStatusNames[i]) status = static_cast<ConsentStatus>(i), known = true;
            good = good && known;
        } else if (line == "consent=1") {
            consent = true;
        } else if (line != "consent=0" && !line.empty()) {
            // One unknown line spoils the whole file. The values are gathered in locals, so the
            // members keep what they had.
            good = false;
        }
    }
    if (!good) {
        engine::Log::Error("Consent file " + path_ + " is not readable; consent will be asked again");
        return;
    }
    status_ = status;
    consent_ = consent;
}

void ConsentService::Save() const {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Written beside the target and renamed over it, so a failed write leaves the previous file
    // whole.
    const std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "status=" << kStatusNames[static_cast<int>(status_)] << "\nconsent=" << (consent_ ? 1 : 0) << "\n";
        out.flush();
        if (!out) {
            engine::Log::Error("Could not write the consent file " + tmp);
            return;
        }
    }
    std::filesystem::rename(tmp, path_, ec);
    if (ec) engine::Log::Error("Could not store the consent file " + path_ + ": " + ec.message());
}

void ConsentService::RequestConsentInfoUpdate(engine::World& w, const ConsentRequestParameters&, Done done) {
    // A failure changes neither status nor file, and repeats until updateFailure is cleared.
    if (updateFailure) {
        Later(w, [done, msg = *updateFailure] { done(ConsentError{msg}); });
        return;
    }
    // A stored answer stands; otherwise the region decides.
    if (status_ != ConsentStatus::Obtained)
        status_ = regionRequiresConsent ? ConsentStatus::Required : ConsentStatus::NotRequired;
    Save();
    Later(w, [done] { done(std::nullopt); });
}

void ConsentService::LoadAndShowConsentFormIfRequired(engine::World& w, Done dismissed) {
    if (status_ != ConsentStatus::Required) {
        Later(w, [dismissed] { dismissed(std::nullopt); });
        return;
    }
    consentDismissed_ = std::move(dismissed);
}

void ConsentService::ShowPrivacyOptionsForm(engine::World&, Done dismissed) { privacyDismissed_ = std::move(dismissed); }

void ConsentService::AnswerConsentForm(bool consent) {
    if (!consentDismissed_) return;
    consent_ = consent;
    status_ = ConsentStatus::Obtained;
    Save();
    // Moved out and cleared before the call, so a callback that opens the form again does not have
    // its new request wiped.
    auto done = std::move(consentDismissed_);
    consentDismissed_ = nullptr;
    done(std::nullopt);
}

void ConsentService::AnswerPrivacyOptions(bool consent) {
    if (!privacyDismissed_) return;
    consent_ = consent;
    // NotRequired stays as it is; just the answer changes.
    if (status_ == ConsentStatus::Required || status_ == ConsentStatus::Unknown) status_ = ConsentStatus::Obtained;
    Save();
    auto done = std::move(privacyDismissed_);
    privacyDismissed_ = nullptr;
    done(std::nullopt);
}

void ConsentService::Reset() {
    status_ = ConsentStatus::Unknown;
    consent_ = false;
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}
