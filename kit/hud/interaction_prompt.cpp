/*
 * Builds the line under the crosshair from an item's current state and the player's tool.
 * InteractionPrompt starts from a verb for the interaction type, lets door or drawer state replace
 * it, lets the HUD's own verb for the object replace that, and finally compares the tool in hand.
 * Locked items, and items on which the key does nothing, return early, so no later step can
 * overwrite their text. Nothing is kept between calls.
 */
#include "kit/hud/interaction_prompt.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/key_code.h"
#include "engine/store/store.h"
#include "kit/doors/bin_script.h"
#include "kit/doors/containers.h"
#include "kit/doors/door_script.h"
#include "kit/hud/game_canvas.h"
#include "kit/inventory/seller_script.h"
#include "kit/items/item_script.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/tool_keys.h"

namespace Corvale {

// The text comes from the ToolKeys bindings, so the prompt follows them when they change. Any has
// no key and gives an empty string.
const char* ToolKeyDigit(Hand_Type hand) {
    switch (hand) {
        case Hand_Type::Free: return engine::KeyName(ToolKeys::FreeKey);
        case Hand_Type::Repair: return engine::KeyName(ToolKeys::RepairKey);
        case Hand_Type::Build: return engine::KeyName(ToolKeys::BuildKey);
        case Hand_Type::Clean: return engine::KeyName(ToolKeys::CleanKey);
        case Hand_Type::Any: break;
    }
    return "";
}

const char* ToolLabel(Hand_Type hand) {
    switch (hand) {
        case Hand_Type::Free: return "HANDS";
        case Hand_Type::Repair: return "FIX";
        case Hand_Type::Build: return "BUILD";
        case Hand_Type::Clean: return "CLEAN";
        case Hand_Type::Any: break;
    }
    return "";
}

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The name as it reads inside a sentence: "Crew locker" becomes "crew locker", while a person's
// name ("Purser Vale", "Mr. Okafor") and an acronym ("TV") keep their capitals.
std::string InSentence(std::string name) {
    // A second capital marks an acronym, which stays as it is, as does a name of fewer than two
    // characters.
    if (name.size() < 2 || !IsUpper(name[0]) || IsUpper(name[1])) return name;
    // The loop stops one short of the end because it reads the character after each space. In
    // "Purser Vale" the space at index 6 is followed by V, so the name returns unchanged.
    for (size_t i = 1; i + 1 < name.size(); ++i)
        if (name[i] == ' ' && IsUpper(name[i + 1])) return name;
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

// Without a HUD the raw object name is used: "SupplyDrawer2" comes out as "supplyDrawer2" instead
// of "supply drawer".
std::string Shown(const engine::GameObject& go, const GameCanvas* hud) {
    return InSentence(hud ? hud->ShownName(go.name()) : go.name());
}

std::string Lowered(std::string s) {
    for (char& c : s)
        if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The verb of the item's interaction, before its state or the scene has a say.
const char* DefaultVerb(InteractionType type) {
    switch (type) {
        case InteractionType::Grab: return "Pick up";
        case InteractionType::Sleep: return "Sleep in";
        case InteractionType::Carry: return "Pick up";
        case InteractionType::Read: return "Read";
        case InteractionType::Open: return "Open";
        case InteractionType::Clean: return "Sweep";
        case InteractionType::Talk: return "Talk to";
        case InteractionType::Design: return "Decorate";
        case InteractionType::Sit: return "Sit on";
        case InteractionType::Repair: return "Fix";
        case InteractionType::Follow: return "Follow";
        case InteractionType::Remove: return "Remove";
        case InteractionType::Build: return "Fix";
        case InteractionType::None:
        case InteractionType::Interact: break;
    }
    // None, Interact and any value without a case end up here.
    return "Use";
}

// A door of the game reports its state through an "isOpen" field.
std::optional<bool> DoorIsOpen(const engine::GameObject& go) {
    // Looks the field up by name on each component, so no door class has to be known here. The
    // first boolean "isOpen" decides; with none found, the caller keeps its default verb.
    for (const auto& c : go.components())
        if (std::optional<engine::Json> open = engine::GetField(*c, "isOpen"); open && open->is_boolean())
            return open->get<bool>();
    return std::nullopt;
}

int HeldKey() {
    const HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    return player ? player->currentKeyIdinHands : -1;
}

}  // namespace

std::string InteractionPrompt(const ItemScript& item, const PromptContext& context) {
    const engine::GameObject& go = item.gameObject();
    const std::string key = engine::KeyName(HeroPlayerScript::InteractKey());
    const std::string press = "[" + key + "] ";

    // Comes before the item's own type, lock and tool checks, since a box already in the hands can
    // only be thrown. Only here does aimedAt matter, and only if it has a BinScript.
    if (context.carrying) {
        if (const engine::GameObject* at = context.aimedAt; at && at->GetComponent<BinScript>())
            return press + "Throw into " + Shown(*at, context.hud);
        return press + "Throw " + Shown(go, context.hud);
    }

    std::string verb = DefaultVerb(item.interactionType);
    std::string object = Shown(go, context.hud);
    switch (item.itemType) {
        case ItemType::Bin:
            return "";  // a bin takes what is thrown into it; the key does nothing here
        case ItemType::Door:
            // This verb is provisional: if the door also has a DoorScript, the check after the
            // switch replaces "Shut" with "Close".
            if (std::optional<bool> open = DoorIsOpen(go)) verb = *open ? "Shut" : "Open";
            break;
        case ItemType::Cabinet:
            // An opened cabinet gets no prompt, while a closed one keeps the verb of its
            // interaction type.
            if (const auto* cabinet = item.GetComponent<CabinetScript>(); cabinet && cabinet->isOpened) return "";
            break;
        case ItemType::Drawer:
            if (const auto* drawer = item.GetComponent<DrawerScript>()) {
                // The lock message applies only while the held key's id differs from the drawer's.
                // With the matching key in hand, a closed drawer reads "Open" although it is still
                // locked.
                if (drawer->isLocked && HeldKey() != drawer->KeyID_ToOpen) return "Locked: it needs a key";
                verb = drawer->isOpened ? "Close" : "Open";
            }
            break;
        case ItemType::Seller:
            // A missing entry reads as 0, meaning not met yet, and leaves the default verb. After
            // the meeting the return skips both the HUD's verbs and the tool check.
            if (engine::StoreOf(item.world()).GetInt(SellerScript::MetKey, 0) != 0) {
                if (const auto* seller = item.GetComponent<SellerScript>()) return press + "Shop with " + seller->Name;
                return press + "Shop";
            }
            break;
        default:
            break;
    }
    // Runs for every item type that gets past the switch, because it depends on the component and
    // not on itemType.
    if (const auto* door = item.GetComponent<DoorScript>()) {
        if (door->isLocked) return "Locked";
        verb = door->isOpened ? "Close" : "Open";
    }
    // Comes after the state checks, so an object with its own verb shows that verb whether it is
    // open or closed.
    if (context.hud)
        if (std::string own = context.hud->VerbFor(go.name()); !own.empty()) verb = own;

    // Needs the final verb, so it follows every override. With Build needed, Free in hand and the
    // verb "Fix", it ends in "Take BUILD to fix" and leaves out the object's name.
    if (item.NeededHandType != Hand_Type::Any && item.NeededHandType != context.hand)
        return "[" + std::string(ToolKeyDigit(item.NeededHandType)) + "] Take " + ToolLabel(item.NeededHandType) + " to " +
               Lowered(verb);
    if (item.IsPressAndHold()) return "[Hold " + key + "] " + verb + " " + object;
    return press + verb + " " + object;
}

}  // namespace Corvale
