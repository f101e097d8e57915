/*
 * Raises the game's dialogs and handles the answers. PopupView's start-up routines and per-frame
 * checks fill a request record, which creates a bridge component and sends the texts through
 * AndroidNative to the dialog plugin. The pressed button comes back as text to that bridge, which
 * removes its object, acts on the index and raises a static event. The two sides also share flags:
 * the bridges write PopupView::internet and CanUpdate, and PopupView::Update reads them to decide
 * whether a dialog is due.
 */
#include "ads/popups/popup_view.h"

#include <charconv>

#include "ads/adapters/ad_adapters.h"
#include "ads/consent/version_checker.h"
#include "ads/crosspromo/store_link.h"
#include "ads/popups/native_dialog_plugin.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/reachability.h"
#include "engine/store/store.h"

namespace {

const char* kRateTitle = "Help Make Our Game More Fun!";
const char* kRateMessage =
    "Can you give our game a rating? We want to know what you think. Your feedback helps us make it even more fun "
    "for you. Thanks for your help!";
const char* kUpdateTitle = "New Update Available";
const char* kUpdateMessage =
    "Update to the latest version, you'll enjoy new features, bug fixes, and overall enhanced performance.";
const char* kOfflineTitle = "Oops! No Internet Connection Found!";
const char* kOfflineMessage = "Please make sure you're connected to a network to play the game";

// Makes a new object for each call, so a bridge serves one dialog and is destroyed by its own
// callback. The object name is the address for the answer, so it has to be the one the dialog
// facility sends to.
template <class T>
T* MakeBridge(const char* objectName) {
    engine::World& world = engine::World::Current();
    return world.CreateGameObject(objectName)->AddComponent<T>();
}

std::string ThisAppsStorePage() {
    return StorePageUrl(engine::Platform::Of(engine::World::Current()).app.identifier);
}

}  // namespace

// The world's copy is written first and whether or not an adapter exists, then mirrored into the
// adapter when there is one.
void AppOpenLatch::Set(engine::World& world, bool value) {
    world.State<AppOpenLatch>().canShowAppOpen = value;
    if (GoogleAdsManager* admob = GoogleAdsManager::GetInstance()) admob->CanShowAppOpen = value;
}

// ---- the facility's calls ----

void AndroidNative::CallStatic(const std::string& method, const std::vector<std::string>& args) {
    // A call made with no world ends in the warning below, just as a refused plugin call does.
    // Success returns from the else branch, so the log line is reached with a reason in error.
    engine::World* world = engine::World::CurrentOrNull();
    std::string error;
    if (!world) error = "no world";
    else if (NativeDialogPlugin::Of(*world).Call(*world, method, args, error)) return;
    engine::Log::Warning("Native dialog call " + method + " failed: " + error);
}
void AndroidNative::showDialog(const std::string& t, const std::string& m, const std::string& yes, const std::string& no) {
    CallStatic("ShowDialogPopup", {t, m, yes, no});
}
void AndroidNative::showMessage(const std::string& t, const std::string& m, const std::string& ok) {
    CallStatic("ShowMessagePopup", {t, m, ok});
}
void AndroidNative::showRateUsPopUP(const std::string& t, const std::string& m, const std::string& rate,
                                    const std::string& declined) {
    CallStatic("ShowRatePopup", {t, m, rate, declined});
}
void AndroidNative::showUpdatePopUP(const std::string& t, const std::string& m, const std::string& yes,
                                    const std::string& no) {
    CallStatic("ShowUpdatePopup", {t, m, yes, no});
}
void AndroidNative::RedirectToWebPage(const std::string& url) { CallStatic("OpenWebPage", {url}); }
void AndroidNative::RedirectToAppStoreRatingPage(const std::string& url) { CallStatic("OpenAppRatingPage", {url}); }

int ParseButtonIndex(const std::string& text) {
    int value = -1;
    // from_chars skips no leading spaces and stops at the first character that does not fit, so
    // the end check is needed: "1" gives 1, while "1x" stops at the x and gives -1. Empty text and
    // numbers too large for an int come back as an error and give -1 too.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

// ---- bridges ----

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no, const std::string& url) {
    // The bridge is made and filled before the dialog is asked for, so a receiver with its url is
    // in place whenever the answer arrives.
    auto* d = MakeBridge<AndroidDialog>(kObjectName);
    d->title = title, d->message = message, d->yes = yes, d->no = no, d->urlString = url;
    AndroidNative::showDialog(title, message, yes, no);
    return d;
}

