/*
 * Runs the seller's talk: Talk starts a turn that Update carries out frame by frame, then either
 * opens the shop or shows the next meeting line. The stored flag under MetKey chooses between the
 * two, and only showing the last line, or having none, sets it.
 */
#include "kit/inventory/seller_script.h"

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "kit/hud/game_canvas.h"
#include "kit/hud/speech_manager.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

void SellerScript::Bind(engine::Binder<SellerScript>& b) {
    b.Field("Name", &SellerScript::Name);
    b.Field("MeetingConversations", &SellerScript::MeetingConversations);
    b.Field("MeetingConversationIndex", &SellerScript::MeetingConversationIndex);
    b.Method("Talk", &SellerScript::Talk);
    b.Method("Leave", &SellerScript::Leave);
}

void SellerScript::Update() {
    if (!isRotating) return;
    rotationTime += engine::Time::deltaTime();
    transform().SetRotation(engine::Quaternion::Slerp(startRotation, targetRotation, rotationTime));
    if (rotationTime >= 1) isRotating = false;
}

void SellerScript::Talk() {
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) {
        const engine::Vector3 toPlayer = player->transform().position() - transform().position();
        // A zero vector gives no direction to look in, so the seller keeps its rotation when both
        // stand at the same point.
        if (toPlayer.SqrMagnitude() > 0) {
            startRotation = transform().rotation();
            targetRotation = engine::Quaternion::LookRotation(toPlayer);
            rotationTime = 0;
            isRotating = true;
        }
    }
    engine::Store& store = engine::StoreOf(world());
    if (store.GetInt(MetKey, 0) != 0) {
        if (GameCanvas* hud = GameCanvas::Instance.get()) hud->Show_Panel_SellerShop();
        return;
    }
    // With no lines to say, this talk only sets the flag; the next one opens the shop.
    if (MeetingConversations.empty()) {
        store.SetInt(MetKey, 1);
        store.Save();
        return;
    }
    // The index is a scene field, so it is forced into 0..last before it is used to pick a line.
    if (MeetingConversationIndex < 0) MeetingConversationIndex = 0;
    const auto last = static_cast<int>(MeetingConversations.size()) - 1;
    if (MeetingConversationIndex > last) MeetingConversationIndex = last;
    if (SpeechManager* speech = SpeechManager::instance.get())
        speech->Show_Speach(MeetingConversations[static_cast<size_t>(MeetingConversationIndex)], Name);
    if (MeetingConversationIndex == last) {
        store.SetInt(MetKey, 1);
        store.Save();
    } else {
        ++MeetingConversationIndex;
    }
}

void SellerScript::Leave() {
    if (GameCanvas* hud = GameCanvas::Instance.get()) hud->Hide_Panel_SellerShop();
}

}  // namespace Corvale
