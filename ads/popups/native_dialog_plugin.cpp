/*
 * Builds modal dialogs out of UI objects and reports the pressed button's index to a scene object
 * found by name. Call looks the operation up in kKinds, checks the argument count and passes a
 * Dialog to Show, which builds the view and appends it to open_. A click, or Press from code,
 * leads to OnPressed, which removes the entry, destroys the view and only then sends the answer.
 */
#include "ads/popups/native_dialog_plugin.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/app_info.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// `buttons` counts the button texts that follow the title and message, so ShowRatePopup takes four
// arguments and ShowMessagePopup three. `object` and `report` name the receiver of the answer.
struct Kind {
    const char* method;
    size_t buttons;
    const char* object;
    const char* report;
};
constexpr Kind kKinds[] = {
    {"ShowDialogPopup", 2, "AndroidDialogPopup", "OnDialogPopUpCallBack"},
    {"ShowUpdatePopup", 2, "AndroidDialogPopup", "OnDialogPopUpCallBack"},
    {"ShowRatePopup", 2, "AndroidRateUsPopUp", "OnRatePopUpCallBack"},
    {"ShowMessagePopup", 1, "AndroidMessagePopup", "OnMessagePopUpCallBack"},
};

// With equal anchors `size` is the element's own size; with stretched anchors it is added to the
// parent's. The title, -48 wide in a 600 panel, comes out 552 wide.
engine::GameObject* Element(engine::World& world, const std::string& name, engine::Transform* parent,
                            engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 size,
                            engine::Vector2 position) {
    engine::GameObject* go = world.CreateGameObject(name, parent);
    auto& rt = engine::RectTransform::Of(*go);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.sizeDelta = size;
    rt.anchoredPosition = position;
    return go;
}

engine::Text* Label(engine::GameObject* go, const std::string& text, float size, engine::FontStyle style,
                    engine::TextAnchor align, engine::Color color) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = style;
    t->alignment = align;
    t->color = color;
    // The text lies over its button, so it must let presses through to it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

bool NativeDialogPlugin::Call(engine::World& world, const std::string& method, const std::vector<std::string>& args,
                              std::string& error) {
    if (method == "OpenWebPage" || method == "OpenAppRatingPage") {
        if (args.size() != 1) {
            error = method + " takes one URL";
            return false;
        }
        // A URL that cannot be opened is only logged and the call still counts as done; false is
        // kept for an unknown operation or a wrong argument count.
        if (!engine::Platform::Of(world).OpenURL(args[0])) engine::Log::Warning("Could not open " + args[0]);
        return true;
    }
    for (const Kind& k : kKinds) {
        if (method != k.method) continue;
        if (args.size() != 2 + k.buttons) {
            error = method + " takes a title, a message and " + std::to_string(k.buttons) + " button text(s)";
            return false;
        }
        Dialog d;
        d.title = args[0];
        d.message = args[1];
        d.buttons.assign(args.begin() + 2, args.end());
        d.reportObject = k.object;
        d.reportMethod = k.report;
        Show(world, std::move(d));
        return true;
    }
    error = "no dialog operation named " + method;
    return false;
}