void AndroidDialog::OnDialogPopUpCallBack(std::string buttonIndex) {
    const int index = ParseButtonIndex(buttonIndex);
    // Members are still read after this, so the removal must be the deferred kind;
    // DestroyImmediate would take the component away under its own running callback.
    world().Destroy(&gameObject());
    // The index follows the order of the button texts: 0 is yes, 1 is no. Any other value, such as
    // the -1 of an unreadable answer, removes the bridge and raises no event.
    if (index == 0) {
        AndroidNative::RedirectToWebPage(urlString);
        onDialogPopupComplete.Invoke(MessageState::YES);
    } else if (index == 1) {
        onDialogPopupComplete.Invoke(MessageState::NO);
    }
}

UpdateAndroidDialog* UpdateAndroidDialog::Create(const std::string& title, const std::string& message,
                                                 const std::string& yes, const std::string& no, const std::string& url) {
    // Uses AndroidDialog's object name because it goes through the same showDialog call. The
    // answer is delivered by name, and this class binds a callback of the same name with its own
    // handling.
    auto* d = MakeBridge<UpdateAndroidDialog>(AndroidDialog::kObjectName);
    d->title = title, d->message = message, d->yes = yes, d->no = no, d->urlString = url;
    AndroidNative::showDialog(title, message, yes, no);
    return d;
}

void UpdateAndroidDialog::OnDialogPopUpCallBack(std::string buttonIndex) {
    const int index = ParseButtonIndex(buttonIndex);
    world().Destroy(&gameObject());
    // May be null, so the flags are changed behind a check while the redirect, the quit and the
    // event go ahead without a view.
    PopupView* view = PopupView::GetInstance();
    if (index == 1) {
        VersionChecker* checker = VersionChecker::GetInstance();
        // Without a checker the update counts as optional. On the forced path the app-open latch
        // is left closed, since the game is quitting.
        if (checker && checker->ForceUpdate) {
            engine::Log::Info("A forced update was declined; quitting");
            world().Quit();
        } else {
            // Undoes what PopupView::Update did when it raised the prompt, so app-open ads may
            // show again.
            AppOpenLatch::Set(world(), true);
            if (view) view->CanUpdate = false;
        }
        onDialogPopupComplete.Invoke(MessageState::NO);
    } else if (index == 0) {
        AndroidNative::RedirectToWebPage(urlString);
        // PopupView::Update takes this as a new request and raises another dialog on its next
        // pass. The latch is not reopened here, so app-open ads stay held off.
        if (view) view->CanUpdate = true;  // the prompt stays until the game is updated
        onDialogPopupComplete.Invoke(MessageState::YES);
    }
}

AndroidMessage* AndroidMessage::Create(const std::string& title, const std::string& message, const std::string& ok) {
    auto* d = MakeBridge<AndroidMessage>(kObjectName);
    d->title = title, d->message = message, d->ok = ok;
    AndroidNative::showMessage(title, message, ok);
    return d;
}

void AndroidMessage::OnMessagePopUpCallBack(std::string) {
    world().Destroy(&gameObject());
    // Re-arms the offline warning. The event below reaches PopupView in the same call and starts a
    // new measurement, so the next Update does not warn again from the old reading.
    PopupView::internet = true;
    onMessagePopupComplete.Invoke(MessageState::OK);
}

AndroidRateUsPopUp* AndroidRateUsPopUp::Create(const std::string& title, const std::string& message,
                                               const std::string& rate, const std::string& declined,
                                               const std::string& appLink) {
    auto* d = MakeBridge<AndroidRateUsPopUp>(kObjectName);
    d->title = title, d->message = message, d->rate = rate, d->declined = declined, d->appLink = appLink;
    AndroidNative::showRateUsPopUP(title, message, rate, declined);
    return d;
}

void AndroidRateUsPopUp::OnRatePopUpCallBack(std::string buttonIndex) {
    const int index = ParseButtonIndex(buttonIndex);
    world().Destroy(&gameObject());
    if (index == 0) {
        AndroidNative::RedirectToAppStoreRatingPage(appLink);
        onRateUSPopupComplete.Invoke(MessageState::RATED);
    } else if (index == 1) {
        onRateUSPopupComplete.Invoke(MessageState::DECLINED);
    }
}

// ---- PopupView ----

