#pragma once
// A hinged door that may be locked with a key. Tried from scene event lists (TryToOpen,
// UnlockAndOpen); a door within 7 units that also carries a DoorScript swings with it. Each try
// is guarded for 1 second, which also ends the neighbour chain: the neighbour's own search finds
// this door again, whose guard was just set.
//
// Lifecycle:
//   Start   finds the legacy animation player on the own object.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class Animation;
}

namespace Corvale {

class DoorScript : public engine::Component {
public:
    static void Bind(engine::Binder<DoorScript>& b);

    static constexpr float RepeatGuard = 1.0f;
    static constexpr float NeighbourRadius = 7.0f;
    static constexpr float OpenDelay = 0.5f;
    static constexpr const char* LeftClip = "Custom_Animation_DoorLeft_Open";
    static constexpr const char* RightClip = "Custom_Animation_DoorRight_Open";

    bool isLocked = false;
    bool isOpened = false;
    int KeyID_ToOpen = 0;
    engine::Ref<engine::Animation> animation;
    bool leftDoor = false;
    float LastTimeTry = 0;

    void Start() override;

    void TryToOpen();
    void UnlockAndOpen();
    // Moves the guard 1 second back, waits 0.5 s of game time, then tries.
    engine::Routine OpenTheDoor();

private:
    DoorScript* FindNeighbour() const;
    void PlayClip(bool forwards);
};

}  // namespace Corvale
