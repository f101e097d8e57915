/*
 * Makes, fills, rotates and removes the in-house ad views. The controller copies a template into
 * the slot of its kind; the copy's components then act from OnEnable, where InHouse_AD picks an
 * app, wires the buttons and starts a timer that picks again. Closing goes back through the
 * controller, which empties the slot, switches the view off and destroys it. Switching off runs
 * OnDisable, where the full-screen ad releases its hold on the game and both covering views ask
 * for the banner again. The list of requests is shared by the show, hide and query methods.
 */
#include "ads/crosspromo/inhouse_ads.h"

#include <algorithm>
#include <cctype>

#include "ads/config/ads_network_hooks.h"
#include "ads/crosspromo/store_link.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/full_screen_hold.h"
#include "ads/mediation/ads_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/app_info.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/rect_transform.h"

namespace {
std::string Upper(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // bytes of accented text can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
// The networks' banners make way for an in-house view that covers the screen.
void HideNetworkBanners(engine::World& world) {
    auto& hooks = AdsNetworkHooks::Of(world);
    AdsNetworkHooks::Call(hooks.HideAdmobBanner);
    AdsNetworkHooks::Call(hooks.HideMaxBanner);
    AdsNetworkHooks::Call(hooks.HideLevelPlayBanner);
}
void AskForBanner() {
    if (AdsManager* m = AdsManager::GetInstance()) m->ShowBanner();
}
}  // namespace

// ---- InHouse_AD ----

void InHouse_AD::Bind(engine::Binder<InHouse_AD>& b) {
    b.Field("inHouse", &InHouse_AD::inHouse);
    b.Field("ImageType", &InHouse_AD::ImageType);
    b.Field("RefreshTime", &InHouse_AD::RefreshTime, 0.1f, 3600.0f);
    b.Field("CanShowOverlay", &InHouse_AD::CanShowOverlay);
    b.Field("PromoWindow", &InHouse_AD::PromoWindow);
    b.Field("PlayBtn", &InHouse_AD::PlayBtn);
    b.Field("OkBtn", &InHouse_AD::OkBtn);
    b.Field("PromoImage", &InHouse_AD::PromoImage);
    b.Field("AppName", &InHouse_AD::AppName);
    b.Field("AppDescription", &InHouse_AD::AppDescription);
    b.Method("ShowAD", &InHouse_AD::ShowAD);
    b.Method("GetAdCount", &InHouse_AD::GetAdCount);
    b.Method("HideInhouseAd", &InHouse_AD::HideInhouseAd);
    b.Method("DestroyInHouseAd", &InHouse_AD::DestroyInHouseAd);
}

void InHouse_AD::OnEnable() {
    // Hidden first because ShowAD switches the panel on just when it has a picture; with an empty
    // catalogue it stays hidden.
    if (PromoWindow) PromoWindow->SetActive(false);
    ShowAD();
}

// Looked up anew on each call, so a view that woke before the controller finds its catalogue at a
// later refresh.
InHouseManager* InHouse_AD::Catalogue() {
    InHouseAdsController* c = InHouseAdsController::GetInstance();
    if (!c) return nullptr;
    if (ImageType == InHouseImageType::Icon) return c->Icon.get();
    if (ImageType == InHouseImageType::Render) return c->Render.get();
    return nullptr;
}

int InHouse_AD::GetAdCount() {
    InHouseManager* m = Catalogue();
    return m ? static_cast<int>(m->Apps.size()) : 0;
}

std::shared_ptr<AppItem> InHouse_AD::GetRandomAD() {
    const int n = GetAdCount();
    InHouseManager* m = Catalogue();
    std::shared_ptr<AppItem> pick;
    // Redraw for a change of app, a bounded number of times: when every other app weighs 0 the
    // previous one is all the weighted pick can give.
    for (int tries = 0; tries < 16; ++tries) {
        pick = m ? m->GetRandomAd() : nullptr;
        // Apps are compared by pointer, not by Id. With one app the first draw is taken, since a
        // repeat cannot be avoided; with two or more, up to 16 draws are made and the last one
        // stands even if it repeats.
        if (!pick || n <= 1 || pick != previousAd) break;
    }
    previousAd = pick;
    return pick;
}

void InHouse_AD::OpenStorePage(const std::string& id) {
    engine::Platform::Of(world()).OpenURL(StorePageUrl(id));
}

// Without an app or a picture the panel is left as it was, but the timer is restarted all the
// same, so a catalogue that fills later is picked up at the next refresh.
void InHouse_AD::ShowAD() {
    Ad = GetRandomAD();
    if (Ad && !Ad->AdImage.empty()) {
        const std::string id = Ad->Id;
        if (PlayBtn) {
            // ShowAD runs again at each refresh. Without this, a button would gather one handler
            // per round, and after three rounds a single click would open three store pages.
            PlayBtn->onClick.RemoveAllListeners();
            engine::Ref<InHouse_AD> self(this);
            PlayBtn->onClick.AddListener([self, id] {
                // The button may outlive this component, so the handler holds a Ref and tests it
                // rather than keeping a bare pointer.
                if (!self) return;
                self->OpenStorePage(id);
                // A full-screen ad closes once the store has been opened; the other kinds stay and
                // move on to another app.
                if (self->inHouse == InHouse::InhouseAd) self->DestroyInHouseAd();
                else self->ShowAD();
            });
        }
        if (OkBtn) {
            OkBtn->onClick.RemoveAllListeners();
            engine::Ref<InHouse_AD> self(this);
            OkBtn->onClick.AddListener([self] {
                if (self) self->DestroyInHouseAd();
            });
        }
        const auto& picture = Ad->AdImage[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Ad->AdImage.size())))];
        if (picture) {
            if (PromoImage) PromoImage->sprite = picture;
            if (AppName) AppName->text = Upper(Ad->AppTitle);
            if (AppDescription) AppDescription->text = Upper(Ad->AppDescription);
            if (PromoWindow) PromoWindow->SetActive(true);
        }
    }
    // Keeps one timer at a time. A click that calls ShowAD two seconds into a five-second wait
    // drops the old wait and begins a full new one.
    if (refresh_) StopRoutine(refresh_);
    refresh_ = StartRoutine(Refresh());
}

