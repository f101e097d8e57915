#pragma once
// A piece of placeable equipment: the shop's template and every placed copy carry one. It has a
// price and a health that each use wears down; at 0 or below its fault effect plays until a
// repair brings it back to TotalHealth.
//
// Store key (each write is followed by a save):
//   Name + equipmentIndex + "_Health"   int   default TotalHealth
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "kit/items/item_type.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace Corvale {

class PhysicalEquipmentDetails : public engine::Component {
public:
    static void Bind(engine::Binder<PhysicalEquipmentDetails>& b);

    int equipmentIndex = 0;  // slot of this placed copy
    int Health = 0;
    int TotalHealth = 0;
    std::string Name;
    engine::Ref<engine::ParticleSystem> FaultParticle;
    int Consumption = 4;
    EquipmentType equipmentType = EquipmentType::Decoration;
    int Price = 0;
    int RepairingPrice = 0;
    int RequiredExperience = 0;
    std::shared_ptr<engine::Sprite> ImageSprite;

    std::string HealthKey() const { return Name + std::to_string(equipmentIndex) + "_Health"; }

    void LoadProfile();
    void Fix();
    void UseTheEquipment();
};

}  // namespace Corvale
