/*
 * Ties one list row to the saved count of its piece: the store holds the number owned under the
 * piece's Name, and CurrentInStorage is a copy that ReadCount fetches again before it is used.
 * Refresh is the central step: it reads the count and then paints the row for the mode held by the
 * InventoryManager instance. Interact uses the same mode to choose between placing and buying. Buy
 * raises the stored count and DecreaseItFromInventory lowers it, each saving at once. A refusal is
 * kept in status_, so it survives later redraws until a purchase clears it.
 */
#include "kit/inventory/equipment_script.h"

#include <algorithm>

#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/profile/advanced_game_manager.h"

namespace Corvale {

void EquipmentScript::Bind(engine::Binder<EquipmentScript>& b) {
    b.Field("EquipmentDetail", &EquipmentScript::EquipmentDetail);
    b.Field("ImageSpriteInventory", &EquipmentScript::ImageSpriteInventory);
    b.Field("ImageSpriteCoin", &EquipmentScript::ImageSpriteCoin);
    b.Field("Text_Money", &EquipmentScript::Text_Money);
    b.Field("Text_Experience", &EquipmentScript::Text_Experience);
    b.Field("Image", &EquipmentScript::Image);
    b.Field("Text_Name", &EquipmentScript::Text_Name);
    b.Field("Image_Money", &EquipmentScript::Image_Money);
    b.Field("Image_Experience", &EquipmentScript::Image_Experience);
    b.Field("CurrentInStorage", &EquipmentScript::CurrentInStorage);
    b.Field("Text_Status", &EquipmentScript::Text_Status);
    b.Field("Text_Button", &EquipmentScript::Text_Button);
    b.Method("Interact", &EquipmentScript::Interact);
    b.Method("AssignDetails", &EquipmentScript::AssignDetails);
    b.Method("Activate", &EquipmentScript::Activate);
    b.Method("DecreaseItFromInventory", &EquipmentScript::DecreaseItFromInventory);
    b.Method("Buy", &EquipmentScript::Buy);
}

// Doubles as the store key of the owned count. It is empty without a template, so the callers of
// ReadCount here check EquipmentDetail first.
std::string EquipmentScript::PieceName() const {
    const PhysicalEquipmentDetails* piece = EquipmentDetail.get();
    return piece ? piece->Name : std::string();
}

void EquipmentScript::OnEnable() { Refresh(); }

void EquipmentScript::ReadCount() { CurrentInStorage = engine::StoreOf(world()).GetInt(PieceName(), 0); }

void EquipmentScript::Interact() {
    InventoryManager* inventory = InventoryManager::Instance.get();
    if (!inventory) return;
    if (inventory->inventoryMode == InventoryMode::PlayerInventoryIsOpen)
        inventory->Use(this);
    else
        Buy();
}

// A row enabled before it has a template paints nothing, because Refresh returns early, so the
// assignment has to repaint it.
void EquipmentScript::AssignDetails(engine::Ref<PhysicalEquipmentDetails> piece) {
    EquipmentDetail = piece;
    Refresh();
}

// Only ever switches the row on. Hiding a row with nothing owned is left to the inventory branch
// of Refresh.
void EquipmentScript::Activate() {
    if (!EquipmentDetail) return;
    ReadCount();
    if (CurrentInStorage > 0) gameObject().SetActive(true);
}

// Expects a count above 0, which InventoryManager::Use checks before placing starts. The row is
// not repainted here, so the new number shows at the next Refresh.
void EquipmentScript::DecreaseItFromInventory() {
    if (!EquipmentDetail) return;
    ReadCount();
    CurrentInStorage -= 1;
    engine::Store& store = engine::StoreOf(world());
    store.SetInt(PieceName(), CurrentInStorage);
    store.Save();
}

void EquipmentScript::Refresh() {
    const PhysicalEquipmentDetails* piece = EquipmentDetail.get();
    if (!piece) return;
    // Brings CurrentInStorage up to date before the branches below read it.
    Activate();
    const InventoryManager* inventory = InventoryManager::Instance.get();
    // Without a manager the row falls back to the shop view.
    const bool inventoryView = inventory && inventory->inventoryMode == InventoryMode::PlayerInventoryIsOpen;
    if (inventoryView) {
        if (CurrentInStorage > 0) {
            gameObject().SetActive(true);
            if (engine::Text* t = Text_Money.get()) t->SetText("You have " + std::to_string(CurrentInStorage));
            if (engine::Text* t = Text_Name.get()) t->SetText(piece->Name);
            if (engine::Text* t = Text_Experience.get()) t->SetText("");
            if (engine::Image* i = Image_Money.get()) i->sprite = ImageSpriteInventory;
            if (engine::Image* i = Image_Experience.get()) i->gameObject().SetActive(false);
            if (engine::Text* t = Text_Status.get()) t->SetText("");
            if (engine::Text* t = Text_Button.get()) t->SetText("PLACE");
        } else {
            gameObject().SetActive(false);
        }
    } else {
        if (engine::Text* t = Text_Money.get()) t->SetText(std::to_string(piece->Price));
        if (engine::Text* t = Text_Name.get()) t->SetText(piece->Name);
        if (engine::Image* i = Image_Money.get()) i->sprite = ImageSpriteCoin;
        if (engine::Text* t = Text_Experience.get()) t->SetText(std::to_string(piece->RequiredExperience));
        if (engine::Image* i = Image_Experience.get()) i->gameObject().SetActive(true);
        // A refusal that is still remembered takes precedence over the owned line.
        if (engine::Text* t = Text_Status.get()) t->SetText(status_.empty() ? OwnedLine() : status_);
        if (engine::Text* t = Text_Button.get()) t->SetText("BUY");
        // The inventory view may have hidden this row, and the shop lists pieces the player does
        // not own yet.
        gameObject().SetActive(true);
    }
    if (engine::Image* i = Image.get()) i->sprite = piece->ImageSprite;
}

std::string EquipmentScript::OwnedLine() const { return "Owned: " + std::to_string(std::max(CurrentInStorage, 0)); }

// Without Text_Status a refusal overwrites the price; an empty text leaves the price label alone,
// and the next Refresh writes the price back.
void EquipmentScript::ShowStatus(const std::string& text) {
    status_ = text;
    if (engine::Text* t = Text_Status.get())
        t->SetText(text.empty() ? OwnedLine() : text);
    else if (!text.empty())
        if (engine::Text* money = Text_Money.get()) money->SetText(text);
}

bool EquipmentScript::Buy() {
    const PhysicalEquipmentDetails* piece = EquipmentDetail.get();
    AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
    if (!piece || !profile) return false;
    profile->UpdatePlayerValues();
    // A positive difference is what the player lacks: price 100 with 60 coins gives 40, while
    // exactly 100 coins gives 0 and passes.
    const int missingMoney = piece->Price - profile->playerValues.Money;
    const int missingXp = piece->RequiredExperience - profile->playerValues.Experience;
    if (missingMoney > 0 || missingXp > 0) {
        std::string text;
        if (missingMoney > 0) text = "Need " + std::to_string(missingMoney) + " more coins";
        // When both are short, the two messages are joined by a line break.
        if (missingXp > 0) text += (text.empty() ? "" : "\n") + ("Need " + std::to_string(missingXp) + " more XP");
        ShowStatus(text);
        return false;
    }
    // Experience is only a threshold; the price alone is spent.
    profile->Spend(piece->Price);
    engine::Store& store = engine::StoreOf(world());
    // Adds to the stored number, not to CurrentInStorage, so a first purchase goes from the
    // default 0 to 1.
    store.SetInt(piece->Name, store.GetInt(piece->Name, 0) + 1);
    store.Save();
    // Cleared before Refresh, which would otherwise print the old refusal again instead of the new
    // owned count.
    ShowStatus("");
    Refresh();
    return true;
}

}  // namespace Corvale
