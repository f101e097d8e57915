#pragma once
// One row of the equipment list, shared by the seller's shop and the player's inventory. In the
// shop it shows the price and the experience a piece needs, and its button buys one piece when
// the player has both; in the inventory it shows how many the player owns, and its button starts
// placing one.
//
// Store key (each write is followed by a save):
//   Name   int   default 0   how many of the piece the player owns
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Corvale {

class PhysicalEquipmentDetails;

class EquipmentScript : public engine::Component {
public:
    static void Bind(engine::Binder<EquipmentScript>& b);

    engine::Ref<PhysicalEquipmentDetails> EquipmentDetail;  // the piece's template
    std::shared_ptr<engine::Sprite> ImageSpriteInventory;
    std::shared_ptr<engine::Sprite> ImageSpriteCoin;
    engine::Ref<engine::Text> Text_Money;
    engine::Ref<engine::Text> Text_Experience;
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Text> Text_Name;
    engine::Ref<engine::Image> Image_Money;
    engine::Ref<engine::Image> Image_Experience;
    int CurrentInStorage = 0;
    // Says what a refused purchase lacks (without it the price text says it); in the shop view
    // it otherwise says how many the player owns.
    engine::Ref<engine::Text> Text_Status;
    // The row button's label: BUY in the shop view, PLACE in the inventory view.
    engine::Ref<engine::Text> Text_Button;

    void OnEnable() override;

    // The row's button: buys in the shop view, starts placing in the inventory view.
    void Interact();
    void AssignDetails(engine::Ref<PhysicalEquipmentDetails> piece);
    // Reads the owned count; shows the row when it is above 0.
    void Activate();
    void DecreaseItFromInventory();
    // Redraws the row for the manager's current view.
    void Refresh();
    // One piece for its price and experience: true when bought. A refusal names what is
    // missing ("Need 40 more coins", "Need 2 more XP") on the row.
    bool Buy();

    // What the last refused purchase said ("" after a purchase).
    const std::string& status() const { return status_; }
    std::string PieceName() const;

private:
    void ReadCount();
    void ShowStatus(const std::string& text);
    std::string OwnedLine() const;
    std::string status_;
};

}  // namespace Corvale
