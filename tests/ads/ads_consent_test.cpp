/*
 * Drives the consent flow from the first request to the start of the ad networks, and checks what
 * is kept on disk between runs. The flow tests share one world: the manager freezes game time, the
 * consent service settles or waits for an answer, and the callback then starts the networks and
 * releases time. The file test builds a new world per run, so only the saved file links them. The
 * last two tests let the start-up hook make the packaged template over a few frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/config/ads_loader.h"
#include "ads/consent/consent_form_view.h"
#include "ads/consent/consent_service.h"
#include "ads/consent/gdpr_manager.h"
#include "ads/register_types.h"
#include "engine/platform/bootstrap.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/ads/ads_world.h"

namespace {

using adstest::AdsWorld;
using engine::LogLevel;

class ConsentFlow : public AdsWorld {
protected:
    // Leaves the flow just begun: no frame has run since ShowGDPR, so a test can still see time
    // frozen. Service settings such as regionRequiresConsent or updateFailure must be set before
    // this call.
    void Start() {
        MakePackage();
        gdpr = loader->gameObject().AddComponent<GDPRManager>();
        gdpr->ShowGDPR();
    }
    ConsentService& consent() { return ConsentService::Of(w); }
    // MakePackage switches off the orchestrator's own start routine, so a count of 1 here comes
    // from the consent path and not from the component starting by itself.
    int inits() const { return ads->initCount; }
    GDPRManager* gdpr = nullptr;
};

TEST_F(ConsentFlow, OutsideAConsentRegionTheNetworksStartAtOnce) {
    Start();
    // ShowGDPR freezes time in the call itself, while the answer arrives with the next frame,
    // hence 0 before the step and 1 after it.
    EXPECT_EQ(w.timeScale(), 0);
    w.Step();
    EXPECT_EQ(w.timeScale(), 1);
    EXPECT_EQ(inits(), 1);
    EXPECT_FALSE(consent().consentFormShowing());
    EXPECT_TRUE(gdpr->CanRequestAds());
}

TEST_F(ConsentFlow, GameTimeStandsStillUntilTheFormIsAnswered) {
    consent().regionRequiresConsent = true;
    Start();
    const double before = w.time().time;
    w.StepFrames(120);
    EXPECT_TRUE(consent().consentFormShowing());
    EXPECT_EQ(w.time().time, before);  // two real seconds, no game time
    EXPECT_EQ(inits(), 0);
    EXPECT_FALSE(gdpr->CanRequestAds());
    // Answering runs the whole callback inside the call: the scale and the start count are checked
    // with no frame in between.
    consent().AnswerConsentForm(false);
    EXPECT_EQ(w.timeScale(), 1);
    EXPECT_EQ(inits(), 1);  // the networks start whatever the answer
    EXPECT_TRUE(gdpr->CanRequestAds());
    w.Step();
    EXPECT_GT(w.time().time, before);
}

TEST_F(ConsentFlow, TheFormIsOnScreenWhileOpenAndItsButtonsAnswerIt) {
    consent().regionRequiresConsent = true;
    MakePackage();
    // The view knows the form only through the consent service. It is added before the flow begins
    // and needs frames to open or close its panel, so the panel checks come after a step, while
    // the service's answer can be read right after Press.
    auto* view = loader->gameObject().AddComponent<ConsentFormView>();
    gdpr = loader->gameObject().AddComponent<GDPRManager>();
    gdpr->ShowGDPR();
    w.StepFrames(2);
    ASSERT_TRUE(view->panel()->activeInHierarchy());
    EXPECT_FALSE(view->message()->text.empty());
    EXPECT_TRUE(view->acceptButton()->Press());
    EXPECT_TRUE(consent().consentGiven());
    EXPECT_EQ(inits(), 1);
    w.Step();
    EXPECT_FALSE(view->panel()->activeInHierarchy());

    // The same panel serves the privacy options, so a player who accepted can still decline here,
    // which turns consentGiven back to false.
    gdpr->ShowPolicy();
    w.Step();
    ASSERT_TRUE(view->panel()->activeInHierarchy());
    EXPECT_TRUE(view->declineButton()->Press());
    EXPECT_FALSE(consent().consentGiven());
    EXPECT_EQ(w.timeScale(), 1);
}

TEST_F(ConsentFlow, AFailedUpdateIsLoggedAndTheNetworksStillStart) {
    // The failure must not leave the game frozen: time returns to 1 and the networks start once,
    // as on the normal path.
    consent().updateFailure = "no network";
    Start();
    w.Step();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Consent update error: no network"));
    EXPECT_EQ(inits(), 1);
    EXPECT_EQ(w.timeScale(), 1);
}

TEST_F(ConsentFlow, PrivacyOptionsHoldGameTimeWhileOpen) {
    Start();
    w.Step();
    gdpr->ShowPolicy();
    EXPECT_TRUE(consent().privacyFormShowing());
    EXPECT_EQ(w.timeScale(), 0);
    consent().AnswerPrivacyOptions(true);
    EXPECT_EQ(w.timeScale(), 1);
    EXPECT_TRUE(consent().consentGiven());
}

TEST(ConsentFile, TheAnswerIsKeptAcrossRunsUntilReset) {
    const auto path = std::filesystem::temp_directory_path() / "ttu_consent_test" / "consent.txt";
    // A file left by an aborted run would count as an earlier answer, so the folder goes first.
    std::filesystem::remove_all(path.parent_path());
    {
        // First run: the info update comes before the form, and accepting writes the answer to the
        // file.
        engine::World w;
        auto& c = ConsentService::Of(w);
        c.SetFile(w, path.string());
        c.regionRequiresConsent = true;
        c.RequestConsentInfoUpdate(w, {}, [](auto) {});
        c.LoadAndShowConsentFormIfRequired(w, [](auto) {});
        c.AnswerConsentForm(true);
    }
    {
        // Second run: the region still requires consent, so the stored answer alone explains why
        // ads are allowed and why the dismissal callback runs without anyone answering.
        engine::World w;
        auto& c = ConsentService::Of(w);
        c.SetFile(w, path.string());
        c.regionRequiresConsent = true;
        bool dismissed = false;
        c.RequestConsentInfoUpdate(w, {}, [](auto) {});
        c.LoadAndShowConsentFormIfRequired(w, [&](auto) { dismissed = true; });
        w.Step();
        EXPECT_TRUE(dismissed);  // answered before: no form this time
        EXPECT_TRUE(c.consentGiven());
        EXPECT_TRUE(c.CanRequestAds());
        // Reset drops the answer in memory as well as the file, so ads are refused at once in a
        // region that requires consent.
        c.Reset();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(c.CanRequestAds());
    }
    {
        engine::LogCapture log;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // SetFile reads it. An unknown status word counts as no answer and is logged.
        std::ofstream(path) << "status=Maybe\n";
        engine::World w;
        auto& c = ConsentService::Of(w);
        c.SetFile(w, path.string());
        EXPECT_EQ(c.GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_TRUE(log.ContainsSubstring("is not readable"));
    }
    std::filesystem::remove_all(path.parent_path());
}

// The shipped package, installed by the bootstrap before the first scene.
class Bootstrap : public AdsWorld {
protected:
    // Component types must be registered and the content root set before the hook runs, because
    // the template is looked up by path and built from registered types.
    Bootstrap() {
        RegisterAdsTypes();
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }
};

TEST_F(Bootstrap, TheTemplateIsMadeAFrameInAndTheLoaderObjectGoes) {
    engine::Bootstrap::RunBeforeFirstScene(w);
    EXPECT_NE(w.Find("AdsLoader"), nullptr);
    EXPECT_EQ(w.Find("QuilloAds"), nullptr);
    // The loader object needs a few frames to make the package and then remove itself, so both
    // names are checked again only after them.
    w.StepFrames(3);
    engine::GameObject* pkg = w.Find("QuilloAds");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(w.Find("AdsLoader"), nullptr);
    auto* l = pkg->GetComponent<AdsConfigLoader>();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->adsConfigAndroid, nullptr);
    EXPECT_EQ(l->adsConfigAndroid->BannerID, "test-admob-banner");  // the packaged text file
    EXPECT_EQ(l->adsConfigAndroid->PackageName, "com.quillo.traytablesup");
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // The same pointer found after the unload shows that the package itself survived a scene
    // change and was not made anew.
    w.UnloadSceneObjects();
    EXPECT_EQ(w.Find("QuilloAds"), pkg);
}

TEST_F(Bootstrap, AMissingTemplateIsLoggedAndThePackageIsAbsent) {
    // Replaces the root set by the constructor with a folder that holds no template.
    engine::SceneManager::Of(w).SetContentRoot(TTU_BINARY_DIR "/no-content-here");
    AdsLoader::OnRuntimeInitialized(w);
    w.StepFrames(3);
    EXPECT_EQ(w.Find("QuilloAds"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("The QuilloAds template failed to load from the packaged resources"));
}

}  // namespace
