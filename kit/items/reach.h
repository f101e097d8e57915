#pragma once
// Whether a standing player can reach an item and put the crosshair on it, and from where.
//
// A standing spot is a point of the navigation mesh with room for the player's body. From the
// eye height above it the crosshair ray, as the player's aim casts it (the player's layers,
// triggers as the physics settings say, within the player's reach), must meet one of the item's
// own colliders before anything else. Passengers and the player's own body are looked through:
// they move on. Anything else in the way (a seat back, a wall, a trigger volume on the aimed
// layers) hides the item from that spot.
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/math/math.h"

namespace engine {
class World;
}

namespace Corvale::Reach {

struct Aim {
    float eyeHeight = 1.62f;  // the look camera above the feet
    float distance = 2.5f;    // the aiming ray's length
    engine::LayerMask layers = engine::LayerMask::Everything();
    float bodyRadius = 0.3f;  // the room a standing player needs around the spot
};

// The player's own figures (HeroPlayerScript's distance and layers, the look camera's height,
// the character's radius); the defaults above where there is no player.
Aim PlayerAim();

// Whether the world can tell where a player stands: it has a navigation mesh to stand on.
bool CanTell(engine::World& world);

// A place where a standing player can aim at `item` (its own object's colliders); none when no
// spot within reach sees it.
std::optional<engine::Vector3> FindStandingSpot(const engine::GameObject& item, const Aim& aim);

}  // namespace Corvale::Reach
