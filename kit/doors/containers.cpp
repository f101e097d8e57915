/*
 * Opens drawers and cabinets and makes the item inside reachable a little later. Both types follow
 * one pattern: Start switches the item's collision shape off, and opening plays a sound and a clip
 * and starts RevealItem to switch it on again. A container without an item works too, since
 * SetItemCollider ignores null.
 */
#include "kit/doors/containers.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "kit/audio/audio_manager.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

void SetItemCollider(engine::GameObject* item, bool on) {
    if (!item) return;
    if (engine::Collider* shape = item->GetComponent<engine::Collider>()) shape->SetEnabled(on);
}

engine::Routine RevealItem(engine::Ref<engine::GameObject> item, float delay) {
    co_await engine::WaitSeconds(delay);
    SetItemCollider(item.get(), true);
}

namespace {
void PlayAnimation(engine::GameObject& go, const char* clip) {
    if (auto* anim = go.GetComponent<engine::Animation>()) anim->Play(clip);
}
}  // namespace

// ---- DrawerScript ----

void DrawerScript::Bind(engine::Binder<DrawerScript>& b) {
    b.Field("isOpened", &DrawerScript::isOpened);
    b.Field("isLocked", &DrawerScript::isLocked);
    b.Field("KeyID_ToOpen", &DrawerScript::KeyID_ToOpen);
    b.Field("LastTimeTry", &DrawerScript::LastTimeTry);
    b.Field("itemInDrawer", &DrawerScript::itemInDrawer);
    b.Method("Interact", &DrawerScript::Interact);
}

void DrawerScript::Start() { SetItemCollider(itemInDrawer.get(), false); }

void DrawerScript::Interact() {
    AudioManager* audio = AudioManager::Instance.get();
    // Closing leaves LastTimeTry alone, so the guard still counts from the last opening attempt:
    // opened at 10.0 and closed at 10.3, the drawer opens again only after 11.0.
    if (isOpened) {
        isOpened = false;
        if (audio) audio->Play_Audio_Drawer_Open();
        PlayAnimation(gameObject(), "DrawerClose");
        return;
    }
    const float now = engine::Time::time();
    if (!(now > LastTimeTry + RepeatGuard)) return;
    // Stored before the lock check, so failed tries count too and the locked sound plays at most
    // once a second.
    LastTimeTry = now;
    if (isLocked) {
        HeroPlayerScript* player = HeroPlayerScript::Instance.get();
        if (!player || player->currentKeyIdinHands != KeyID_ToOpen) {
            if (audio) audio->Play_Door_TryOpen();
            return;
        }
        // The right key unlocks the drawer for later calls as well, and this same call goes on to
        // open it.
        isLocked = false;
        if (audio) audio->Play_Door_UnLock();
    }
    isOpened = true;
    if (audio) audio->Play_Audio_Drawer_Open();
    PlayAnimation(gameObject(), "DrawerOpen");
    StartRoutine(RevealItem(itemInDrawer, RevealDelay));
}

// ---- CabinetScript ----

void CabinetScript::Bind(engine::Binder<CabinetScript>& b) {
    b.Field("isOpened", &CabinetScript::isOpened);
    b.Field("itemInCabinet", &CabinetScript::itemInCabinet);
    b.Method("Open", &CabinetScript::Open);
}

void CabinetScript::Start() { SetItemCollider(itemInCabinet.get(), false); }

void CabinetScript::Open() {
    // Keeps a repeated call from playing the sound again or starting a second reveal.
    if (isOpened) return;
    isOpened = true;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_Audio_Cabinet_Open();
    PlayAnimation(gameObject(), "Open");
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(false);
    // Shares the drawer's delay, so changing that constant affects both containers.
    StartRoutine(RevealItem(itemInCabinet, DrawerScript::RevealDelay));
}

}  // namespace Corvale