void NativeDialogPlugin::Show(engine::World& world, Dialog d) {
    // Above every other canvas; the shade takes every press, which makes the dialog modal.
    engine::GameObject* root = world.CreateGameObject("NativeDialog");
    world.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 30000;
    auto* shade = Element(world, "Shade", &root->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->AddComponent<engine::Image>()->color = {0, 0, 0, 0.55f};

    // The length is in bytes, not characters: 90 bytes still get the 280 panel, 91 get 340.
    const float width = 600, height = d.message.size() > 90 ? 340.0f : 280.0f;
    auto* panel = Element(world, "Panel", &shade->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {width, height}, {0, 0});
    panel->AddComponent<engine::Image>()->color = {0.98f, 0.97f, 0.94f, 1};
    auto* title = Element(world, "Title", &panel->transform(), {0, 1}, {1, 1}, {-48, 56}, {0, -44});
    Label(title, d.title, 26, engine::FontStyle::Bold, engine::TextAnchor::MiddleCenter, {0.1f, 0.14f, 0.3f, 1});
    auto* message = Element(world, "Message", &panel->transform(), {0, 0}, {1, 1}, {-56, -170}, {0, 10});
    Label(message, d.message, 19, engine::FontStyle::Normal, engine::TextAnchor::MiddleCenter, {0.2f, 0.2f, 0.22f, 1});

    const size_t n = d.buttons.size();
    const float buttonWidth = n == 1 ? 260.0f : 240.0f, gap = 24;
    for (size_t i = 0; i < n; ++i) {
        // Two buttons land at -132 and +132 (half of 240 + 24), leaving 24 between their edges.
        // The formula centres exactly two, the most a kind in kKinds asks for.
        const float x = n == 1 ? 0 : (static_cast<float>(i) - 0.5f) * (buttonWidth + gap);
        auto* b = Element(world, "Button " + std::to_string(i), &panel->transform(), {0.5f, 0}, {0.5f, 0},
                          {buttonWidth, 64}, {x, 52});
        // The first button is the positive one and stands out.
        b->AddComponent<engine::Image>()->color = i == 0 ? engine::Color{0.16f, 0.45f, 0.86f, 1}
                                                         : engine::Color{0.82f, 0.84f, 0.88f, 1};
        auto* button = b->AddComponent<engine::Button>();
        auto* label = Element(world, "Label", &b->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Label(label, d.buttons[i], 21, engine::FontStyle::Bold, engine::TextAnchor::MiddleCenter,
              i == 0 ? engine::Color::white() : engine::Color{0.15f, 0.15f, 0.18f, 1});
        const int index = static_cast<int>(i);
        engine::World* w = &world;
        // The listener keeps plain pointers to the plugin and the world, so both must outlive the
        // dialog.
        button->onClick.AddListener([this, w, root, index] { OnPressed(*w, root, index); });
    }
    // Stored last, since the loop above still reads the texts from d before it is moved away.
    d.view = root;
    open_.push_back(std::move(d));
}

// Answers the newest open dialog as a click would; returns false when none is open.
bool NativeDialogPlugin::Press(engine::World& world, int buttonIndex) {
    if (open_.empty()) return false;
    OnPressed(world, open_.back().view.get(), buttonIndex);
    return true;
}

void NativeDialogPlugin::OnPressed(engine::World& world, engine::GameObject* view, int index) {
    auto it = std::find_if(open_.begin(), open_.end(), [view](const Dialog& d) { return d.view.get() == view; });
    // A dialog already answered is no longer in open_, so a second press on it does nothing.
    if (it == open_.end()) return;
    // Moved out and erased before the answer is sent, because the receiver may open another dialog
    // and change open_.
    Dialog d = std::move(*it);
    open_.erase(it);
    if (d.view) world.Destroy(d.view.get());
    // Dialogs stack, newest on top, and two may report to objects of one name (a rate-us request
    // under an update prompt): the answer goes to the newest such object that takes it.
    engine::GameObject* target = nullptr;
    const auto& objects = world.objects();
    // Walks the list from its end and passes over objects that are inactive or lack the method, so
    // a match by name alone is not enough.
    for (auto o = objects.rbegin(); o != objects.rend() && !target; ++o)
        if ((*o)->name() == d.reportObject && (*o)->activeInHierarchy() && engine::HasMethod(**o, d.reportMethod))
            target = o->get();
    engine::CallResult result;
    // The index travels as text: the first button reports "0", the second "1".
    if (target) result = engine::CallMethod(*target, d.reportMethod, {engine::Json(std::to_string(index))});
    if (!result.called())
        engine::Log::Warning("The dialog's answer found no " + d.reportObject + "." + d.reportMethod + " to report to");
}
