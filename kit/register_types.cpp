/*
 * Connects the kit's component classes to the names scene files use for them, so that a scene can
 * refer to a component by string. It is one flat function without conditions or state of its own:
 * each call pairs a C++ type with a string literal. The includes serve that pairing, since a class
 * must be declared before it can be a template argument. Field and method names are not given
 * here; classes such as TaskManager list those in their own static Bind.
 */
#include "kit/register_types.h"

#include "engine/core/registry.h"
#include "kit/audio/audio_manager.h"
#include "kit/camera/camera_script.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/doors/bin_script.h"
#include "kit/doors/box_script.h"
#include "kit/doors/containers.h"
#include "kit/doors/door_script.h"
#include "kit/hud/empty_graphic.h"
#include "kit/hud/locked_button_hint.h"
#include "kit/hud/game_canvas.h"
#include "kit/hud/mechanic_selection_manager.h"
#include "kit/hud/minimap.h"
#include "kit/hud/speech_manager.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/inventory/object_placing.h"
#include "kit/inventory/panel_inventory_tabs_selector.h"
#include "kit/inventory/seller_script.h"
#include "kit/hud/settings_script.h"
#include "kit/hud/target_pointer.h"
#include "kit/items/item_companions.h"
#include "kit/items/item_script.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/items/task_props.h"
#include "kit/movement/first_person_controller.h"
#include "kit/movement/player_controls.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/tool_keys.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_item_ui.h"
#include "kit/tasks/task_manager.h"
#include "kit/world/civilian_controller.h"
#include "kit/world/day_night_manager.h"
#include "kit/world/weather_manager.h"

namespace Corvale {

// Run this before loading a scene that uses these names. A new component needs its header included
// and one line in this list. Nothing is remembered between calls, so a second call hands the
// registry the whole list again.
void RegisterKitTypes() {
    // The type and the string are independent: a C++ class can be renamed while its string stays,
    // but changing a string cuts off scenes that use the old one. TaskItem is absent because it is
    // a plain record, bound through TaskItem::BindRecord.
    engine::RegisterComponent<TaskManager>("TaskManager");
    engine::RegisterComponent<TaskItemUI>("TaskItemUI");
    engine::RegisterComponent<AdvancedGameManager>("AdvancedGameManager");
    engine::RegisterComponent<AudioManager>("AudioManager");
    engine::RegisterComponent<GameCanvas>("GameCanvas");
    engine::RegisterComponent<TargetPointer>("TargetPointer");
    engine::RegisterComponent<HeroPlayerScript>("HeroPlayerScript");
    engine::RegisterComponent<ItemScript>("ItemScript");
    engine::RegisterComponent<KeyScript>("KeyScript");
    engine::RegisterComponent<ItemToMaintainScript>("ItemToMaintainScript");
    engine::RegisterComponent<GainScript>("GainScript");
    engine::RegisterComponent<PhysicalEquipmentDetails>("PhysicalEquipmentDetails");
    engine::RegisterComponent<DoorScript>("DoorScript");
    engine::RegisterComponent<DrawerScript>("DrawerScript");
    engine::RegisterComponent<CabinetScript>("CabinetScript");
    engine::RegisterComponent<BoxScript>("BoxScript");
    engine::RegisterComponent<BinScript>("BinScript");
    engine::RegisterComponent<TaskProps>("TaskProps");
    engine::RegisterComponent<PropSet>("PropSet");
    engine::RegisterComponent<ToolKeys>("ToolKeys");
    engine::RegisterComponent<FirstPersonController>("FirstPersonController");
    engine::RegisterComponent<BasicRigidBodyPush>("BasicRigidBodyPush");
    engine::RegisterComponent<CameraScript>("CameraScript");
    engine::RegisterComponent<FPSHandRotator>("FPSHandRotator");
    engine::RegisterComponent<EmptyGraphic>("EmptyGraphic");
    engine::RegisterComponent<LockedButtonHint>("LockedButtonHint");
    engine::RegisterComponent<PlayerControls>("PlayerControls");
    engine::RegisterComponent<SettingsScript>("SettingsScript");
    engine::RegisterComponent<MechanicSelectionManager>("MechanicSelectionManager");
    engine::RegisterComponent<SpeechManager>("SpeechManager");
    engine::RegisterComponent<Minimap>("Minimap");
    engine::RegisterComponent<InventoryManager>("InventoryManager");
    engine::RegisterComponent<EquipmentScript>("EquipmentScript");
    engine::RegisterComponent<ObjectPlacing>("ObjectPlacing");
    engine::RegisterComponent<SellerScript>("SellerScript");
    engine::RegisterComponent<PanelInventoryTabsSelector>("PanelInventoryTabsSelector");
    engine::RegisterComponent<DayNightManager>("DayNightManager");
    engine::RegisterComponent<WeatherManager>("WeatherManager");
    // WaterScript and CityPointsManager have no include under their own names; their declarations
    // arrive through other headers in the list, so removing an include that looks unrelated can
    // break these lines.
    engine::RegisterComponent<WaterScript>("WaterScript");
    engine::RegisterComponent<CityPointsManager>("CityPointsManager");
    engine::RegisterComponent<CivilianController>("CivilianController");
}

}  // namespace Corvale
