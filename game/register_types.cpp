/*
 * Fills the engine's component registry with the types that scenes refer to by name.
 * RegisterAllTypes is the entry point: it runs the engine, kit, ads and game registrations in turn
 * and installs the sound bank's loader right after the engine's. RegisterGameTypes covers the game
 * layer alone, pairing a component class with the string a scene uses for it. Nothing here creates
 * a component; later scene loading depends on these calls having been made first.
 */
#include "game/register_types.h"

#include "ads/register_types.h"
#include "engine/core/registry.h"
#include "engine/setup/engine_setup.h"
#include "game/audio/sound_bank.h"
#include "game/flight/boarding_manager.h"
#include "game/flow/double_pay_offer.h"
#include "game/flow/ui_manager.h"
#include "game/fx/camera_focus.h"
#include "game/fx/fading.h"
#include "game/menu/graphics_settings_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/splash.h"
#include "game/flight/flight_display.h"
#include "game/flight/flight_manager.h"
#include "game/flight/level_manager.h"
#include "game/npc/npc_controller.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/seat.h"
#include "game/npc/seats_checker.h"
#include "game/others/bgm.h"
#include "game/others/button_events_assign.h"
#include "game/others/button_invoker.h"
#include "game/others/camera_offset.h"
#include "game/others/delay_trigger_event.h"
#include "game/others/door.h"
#include "game/others/environment_loader.h"
#include "game/others/event_triggers.h"
#include "game/others/haptic_manager.h"
#include "game/others/pre_recorded_announcements.h"
#include "game/others/timer.h"
#include "game/others/trigger_events.h"
#include "game/others/tray_script.h"
#include "game/session/game_manager.h"
#include "kit/register_types.h"

// The string is the name found in scene data, so renaming a class is harmless as long as its
// string stays the same, while changing the string cuts off scenes that use it. A new game
// component needs its header included above and a line in this list before a scene can name it.
void RegisterGameTypes() {
    // session
    engine::RegisterComponent<GameManager>("GameManager");
    // flight
    engine::RegisterComponent<FlightManager>("FlightManager");
    engine::RegisterComponent<BoardingManager>("BoardingManager");
    engine::RegisterComponent<LevelManager>("LevelManager");
    engine::RegisterComponent<FlightDisplay>("FlightDisplay");
    // announcements and timer
    engine::RegisterComponent<PreRecordedAnnouncements>("PreRecordedAnnouncements");
    engine::RegisterComponent<Timer>("Timer");
    // scene event components
    engine::RegisterComponent<EventTriggers>("EventTriggers");
    // This type and ConditionalTriggerEvents have no header of their own name above; their
    // declarations arrive through the other includes, so removing an include that looks unused can
    // break these lines.
    engine::RegisterComponent<EventTriggersDelay>("EventTriggersDelay");
    engine::RegisterComponent<ConditionalTriggerEvents>("ConditionalTriggerEvents");
    engine::RegisterComponent<DelayTriggerEvent>("DelayTriggerEvent");
    engine::RegisterComponent<ButtonInvoker>("ButtonInvoker");
    engine::RegisterComponent<BGM>("BGM");
    engine::RegisterComponent<EnvironmentLoader>("EnvironmentLoader");
    engine::RegisterComponent<Door>("Door");
    engine::RegisterComponent<CameraOffset>("CameraOffset");
    engine::RegisterComponent<HapticManager>("HapticManager");
    // passengers and tray
    engine::RegisterComponent<NPC_Spawner>("NPC_Spawner");
    engine::RegisterComponent<NPC_Controller>("NPC_Controller");
    engine::RegisterComponent<Seat>("Seat");
    engine::RegisterComponent<SeatsChecker>("SeatsChecker");
    engine::RegisterComponent<TrayScript>("TrayScript");
    // front end
    engine::RegisterComponent<Splash>("Splash");
    engine::RegisterComponent<MainMenu>("MainMenu");
    engine::RegisterComponent<GraphicsSettingsManager>("GraphicsSettingsManager");
    engine::RegisterComponent<UIManager>("UIManager");
    engine::RegisterComponent<DoublePayOffer>("DoublePayOffer");
    engine::RegisterComponent<Fading>("Fading");
    engine::RegisterComponent<FadeCall>("FadeCall");
    engine::RegisterComponent<CameraFocus>("CameraFocus");
    engine::RegisterComponent<ButtonEventsAssign>("ButtonEventsAssign");
    engine::RegisterComponent<TriggerEvents>("TriggerEvents");
}

// The engine's types go in first because the later steps build on them; the game's own come last.
void RegisterAllTypes() {
    engine::RegisterEngineTypes();
    SoundBank::InstallLoader();  // after the engine's file loader, which it falls back on
    Corvale::RegisterKitTypes();
    RegisterAdsTypes();
    RegisterGameTypes();
}