engine::Routine InHouse_AD::Refresh() {
    // Real time, because the game clock stands still under a full-screen view.
    co_await engine::WaitRealtime(RefreshTime);
    // Cleared before ShowAD, which would otherwise stop the very routine it is being called from.
    refresh_ = 0;
    ShowAD();
}

// Stops the rotation as well as hiding the panel, since the next refresh would show it again. The
// object stays alive, and ShowAD brings it back.
void InHouse_AD::HideInhouseAd() {
    if (refresh_) StopRoutine(refresh_);
    refresh_ = 0;
    if (PromoWindow) PromoWindow->SetActive(false);
}

void InHouse_AD::DestroyInHouseAd() {
    // Goes through the controller so that the slot is emptied and the request recorded. For Icon,
    // which has no slot, nothing happens.
    if (InHouseAdsController* c = InHouseAdsController::GetInstance()) c->HideInHouseAD(inHouse);
}

// ---- InHouseAdsController ----

void InHouseAdsController::Bind(engine::Binder<InHouseAdsController>& b) {
    b.Field("BannerInHouse", &InHouseAdsController::BannerInHouse);
    b.Field("LargeBannerInHouse", &InHouseAdsController::LargeBannerInHouse);
    b.Field("NativeInHouse", &InHouseAdsController::NativeInHouse);
    b.Field("InHouseAd", &InHouseAdsController::InHouseAd);
    b.Field("InHouseAdPortrait", &InHouseAdsController::InHouseAdPortrait);
    b.Field("AppOpen", &InHouseAdsController::AppOpen);
    b.Field("AppOpenPortrait", &InHouseAdsController::AppOpenPortrait);
    b.Field("Icon", &InHouseAdsController::Icon);
    b.Field("Render", &InHouseAdsController::Render);
    b.Field("isLandscape", &InHouseAdsController::isLandscape);
    b.Method("ShowInHouseAD", &InHouseAdsController::ShowInHouseAD);
    b.Method("HideInHouseAD", &InHouseAdsController::HideInHouseAD);
}

void InHouseAdsController::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    // Read once on waking, replacing the bound value of isLandscape; a later rotation does not
    // change which templates are used. AutoRotation counts as landscape.
    const auto o = engine::Screen::orientation();
    isLandscape = o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight ||
                  o == engine::ScreenOrientation::AutoRotation;
}

// Returns the address of the Ref so callers can replace its content as well as read it. Null means
// the controller does not manage views of that kind.
engine::Ref<engine::GameObject>* InHouseAdsController::Slot(InHouse_AD::InHouse kind) {
    switch (kind) {
        case InHouse_AD::InHouse::Banner: return &currentBanner;
        case InHouse_AD::InHouse::Native: return &currentNative;
        case InHouse_AD::InHouse::InhouseAd: return &currentInHouse;
        case InHouse_AD::InHouse::AppOpen: return &currentAppOpen;
        case InHouse_AD::InHouse::Icon: return nullptr;
    }
    return nullptr;
}

