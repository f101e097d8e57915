#pragma once
// The seller: on the first talks it says its meeting lines one by one in the speech box; once
// the last was heard ("Meet_Before_Seller" = 1 in the store) every talk opens the shop. Each
// talk turns it to face the player over 1 s of game time.
//
// Store key: "Meet_Before_Seller"  int  default 0  1 once every meeting line was shown
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace Corvale {

class SellerScript : public engine::Component {
public:
    static void Bind(engine::Binder<SellerScript>& b);
    static constexpr const char* MetKey = "Meet_Before_Seller";

    std::string Name;
    std::vector<std::string> MeetingConversations;
    int MeetingConversationIndex = 0;
    bool isRotating = false;
    float rotationTime = 0;
    engine::Quaternion startRotation;
    engine::Quaternion targetRotation;

    void Update() override;

    void Talk();
    void Leave();
};

}  // namespace Corvale
