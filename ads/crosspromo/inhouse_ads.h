#pragma once
// The in-house ad views, shown when the networks have nothing: a banner strip, a medium
// rectangle, a full-screen ad and an app-open screen, each promoting one catalogue app with its
// picture, title, description and a store button. InHouseAdsController makes and removes the
// views by kind from templates; InHouse_AD fills one view and rotates its app; InhouseAd freezes
// the game while a full-screen view is up; InHouseAppOpen dresses the app-open screen;
// ScrollViewAdsController fits an in-house entry into a scrolling list.
#include <memory>
#include <string>

#include "ads/crosspromo/inhouse_manager.h"
#include "engine/core/event_list.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine { class Animator; }

class InHouse_AD : public engine::Component {
public:
    enum class InHouse { Banner = 0, Icon = 1, Native = 2, InhouseAd = 3, AppOpen = 4 };
    static void Bind(engine::Binder<InHouse_AD>& b);

    // Hides the panel until an app is on show, then shows one.
    void OnEnable() override;
    // Shows an app (when the catalogue has one) and restarts the rotation timer.
    void ShowAD();
    std::shared_ptr<AppItem> GetRandomAD();
    int GetAdCount();
    void HideInhouseAd();
    // Removes this view if it is the live one of its kind.
    void DestroyInHouseAd();
    // What the store button does for the app on show.
    void OpenStorePage(const std::string& id);

    InHouse inHouse = InHouse::Banner;
    InHouseImageType ImageType = InHouseImageType::Render;
    float RefreshTime = 5;
    bool CanShowOverlay = false;
    engine::Ref<engine::GameObject> PromoWindow;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::Button> OkBtn;
    engine::Ref<engine::Image> PromoImage;
    engine::Ref<engine::Text> AppName;
    engine::Ref<engine::Text> AppDescription;
    std::shared_ptr<AppItem> Ad;
    std::shared_ptr<AppItem> previousAd;

private:
    InHouseManager* Catalogue();
    engine::Routine Refresh();
    engine::RoutineId refresh_ = 0;
};
TTU_ENUM_NAMES(InHouse_AD::InHouse, "Banner", "Icon", "Native", "InhouseAd", "AppOpen");

class InHouseAdsController : public engine::Component {
public:
    static void Bind(engine::Binder<InHouseAdsController>& b);
    static inline engine::Ref<InHouseAdsController> Instance;
    static InHouseAdsController* GetInstance() { return engine::LookupSingleton(Instance); }

    void Awake() override;
    // False when no view was made. A full-screen view is made only with an app to show: without
    // one it would cover the game with nothing and no way to close it.
    bool ShowInHouseAD(InHouse_AD::InHouse kind);
    void HideInHouseAD(InHouse_AD::InHouse kind);

    // What was asked, oldest first: the fallbacks taken, for the logs and the tests.
    struct Request {
        InHouse_AD::InHouse type;
        bool show;
    };
    std::vector<Request> asked;
    // Whether the last request for this kind was to show it.
    bool IsShowing(InHouse_AD::InHouse kind) const;
    int ShowCount(InHouse_AD::InHouse kind) const;

    engine::Ref<engine::GameObject> BannerInHouse, LargeBannerInHouse, NativeInHouse;
    engine::Ref<engine::GameObject> InHouseAd, InHouseAdPortrait, AppOpen, AppOpenPortrait;
    engine::Ref<InHouseManager> Icon, Render;
    bool isLandscape = true;
    engine::Ref<engine::GameObject> currentBanner, currentNative, currentInHouse, currentAppOpen;

private:
    engine::Ref<engine::GameObject>* Slot(InHouse_AD::InHouse kind);
    // Whether the catalogue a template's view draws from has an app it can show (one with a
    // picture).
    bool HasAppFor(const engine::Ref<engine::GameObject>& original);
    engine::GameObject* Copy(const engine::Ref<engine::GameObject>& original);
};

class InhouseAd : public engine::Component {
public:
    static void Bind(engine::Binder<InhouseAd>& b);
    void OnEnable() override;
    void OnDisable() override;
    void PauseApp(bool state);

    float delay = 2;
    engine::EventList<> OnShowEvents;
    engine::EventList<> DelayEvents;
    float currentTimeScale = 1;  // the time scale when the view came up

private:
    engine::Routine Delay();
    bool paused_ = false;
};

class InHouseAppOpen : public engine::Component {
public:
    static void Bind(engine::Binder<InHouseAppOpen>& b);
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Text> AppName;
    engine::Ref<engine::RawImage> AppIcon;
    engine::Ref<engine::Animator> anim;  // has a state "Start"
};

class ScrollViewAdsController : public engine::Component {
public:
    static void Bind(engine::Binder<ScrollViewAdsController>& b);
    void Awake() override;
    void Start() override { StartRoutine(Place()); }

    engine::Ref<engine::ScrollRect> m_ScrollRect;
    engine::Ref<InHouse_AD> m_ScrollViewAdd;
    int childIndex = 0;
    bool SiblingCheck = false;

private:
    engine::Routine Place();
};
