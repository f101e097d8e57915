/*
 * Keeps a piece's health in step with the store and shows a fault effect when it runs out.
 * LoadProfile reads the saved value, UseTheEquipment wears it down and Fix refills it; the last
 * two save at once, so a later LoadProfile finds the same state.
 */
#include "kit/items/physical_equipment_details.h"

#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/particle_system.h"
#include "engine/scene/instantiate.h"
#include "engine/store/store.h"
#include "kit/inventory/inventory_manager.h"

namespace Corvale {

void PhysicalEquipmentDetails::Bind(engine::Binder<PhysicalEquipmentDetails>& b) {
    b.Field("equipmentIndex", &PhysicalEquipmentDetails::equipmentIndex);
    b.Field("Health", &PhysicalEquipmentDetails::Health);
    b.Field("TotalHealth", &PhysicalEquipmentDetails::TotalHealth);
    b.Field("Name", &PhysicalEquipmentDetails::Name);
    b.Field("FaultParticle", &PhysicalEquipmentDetails::FaultParticle);
    b.Field("Consumption", &PhysicalEquipmentDetails::Consumption);
    b.Field("equipmentType", &PhysicalEquipmentDetails::equipmentType);
    b.Field("Price", &PhysicalEquipmentDetails::Price);
    b.Field("RepairingPrice", &PhysicalEquipmentDetails::RepairingPrice);
    b.Field("RequiredExperience", &PhysicalEquipmentDetails::RequiredExperience);
    b.Field("ImageSprite", &PhysicalEquipmentDetails::ImageSprite);
    b.Method("LoadProfile", &PhysicalEquipmentDetails::LoadProfile);
    b.Method("Fix", &PhysicalEquipmentDetails::Fix);
    b.Method("UseTheEquipment", &PhysicalEquipmentDetails::UseTheEquipment);
}

void PhysicalEquipmentDetails::LoadProfile() {
    // A piece with no saved health starts at TotalHealth.
    Health = engine::StoreOf(world()).GetInt(HealthKey(), TotalHealth);
    if (engine::ParticleSystem* fault = FaultParticle.get()) {
        // Health can be below zero after use, so the test covers negative values as well as zero.
        if (Health <= 0)
            fault->Play();
        else
            fault->Stop();
    }
}

namespace {
// The inventory's build effect template, when the scene has an inventory.
engine::GameObject* BuildEffectTemplate() {
    InventoryManager* inventory = InventoryManager::Instance.get();
    return inventory ? inventory->buildParticle.get() : nullptr;
}
}  // namespace

// The refilled health is saved before any effect is shown, and a scene without an inventory or
// template merely skips the build effect.
void PhysicalEquipmentDetails::Fix() {
    Health = TotalHealth;
    engine::Store& store = engine::StoreOf(world());
    store.SetInt(HealthKey(), Health);
    store.Save();
    if (engine::GameObject* effect = BuildEffectTemplate())
        engine::Instantiate(*effect, transform().position(), engine::Quaternion::identity());
    if (engine::ParticleSystem* fault = FaultParticle.get()) fault->Stop();
}

void PhysicalEquipmentDetails::UseTheEquipment() {
    engine::ParticleSystem* fault = FaultParticle.get();
    // Compares before subtracting, so the fault starts on the very use that empties the piece.
    // With Health 10 and Consumption 4, uses leave 6, then 2; the third sees 4 >= 2, starts the
    // effect and leaves -2. The isPlaying test keeps further uses from restarting it.
    if (fault && Consumption >= Health && !fault->isPlaying()) fault->Play();
    Health -= Consumption;
    engine::Store& store = engine::StoreOf(world());
    store.SetInt(HealthKey(), Health);
    store.Save();
}

}  // namespace Corvale