void PopupView::Awake() {
    // The first live view keeps the role; a later one returns here and leaves the shared internet
    // flag alone.
    if (Instance) return;
    Instance = this;
    internet = true;  // a new run starts online
}

void PopupView::OnEnable() {
    // The event lists are static and outlive this component, and the lambdas hold a bare this. The
    // ids are kept so that OnDisable can take them out again; a listener left behind would call
    // into a destroyed view.
    rateListener_ = AndroidRateUsPopUp::onRateUSPopupComplete.AddListener([this](MessageState s) { OnRateUSPopupComplete(s); });
    messageListener_ = AndroidMessage::onMessagePopupComplete.AddListener([this](MessageState s) { OnMessagePopupComplete(s); });
}

void PopupView::OnDisable() {
    AndroidRateUsPopUp::onRateUSPopupComplete.RemoveListener(rateListener_);
    AndroidMessage::onMessagePopupComplete.RemoveListener(messageListener_);
}

engine::Routine PopupView::StartUp() {
    // Runs as a routine of its own, so its wait goes on beside this one and is not cut short by
    // the early return on a first run.
    StartRoutine(UpdateCheck());
    engine::Store& store = engine::StoreOf(world());
    // The first run stores the flag and leaves without asking for a rating. From the second run
    // on, the request comes after 4 seconds, unless an update is known by then.
    if (store.GetInt(kRateFirstTime, 0) == 0) {
        store.SetInt(kRateFirstTime, 1);
        store.Save();
        co_return;
    }
    co_await engine::WaitSeconds(4);
    VersionChecker* checker = VersionChecker::GetInstance();
    if (!checker || !checker->UpdateAvailable) OnRatePopUp();
}

engine::Routine PopupView::UpdateCheck() {
    co_await engine::WaitSeconds(8);
    VersionChecker* checker = VersionChecker::GetInstance();
    if (checker && checker->UpdateAvailable) CanUpdate = true;
}

void PopupView::Update() {
    // A reading that is being measured again (after "Try Again") may be out of date: wait for it.
    const bool fresh = !engine::ReachabilityMonitor::Of(world()).measuring();
    // Here internet means "warning armed" rather than the state of the connection. Clearing it
    // after the popup keeps the warning from being raised again on every frame spent offline.
    if (engine::Platform::Of(world()).reachability == engine::NetworkReachability::NotReachable && internet && fresh) {
        OnMessagePopUp();
        internet = false;
    }
    // CanUpdate is a one-shot request: it is cleared once served, so each setting of it raises one
    // dialog.
    if (CanUpdate) {
        OnUpdatePopUp();
        AppOpenLatch::Set(world(), false);
        CanUpdate = false;
    }
}

void PopupView::OnRatePopUp() {
    // This record is shown through AndroidDialog, so appLink becomes that bridge's urlString and
    // "Rate Now" opens it as a web page.
    NativeRateUS rate(kRateTitle, kRateMessage, "Rate Now", "Later");
    rate.appLink = ThisAppsStorePage();
    rate.init();
}

void PopupView::OnUpdatePopUp() {
    UpdateDialog update(kUpdateTitle, kUpdateMessage, "Update Now", "Later");
    update.urlString = ThisAppsStorePage();
    update.init();
}

// Goes straight to the bridge with a "Try Again" button, so the offline warning is not added to
// messages as the callers' texts are.
void PopupView::OnMessagePopUp() { NativeMessage(kOfflineTitle, kOfflineMessage); }

void PopupView::OnMessagePopUp(const std::string& title, const std::string& message) {
    messages.push_back({title, message});
    AndroidMessage::Create(title, message, "Ok");
}

// Leaves the same state as "Later" on an optional update.
void PopupView::CloseUpdatePanel() {
    AppOpenLatch::Set(world(), true);
    CanUpdate = false;
}

void PopupView::UpdateApp() {
    // The desktop build has no store app to hand over to; the store page opens with "Update Now".
    engine::Log::Info("AppstoreHandler:: Cannot open Appstore in Editor.");
}

void PopupView::OnMessagePopupComplete(MessageState) {
    engine::Log::Info("Ok button Clicked");
    // "Try Again": measure the connection again before the warning may come back.
    engine::ReachabilityMonitor::Of(world()).Check();
}

void PopupView::OnRateUSPopupComplete(MessageState s) {
    if (s == MessageState::DECLINED) engine::Log::Info("Declined Button pressed");
    else if (s == MessageState::RATED) engine::Log::Info("Rate Button pressed");
}
