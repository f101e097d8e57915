#pragma once
// System-style dialogs: the rate-us request, the update prompt, the no-internet warning and plain
// messages. Request records describe a dialog; each bridge component sits on a scene object of a
// fixed name, asks the dialog facility to show its dialog when created, and receives the pressed
// button's index from it by name. PopupView decides when each dialog comes up.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

enum class MessageState { OK = 0, YES = 1, NO = 2, RATED = 3, REMIND = 4, DECLINED = 5, CLOSED = 6 };
TTU_ENUM_NAMES(MessageState, "OK", "YES", "NO", "RATED", "REMIND", "DECLINED", "CLOSED");

// The app-open latch of the AdMob adapter: the update prompt holds app-open ads off while it is
// up. Kept here too, for a run without the adapter.
struct AppOpenLatch {
    bool canShowAppOpen = true;
    static void Set(engine::World& world, bool value);
};

// Thin layer over the dialog facility; failures are logged as warnings and go no further.
class AndroidNative {
public:
    static void showDialog(const std::string& title, const std::string& message, const std::string& yes,
                           const std::string& no);
    static void showMessage(const std::string& title, const std::string& message, const std::string& ok);
    static void showRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                const std::string& declined);
    static void showUpdatePopUP(const std::string& title, const std::string& message, const std::string& yes,
                                const std::string& no);
    static void RedirectToWebPage(const std::string& url);
    static void RedirectToAppStoreRatingPage(const std::string& url);
    static void CallStatic(const std::string& method, const std::vector<std::string>& args);
};

// A press's index arrives as decimal text; anything else reads as -1 (no result).
int ParseButtonIndex(const std::string& text);

class AndroidDialog : public engine::Component {
public:
    static void Bind(engine::Binder<AndroidDialog>& b) {
        b.Field("title", &AndroidDialog::title);
        b.Field("message", &AndroidDialog::message);
        b.Field("yes", &AndroidDialog::yes);
        b.Field("no", &AndroidDialog::no);
        b.Field("urlString", &AndroidDialog::urlString);
        b.Method("OnDialogPopUpCallBack", &AndroidDialog::OnDialogPopUpCallBack);
    }
    static constexpr const char* kObjectName = "AndroidDialogPopup";
    // Creates the object and shows the dialog.
    static AndroidDialog* Create(const std::string& title, const std::string& message, const std::string& yes,
                                 const std::string& no, const std::string& url);
    void OnDialogPopUpCallBack(std::string buttonIndex);

    static inline engine::EventList<MessageState> onDialogPopupComplete;
    std::string title, message, yes, no, urlString;
};

class UpdateAndroidDialog : public engine::Component {
public:
    static void Bind(engine::Binder<UpdateAndroidDialog>& b) {
        b.Field("title", &UpdateAndroidDialog::title);
        b.Field("message", &UpdateAndroidDialog::message);
        b.Field("yes", &UpdateAndroidDialog::yes);
        b.Field("no", &UpdateAndroidDialog::no);
        b.Field("urlString", &UpdateAndroidDialog::urlString);
        b.Method("OnDialogPopUpCallBack", &UpdateAndroidDialog::OnDialogPopUpCallBack);
    }
    static UpdateAndroidDialog* Create(const std::string& title, const std::string& message, const std::string& yes,
                                       const std::string& no, const std::string& url);
    // "Later" on a forced update quits the game.
    void OnDialogPopUpCallBack(std::string buttonIndex);

    static inline engine::EventList<MessageState> onDialogPopupComplete;
    std::string title, message, yes, no, urlString;
};

class AndroidMessage : public engine::Component {
public:
    static void Bind(engine::Binder<AndroidMessage>& b) {
        b.Field("title", &AndroidMessage::title);
        b.Field("message", &AndroidMessage::message);
        b.Field("ok", &AndroidMessage::ok);
        b.Method("OnMessagePopUpCallBack", &AndroidMessage::OnMessagePopUpCallBack);
    }
    static constexpr const char* kObjectName = "AndroidMessagePopup";
    static AndroidMessage* Create(const std::string& title, const std::string& message, const std::string& ok);
    void OnMessagePopUpCallBack(std::string buttonIndex);

    static inline engine::EventList<MessageState> onMessagePopupComplete;
    std::string title, message, ok;
};

