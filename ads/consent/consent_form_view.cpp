/*
 * Draws whichever form the consent service has open and hands the player's answer back to it.
 * Awake builds the panel once, hidden, with its backdrop, message and two buttons. Update then
 * polls the service, sets the text and switches the panel on or off, and a button click goes
 * through Answer to the matching service call. The service holds the open or closed state; the
 * view keeps no copy of it.
 */
#include "ads/consent/consent_form_view.h"

#include "ads/consent/consent_service.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
constexpr const char* kConsentText = "May our ad partners use your data to personalise ads?";
constexpr const char* kPrivacyText = "Your privacy choices: personalised ads?";

// Using one point for both anchors and the pivot pins the rectangle to that point of its parent.
// For the buttons it is the centre: Accept, 200 wide at x -120, spans -220 to -20 and Decline
// spans 20 to 220, leaving a gap of 40 units.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 offset) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = offset;
    return rect;
}

engine::Button* MakeButton(engine::World& w, engine::Transform* parent, const char* label, engine::Vector2 offset) {
    engine::GameObject* go = w.CreateGameObject(label, parent);
    Place(go, {0.5f, 0.5f}, {200, 64}, offset);  // well over 48 dp either way
    go->AddComponent<engine::Image>()->color = engine::Color{0.2f, 0.45f, 0.85f, 1};
    auto* button = go->AddComponent<engine::Button>();
    engine::GameObject* textGo = w.CreateGameObject("Label", &go->transform());
    textGo->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = textGo->AddComponent<engine::Text>();
    text->text = label;
    text->fontSize = 24;
    text->alignment = engine::TextAnchor::MiddleCenter;
    return button;
}
}  // namespace

void ConsentFormView::Awake() {
    engine::World& w = world();
    panel_ = w.CreateGameObject("ConsentForm", &transform());
    // Switched off before its children exist, so nothing shows until Update finds a form open.
    panel_->SetActive(false);
    panel_->AddComponent<engine::RectTransform>()->Stretch();
    panel_->AddComponent<engine::Canvas>()->sortingOrder = 100;  // over every game screen
    auto* scaler = panel_->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPhysicalSize;
    scaler->physicalUnitDpi = 160;  // one unit = one dp
    engine::GameObject* back = w.CreateGameObject("Backdrop", &panel_->transform());
    back->AddComponent<engine::RectTransform>()->Stretch();
    back->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.75f};
    engine::GameObject* msg = w.CreateGameObject("Message", &panel_->transform());
    Place(msg, {0.5f, 0.5f}, {560, 120}, {0, 80});
    message_ = msg->AddComponent<engine::Text>();
    message_->fontSize = 28;
    message_->alignment = engine::TextAnchor::MiddleCenter;
    accept_ = MakeButton(w, &panel_->transform(), "Accept", {-120, -40});
    decline_ = MakeButton(w, &panel_->transform(), "Decline", {120, -40});
    // The listeners test this reference, so a click that arrives after the view is gone does
    // nothing.
    engine::Ref<ConsentFormView> self = this;
    accept_->onClick.AddListener([self] {
        if (self) self->Answer(true);
    });
    decline_->onClick.AddListener([self] {
        if (self) self->Answer(false);
    });
}

void ConsentFormView::Update() {
    const ConsentService& c = ConsentService::Of(world());
    const bool open = c.consentFormShowing() || c.privacyFormShowing();
    // The consent form comes first when both forms are open. Answer tests in the same order, so
    // the answer goes to the form whose text is on screen; change the two together.
    if (open) message_->text = c.consentFormShowing() ? kConsentText : kPrivacyText;
    if (panel_->activeSelf() != open) panel_->SetActive(open);
}

void ConsentFormView::Answer(bool consent) {
    ConsentService& c = ConsentService::Of(world());
    if (c.consentFormShowing()) c.AnswerConsentForm(consent);
    else c.AnswerPrivacyOptions(consent);
    // Hides the panel without waiting for the next Update. If the other form is still open, that
    // Update shows the panel again with the other text.
    panel_->SetActive(false);
}