engine::GameObject* InHouseAdsController::Copy(const engine::Ref<engine::GameObject>& original) {
    if (!original) {
        engine::Log::Warning("InHouseAdsController on \"" + gameObject().Path() + "\": an in-house template is not set");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*original);
    // A template may be kept inactive, so the copy is switched on explicitly; its components'
    // OnEnable does the rest.
    if (copy) copy->SetActive(true);
    return copy;
}

bool InHouseAdsController::IsShowing(InHouse_AD::InHouse kind) const {
    // Newest first, so the first match decides. After show Banner, show Native, hide Banner, the
    // answer is false for Banner and true for Native. It tells what was asked, not whether a view
    // exists: a show that made no view still counts.
    for (auto r = asked.rbegin(); r != asked.rend(); ++r)
        if (r->type == kind) return r->show;
    return false;
}

int InHouseAdsController::ShowCount(InHouse_AD::InHouse kind) const {
    int n = 0;
    for (const Request& r : asked) n += r.type == kind && r.show;
    return n;
}

// Reads ImageType from the template, before any copy exists, and picks the catalogue the way
// InHouse_AD::Catalogue will for the copy. The two choices must stay in step, or a view could come
// up with nothing to show.
bool InHouseAdsController::HasAppFor(const engine::Ref<engine::GameObject>& original) {
    const InHouse_AD* view = original ? original->GetComponent<InHouse_AD>() : nullptr;
    if (!view) return true;  // not a catalogue view: Copy says what is missing
    const InHouseManager* catalogue = view->ImageType == InHouseImageType::Icon     ? Icon.get()
                                      : view->ImageType == InHouseImageType::Render ? Render.get()
                                                                                     : nullptr;
    if (!catalogue) return false;
    // An app is shown only with a picture (an app may list none).
    for (const auto& app : catalogue->Apps)
        if (app)
            for (const auto& picture : app->AdImage)
                if (picture) return true;
    return false;
}

bool InHouseAdsController::ShowInHouseAD(InHouse_AD::InHouse kind) {
    engine::Ref<engine::GameObject>* slot = Slot(kind);
    if (!slot) return false;
    // Removes the live view of this kind first, so a slot never loses track of one. It also
    // records a hide: the first banner request leaves {Banner, false}, {Banner, true} in the list.
    HideInHouseAD(kind);
    asked.push_back({kind, true});
    const engine::Ref<engine::GameObject>* from = nullptr;
    switch (kind) {
        case InHouse_AD::InHouse::Banner: {
            AdsManager* m = AdsManager::GetInstance();
            // Without an AdsManager the small strip is used. A banner type other than small or
            // large leaves `from` null, so no view is made and the result is false.
            const auto type = m ? m->Banner : AdsManager::BannerType::SmallBanner;
            if (type == AdsManager::BannerType::SmallBanner) from = &BannerInHouse;
            else if (type == AdsManager::BannerType::LargeBanner) from = &LargeBannerInHouse;
            break;
        }
        case InHouse_AD::InHouse::Native: from = &NativeInHouse; break;
        case InHouse_AD::InHouse::InhouseAd:
            from = isLandscape ? &InHouseAd : &InHouseAdPortrait;
            // Checked before copying, because the copy would freeze the game as soon as it is
            // enabled.
            if (!HasAppFor(*from)) {
                engine::Log::Info("No in-house full-screen ad: the catalogue has no app to show yet");
                return false;
            }
            break;
        case InHouse_AD::InHouse::AppOpen: from = isLandscape ? &AppOpen : &AppOpenPortrait; break;
        case InHouse_AD::InHouse::Icon: break;
    }
    if (from) *slot = Copy(*from);
    return static_cast<bool>(*slot);
}

void InHouseAdsController::HideInHouseAD(InHouse_AD::InHouse kind) {
    engine::Ref<engine::GameObject>* slot = Slot(kind);
    if (!slot) return;
    // A repeated hide of the kind last hidden is not recorded again, which keeps the list from
    // filling with idle hides. A hide is recorded even when the slot is empty.
    if (asked.empty() || asked.back().type != kind || asked.back().show) asked.push_back({kind, false});
    if (!*slot) return;
    // The pointer is taken and the slot emptied before SetActive, whose OnDisable handlers ask for
    // a banner; should that lead back here, the slot no longer names the dying view.
    engine::GameObject* view = slot->get();
    *slot = {};
    // Off at once, so a full-screen view gives time and sound back in this frame.
    view->SetActive(false);
    world().Destroy(view);
}

// ---- InhouseAd ----

void InhouseAd::Bind(engine::Binder<InhouseAd>& b) {
    b.Field("delay", &InhouseAd::delay, 0.0f, 600.0f);
    b.Field("OnShowEvents", &InhouseAd::OnShowEvents);
    b.Field("DelayEvents", &InhouseAd::DelayEvents);
    b.Method("PauseApp", &InhouseAd::PauseApp);
}