class AndroidRateUsPopUp : public engine::Component {
public:
    static void Bind(engine::Binder<AndroidRateUsPopUp>& b) {
        b.Field("title", &AndroidRateUsPopUp::title);
        b.Field("message", &AndroidRateUsPopUp::message);
        b.Field("rate", &AndroidRateUsPopUp::rate);
        b.Field("declined", &AndroidRateUsPopUp::declined);
        b.Field("appLink", &AndroidRateUsPopUp::appLink);
        b.Method("OnRatePopUpCallBack", &AndroidRateUsPopUp::OnRatePopUpCallBack);
    }
    static constexpr const char* kObjectName = "AndroidRateUsPopUp";
    static AndroidRateUsPopUp* Create(const std::string& title, const std::string& message, const std::string& rate,
                                      const std::string& declined, const std::string& appLink);
    void OnRatePopUpCallBack(std::string buttonIndex);

    static inline engine::EventList<MessageState> onRateUSPopupComplete;
    std::string title, message, rate, declined, appLink;
};

// Request records: init() shows the dialog.
struct NativeRateUS {
    std::string title, message, yesButton = "Rate", noButton = "Later", appLink;
    NativeRateUS(std::string t, std::string m) : title(std::move(t)), message(std::move(m)) {}
    NativeRateUS(std::string t, std::string m, std::string yes, std::string no)
        : title(std::move(t)), message(std::move(m)), yesButton(std::move(yes)), noButton(std::move(no)) {}
    void init() const { AndroidDialog::Create(title, message, yesButton, noButton, appLink); }
};
struct UpdateDialog {
    std::string title, message, yesButton = "Yes", noButton = "No", urlString;
    UpdateDialog(std::string t, std::string m) : title(std::move(t)), message(std::move(m)) {}
    UpdateDialog(std::string t, std::string m, std::string yes, std::string no)
        : title(std::move(t)), message(std::move(m)), yesButton(std::move(yes)), noButton(std::move(no)) {}
    void init() const { UpdateAndroidDialog::Create(title, message, yesButton, noButton, urlString); }
};
struct NativeDialog {
    std::string title, message, yesButton = "Yes", noButton = "No", urlString;
    NativeDialog(std::string t, std::string m) : title(std::move(t)), message(std::move(m)) {}
    NativeDialog(std::string t, std::string m, std::string yes, std::string no)
        : title(std::move(t)), message(std::move(m)), yesButton(std::move(yes)), noButton(std::move(no)) {}
    void init() const { AndroidDialog::Create(title, message, yesButton, noButton, ""); }
};
struct NativeMessage {
    NativeMessage(const std::string& title, const std::string& message) {
        AndroidMessage::Create(title, message, "Try Again");
    }
};

class PopupView : public engine::Component {
public:
    static void Bind(engine::Binder<PopupView>& b) {
        b.Field("CanUpdate", &PopupView::CanUpdate);
        b.Method("OnRatePopUp", &PopupView::OnRatePopUp);
        b.Method("OnUpdatePopUp", &PopupView::OnUpdatePopUp);
        b.Method("OnMessagePopUp", static_cast<void (PopupView::*)()>(&PopupView::OnMessagePopUp));
        b.Method("CloseUpdatePanel", &PopupView::CloseUpdatePanel);
        b.Method("UpdateApp", &PopupView::UpdateApp);
    }
    static constexpr const char* kRateFirstTime = "RateFirstTime";

    static inline engine::Ref<PopupView> Instance;
    static PopupView* GetInstance() { return engine::LookupSingleton(Instance); }
    // Cleared when the no-internet popup is shown, set again when any message popup is answered.
    static inline bool internet = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { StartRoutine(StartUp()); }
    void Update() override;

    void OnRatePopUp();
    void OnUpdatePopUp();
    void OnMessagePopUp();
    void OnMessagePopUp(const std::string& title, const std::string& message);
    // What the orchestrator calls for its messages about rewarded ads.
    void ShowMessage(const std::string& title, const std::string& message) { OnMessagePopUp(title, message); }
    void CloseUpdatePanel();
    void UpdateApp();

    bool CanUpdate = false;
    // The callers' messages shown, oldest first.
    struct Message {
        std::string title, text;
    };
    std::vector<Message> messages;

private:
    engine::Routine StartUp();
    engine::Routine UpdateCheck();
    void OnRateUSPopupComplete(MessageState s);
    void OnMessagePopupComplete(MessageState s);
    engine::ListenerId rateListener_ = 0, messageListener_ = 0;
};
