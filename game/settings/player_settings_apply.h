#pragma once
// Puts the player's settings (engine/platform/player_settings.h) where the game reads them: the
// master volume, the look camera's "MouseSensivity" and the menu's "GraphicsSettings". Run at
// start-up, after every clear of the store (the session's start, the next flight, the menu's
// first-run defaults), so a clear never resets what the player chose; the keys are written
// without a save, as they are back at every start.
namespace engine {
class World;
}

// With `withPreset` the graphics preset is stored and switched on too (start-up and the menu,
// whose quality buttons read it; the gameplay session's clears leave the preset in use alone).
void ApplyPlayerSettings(engine::World& w, bool withPreset);