void InhouseAd::OnEnable() {
    OnShowEvents.Invoke();
    StartRoutine(Delay());
    PauseApp(true);
    HideNetworkBanners(world());
    // The in-house strip is not among the network hooks, so it is taken down separately.
    if (InHouseAdsController* c = InHouseAdsController::GetInstance()) c->HideInHouseAD(InHouse_AD::InHouse::Banner);
}

engine::Routine InhouseAd::Delay() {
    // Counted in real time because the view has stopped the game clock; at the default of 2,
    // DelayEvents fire two real seconds after the view comes up.
    co_await engine::WaitRealtime(delay);
    DelayEvents.Invoke();
}

// The view takes part in the package's full-screen hold, which gives the game back the time
// scale and sound it had before the first full-screen ad came up (another ad may be under this).
void InhouseAd::PauseApp(bool state) {
    // Keeps Begin and End paired. If PauseApp(false) was already called while the view was up,
    // OnDisable's own call does nothing instead of ending another ad's hold.
    if (state == paused_) return;
    paused_ = state;
    FullScreenHold& hold = FullScreenHold::Of(world());
    if (state) {
        // Taken before this view joins the hold. If another full-screen ad is already up, this is
        // the scale under that ad, not the game's own.
        currentTimeScale = world().timeScale();
        hold.Begin(world());
    } else {
        hold.End(world());
    }
}

void InhouseAd::OnDisable() {
    // The hold is given back before the banner is asked for.
    PauseApp(false);
    AskForBanner();
}

// ---- InHouseAppOpen ----

void InHouseAppOpen::Bind(engine::Binder<InHouseAppOpen>& b) {
    b.Field("AppName", &InHouseAppOpen::AppName);
    b.Field("AppIcon", &InHouseAppOpen::AppIcon);
    b.Field("anim", &InHouseAppOpen::anim);
}

void InHouseAppOpen::OnEnable() {
    if (AppName) AppName->text = engine::Platform::Of(world()).app.productName;
    if (AppIcon) {
        AppIcon->texture = engine::AssetLibrary::Of(world()).Find<engine::Texture2D>("Icon");
        if (!AppIcon->texture) AppIcon->gameObject().SetActive(false);  // no blank square
    }
    if (anim) anim->Play("Start");
    HideNetworkBanners(world());
    // Holds while the screen is up; OnDisable sets it back to true before it asks for the banner,
    // so the request finds banners allowed.
    if (NativeAdsManager* n = NativeAdsManager::GetInstance()) n->CanShowBanner = false;
}

void InHouseAppOpen::OnDisable() {
    if (NativeAdsManager* n = NativeAdsManager::GetInstance()) n->CanShowBanner = true;
    AskForBanner();
}

// ---- ScrollViewAdsController ----

void ScrollViewAdsController::Bind(engine::Binder<ScrollViewAdsController>& b) {
    b.Field("m_ScrollRect", &ScrollViewAdsController::m_ScrollRect);
    b.Field("m_ScrollViewAdd", &ScrollViewAdsController::m_ScrollViewAdd);
    b.Field("SiblingCheck", &ScrollViewAdsController::SiblingCheck);
}

void ScrollViewAdsController::Awake() {
    // Remembered here because Place, started later from Start, takes the object out of its parent
    // and so loses its position.
    childIndex = transform().GetSiblingIndex();
    AdsManager* m = AdsManager::GetInstance();
    if (m && m->DisableInhouse) {
        world().Destroy(&gameObject());
        return;
    }
    // A reference set in the template wins; the lookup just fills gaps.
    if (!m_ScrollRect) m_ScrollRect = gameObject().GetComponentInParent<engine::ScrollRect>();
    if (!m_ScrollViewAdd) m_ScrollViewAdd = gameObject().GetComponent<InHouse_AD>();
}

// The entry leaves the list at once and returns after 0.1 s if its view has picked an app by then.
// Otherwise it stays out, so the list shows no empty row.
engine::Routine ScrollViewAdsController::Place() {
    transform().SetParent(nullptr, false);
    co_await engine::WaitRealtime(0.1);
    if (m_ScrollViewAdd && m_ScrollViewAdd->Ad && m_ScrollRect && m_ScrollRect->content) {
        transform().SetParent(&m_ScrollRect->content->transform(), false);
        co_await engine::WaitRealtime(0.3);
        // Set 0.3 s after rejoining the content, about 0.4 s in all. An entry that woke as child 2
        // asks for index 2 again, rather than staying where SetParent put it.
        transform().SetSiblingIndex(childIndex);
    }
    // Reached on both paths, so the scale is 1 whatever the changes of parent did to it.
    transform().SetLocalScale({1, 1, 1});
}
