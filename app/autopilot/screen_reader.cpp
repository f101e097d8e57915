/*
 * Builds a picture of the interface from the drawn graphics, a raycast at the middle of the screen
 * and the overlay's draw commands. Read first settles the crosshair and whether a dialog is up,
 * then walks the graphics to note the buttons and set the texts aside. Only with every button
 * known does it hand each text to a button, the dialog, a task card or the prompt. The button
 * searches return pointers into the view's own list, so they hold only while that view exists and
 * its list is unchanged.
 */
#include "app/autopilot/screen_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "kit/hud/game_canvas.h"
#include "kit/tasks/task_item_ui.h"

namespace autopilot {

namespace {

constexpr int kDialogLayer = 100;  // game screens sort below this; dialogs and full-screen ads above

// What a player answers a dialog with when it is in the way, most wanted first.
const char* const kDismissLabels[] = {"later", "close", "x", "no thanks", "skip", "ok", "try again", "decline", "no"};

// The root canvas decides the layer, so a nested canvas's own sorting order has no effect. An
// object without a RectTransform or a canvas gets layer 0 and counts as a game screen.
int LayerOf(const engine::GameObject& go, bool* worldSpace = nullptr) {
    const auto* rt = go.GetComponent<engine::RectTransform>();
    const engine::Canvas* c = rt ? rt->canvas() : nullptr;
    const engine::Canvas* root = c ? c->rootCanvas() : nullptr;
    if (worldSpace) *worldSpace = root && root->renderMode == engine::RenderMode::WorldSpace;
    return root ? root->sortingOrder : 0;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

}  // namespace

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            word += static_cast<char>(std::tolower(u));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to push it.
    if (!word.empty()) out.push_back(word);
    return out;
}

// Both labels go through Words, so "Next >" is found by "NEXT". With several matches the one drawn
// first wins.
const ScreenButton* ScreenView::FindButton(const std::string& label) const {
    const std::string wanted = Joined(Words(label));
    for (const ScreenButton& b : buttons)
        if (b.pressable && Joined(Words(b.label)) == wanted) return &b;
    return nullptr;
}

const ScreenButton* ScreenView::DismissButton() const {
    if (dialogLayer < 0) return nullptr;
    const ScreenButton* last = nullptr;
    // Labels are the outer loop, so their order beats the buttons' order: with OK drawn before
    // Later, Later is still chosen. The labels must stay in the form Words gives, lower case with
    // single spaces.
    for (const char* wanted : kDismissLabels)
        for (const ScreenButton& b : buttons)
            if (b.layer == dialogLayer && b.pressable && Joined(Words(b.label)) == wanted) return &b;
    // Reached when no label is known. The last pressable button on the dialog's layer is taken,
    // which is the only one if there is just one.
    for (const ScreenButton& b : buttons)
        if (b.layer == dialogLayer && b.pressable) last = &b;  // the second button is the negative one
    return last;
}

std::string ScreenView::Describe() const {
    std::string s = "card: ";
    s += card ? "'" + card->title + ": " + card->text + (card->counter.empty() ? "" : " (" + card->counter + ")") + "'"
              : "none";
    s += "; prompt: " + (prompt.empty() ? std::string("none") : "'" + prompt + "'");
    if (arrow) {
        char a[96];
        std::snprintf(a, sizeof a, "; arrow %s at %.0f,%.0f pointing %.0f deg", arrow->onEdge ? "on the edge" : "on screen",
                      arrow->at.x, arrow->at.y, arrow->angle);
        s += a;
    } else {
        s += "; no arrow";
    }
    if (actionShown) s += "; the action button";
    if (dialogLayer >= 0) {
        s += "; a dialog:";
        for (const std::string& t : dialogTexts) s += " '" + t + "'";
    }
    std::string labels;
    for (const ScreenButton& b : buttons)
        if (b.pressable && !Blank(b.label)) labels += (labels.empty() ? "" : ", ") + b.label;
    if (!labels.empty()) s += "; buttons: " + labels;
    return s;
}

// Tests the same point against the same layer limit as Read, but without collecting the graphics.
bool ScreenReader::DialogShown(engine::World& world) {
    engine::UISystem* ui = world.FindSystem<engine::UISystem>();
    if (!ui) return false;
    const engine::GameObject* top =
        ui->Raycast({static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f});
    return top && LayerOf(*top) >= kDialogLayer;
}

ScreenView ScreenReader::Read(engine::World& world) {
    ScreenView view;
    view.width = static_cast<float>(engine::Screen::width());
    view.height = static_cast<float>(engine::Screen::height());
    view.view = {0, 0, view.width, view.height};
    if (const engine::Camera* camera = engine::Camera::main()) view.view = camera->pixelRect();
    // The middle of the 3D picture serves until the HUD's own mark is found: a picture of 1280 by
    // 720 at the origin gives 640,360.
    view.crosshair = {view.view.x + view.view.width * 0.5f, view.view.y + view.view.height * 0.5f};
    if (const Corvale::GameCanvas* hud = Corvale::GameCanvas::Instance.get())
        if (const engine::GameObject* mark = hud->Crosshair.get())
            if (const auto* rect = mark->GetComponent<engine::RectTransform>()) {
                const engine::Vector3 at = rect->position();
                view.crosshair = {at.x, at.y};
            }
    engine::UISystem* ui = world.FindSystem<engine::UISystem>();
    if (!ui) return view;

    const engine::GameObject* cover = nullptr;  // what takes a touch in the middle of a dialog
    if (const engine::GameObject* top = ui->Raycast({view.width * 0.5f, view.height * 0.5f}))
        if (const int layer = LayerOf(*top); layer >= kDialogLayer) view.dialogLayer = layer, cover = top;
    std::vector<std::string> otherDialogTexts;  // on the dialog's canvas but not on what covers the middle

    // Every graphic a player can see, bottom first.
    std::map<const engine::GameObject*, size_t> buttonOf;
    // Texts wait here until the walk is over, because a label can be placed only once its button
    // is in buttonOf. The pointers are used within this call only.
    struct Shown {
        const engine::GameObject* object;
        const engine::Text* text;
        engine::Rect rect;
        int layer;
        engine::Color color;
    };
    std::vector<Shown> texts;
    for (const engine::UISystem::Node& n : ui->CollectGraphics()) {
        // The graphic's own alpha is multiplied by the node's: 0.1 times 0.1 is 0.01 and counts as
        // invisible.
        if (!n.drawn || !n.graphic || n.graphic->color.a * n.alpha <= 0.02f) continue;
        // Skipped only when wholly outside its clip rectangle, as with a row scrolled out of a
        // list; a partly cut one stays.
        if (n.clip && (n.screenRect.xMax() < n.clipRect.xMin() || n.screenRect.xMin() > n.clipRect.xMax() ||
                       n.screenRect.yMax() < n.clipRect.yMin() || n.screenRect.yMin() > n.clipRect.yMax()))
            continue;
        bool worldSpace = false;
        const int layer = LayerOf(*n.object, &worldSpace);
        // Graphics on a world-space canvas stop here, so they never become a button, a text or the
        // prompt.
        if (worldSpace) continue;
        if (const auto* touch = n.object->GetComponent<engine::TouchButton>();
            touch && touch->enabled() && touch->key == engine::KeyCode::E)
            view.actionShown = true;
        if (const auto* button = n.object->GetComponent<engine::Button>();
            button && button->enabled() && !buttonOf.count(n.object)) {
            // An index is kept rather than a pointer, since adding more buttons can move the
            // earlier ones in memory. The label stays empty until the texts are handed out.
            buttonOf[n.object] = view.buttons.size();
            view.buttons.push_back({"", n.screenRect, layer, button->IsInteractable()});
        }
        if (const auto* text = dynamic_cast<const engine::Text*>(n.graphic); text && !Blank(text->text))
            texts.push_back({n.object, text, n.screenRect, layer, n.graphic->color});
    }

    std::map<const Corvale::TaskItemUI*, TaskCard> cards;
    // The map is ordered by address, so this list keeps the rows in the order they were drawn.
    std::vector<const Corvale::TaskItemUI*> cardOrder;
    for (const Shown& t : texts) {
        view.texts.push_back({t.text->text, t.rect, t.layer});
        // On a button: part of its label.
        bool onButton = false;
        // Climbs from the text itself to the nearest button above it. Several texts on one button
        // join in drawing order, so "Double" and "your pay" become "Double your pay".
        for (const engine::Transform* up = &t.object->transform(); up; up = up->parent()) {
            auto it = buttonOf.find(&up->gameObject());
            if (it == buttonOf.end()) continue;
            std::string& label = view.buttons[it->second].label;
            label += (label.empty() ? "" : " ") + t.text->text;
            onButton = true;
            break;
        }
        if (!onButton && t.layer == view.dialogLayer) {
            // The dialog's own words, not those of a banner beside it on the same canvas.
            bool under = false;
            // The climb starts at the text, so a text that itself covers the middle counts as the
            // dialog's own.
            for (const engine::Transform* up = &t.object->transform(); up && !under; up = up->parent())
                under = &up->gameObject() == cover;
            (under ? view.dialogTexts : otherDialogTexts).push_back(t.text->text);
        }
        // On a task card: its heading, text or counter.
        for (const engine::Transform* up = &t.object->transform(); up; up = up->parent()) {
            const auto* row = up->gameObject().GetComponent<Corvale::TaskItemUI>();
            if (!row) continue;
            if (!cards.count(row)) cardOrder.push_back(row);
            TaskCard& card = cards[row];
            if (t.text == row->textHeading.get()) card.title = t.text->text;
            else if (t.text == row->Description.get()) {
                card.text = t.text->text;
                // Done is read from the colour alone: pure green (0, 1, 0) is ticked, while white
                // fails on red and blue.
                card.ticked = t.color.g > 0.9f && t.color.r < 0.1f && t.color.b < 0.1f;
            } else if (t.text == row->Counter_Text.get()) card.counter = t.text->text;
            break;
        }
        // Under the crosshair: centred, just below the middle of the screen, on a game screen.
        const float cx = t.rect.x + t.rect.width * 0.5f;
        // With a 1280 by 720 picture and the crosshair at 640,360, the text's centre must lie less
        // than 128 pixels to either side and its top edge above 216 and at most 362. The first
        // match stays unless a later one starts with "[" and it does not. Blank texts were dropped
        // earlier, so the first character exists.
        if (t.layer < kDialogLayer && std::abs(cx - view.crosshair.x) < view.view.width * 0.1f &&
            t.rect.yMax() <= view.crosshair.y + 2 && t.rect.yMax() > view.crosshair.y - view.view.height * 0.2f &&
            (view.prompt.empty() || (view.prompt[0] != '[' && t.text->text[0] == '[')))
            view.prompt = t.text->text;  // the "[E] ..." line before a name plate beside it
    }
    // What covers the middle may be a backdrop with no text beneath it in the hierarchy; the other
    // texts on that layer then stand in.
    if (view.dialogTexts.empty()) view.dialogTexts = otherDialogTexts;
    // The first row drawn that is not ticked and has text becomes the card, so finished tasks
    // above it are passed over.
    for (const Corvale::TaskItemUI* row : cardOrder)
        if (!cards[row].ticked && !Blank(cards[row].text)) {
            view.card = cards[row];
            break;
        }

    // The task arrow: the picture the GUI pass draws, turned about its pivot.
    for (const engine::OverlayCommand& c : ui->guiList().commands) {
        // The first textured image among the commands is taken as the arrow, and the loop ends
        // with it.
        if (c.kind != engine::OverlayKind::Image || !c.texture) continue;
        const engine::Vector3 mid = c.transform.MultiplyPoint(
            {c.rect.x + c.rect.width * 0.5f, c.rect.y + c.rect.height * 0.5f, 0});
        ScreenArrow arrow;
        // GUI y counts from the top, so 100 on a screen 720 high becomes 620. A quarter turn
        // clockwise has matrix terms 1 and 0, which give 90 degrees and, negated, -90.
        arrow.at = {mid.x, view.height - mid.y};
        // GUI pixels run down: a clockwise turn there points the tip below the right.
        arrow.angle = -std::atan2(c.transform(1, 0), c.transform(0, 0)) * 57.2957795f;
        // Hovering, it points straight down at the target; on an edge it points off the screen
        // (down only from the bottom edge).
        const float margin = std::max(c.rect.width, c.rect.height);
        // Within 3 degrees of straight down counts as down. A 64 pixel arrow pointing down is
        // hovering at y 300, but at y 40 it is within its own size of the bottom and counts as on
        // the edge.
        const bool down = std::abs(arrow.angle + 90.0f) < 3.0f;
        arrow.onEdge = !(down && arrow.at.y > margin);
        view.arrow = arrow;
        break;
    }
    return view;
}

}  // namespace autopilot
