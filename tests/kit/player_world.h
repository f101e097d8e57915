#pragma once
// A small room for the player's interaction tests: a main camera at eye height looking down +z,
// the player with the HUD, sounds, profile, hands and a task list, and builders for items. Aim is
// changed by turning the camera; the interact key is pressed through the input system.
#include <string>
#include <vector>

#include "engine/anim/register_types.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/items/item_companions.h"
#include "kit/items/item_script.h"
#include "kit_world.h"

namespace kittest {

// Stands in for the game's passenger: answers HasGlassInHand.
class PassengerProbe : public engine::Component {
public:
    static void Bind(engine::Binder<PassengerProbe>& b) { b.Method("HasGlassInHand", &PassengerProbe::HasGlassInHand); }
    bool HasGlassInHand() const { return hasGlass; }
    bool hasGlass = false;
};

// Stands in for the game's drinks tray: ServeGlass hands the passenger a glass.
class TrayProbe : public engine::Component {
public:
    static void Bind(engine::Binder<TrayProbe>& b) { b.Method("ServeGlass", &TrayProbe::ServeGlass); }
    void ServeGlass(engine::Ref<PassengerProbe> npc) {
        served.push_back(npc);
        if (PassengerProbe* p = npc.get()) p->hasGlass = true;
    }
    std::vector<engine::Ref<PassengerProbe>> served;
};

// Stands in for the game's components on items reached by name (DoorToggle, SpeakwithHero, Talk).
class ItemProbe : public engine::Component {
public:
    static void Bind(engine::Binder<ItemProbe>& b) {
        b.Method("DoorToggle", &ItemProbe::DoorToggle);
        b.Method("SpeakwithHero", &ItemProbe::SpeakwithHero);
        b.Method("Talk", &ItemProbe::Talk);
    }
    void DoorToggle() { calls.push_back("DoorToggle"); }
    void SpeakwithHero() { calls.push_back("SpeakwithHero"); }
    void Talk() { calls.push_back("Talk"); }
    std::vector<std::string> calls;
};

// Counts how often its object is switched off (an on-screen button drops a held touch then).
class SwitchProbe : public engine::Component {
public:
    void OnDisable() override { ++offs; }
    int offs = 0;
};

class PlayerWorld : public GameplayWorld {
protected:
    PlayerWorld() {
        engine::RegisterAnimTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterComponent<PassengerProbe>("PassengerProbe");
        engine::RegisterComponent<TrayProbe>("TrayProbe");
        engine::RegisterComponent<ItemProbe>("ItemProbe");
    }

    // The player, the HUD, sounds, profile, hands and a task list with these (assigned) tasks.
    void BuildPlayer(std::vector<Corvale::TaskItem> taskList = {}) {
        BuildServices();
        hud->Text_Info = Make<engine::Text>("Info", &hud->transform());
        for (auto [clip, name] : {std::pair{&sounds->Item_Grab, "grab"}, {&sounds->Door_TryOpen, "rattle"},
                                  {&sounds->Door_UnLock, "unlock"}, {&sounds->Door_Close, "close"},
                                  {&sounds->Door_Wooden_Open, "open"}, {&sounds->Audio_Drawer_Open, "drawer"},
                                  {&sounds->Audio_Cabinet_Open, "cabinet"},
                                  {&sounds->Audio_PressAndHoldMaintainDone, "done"}})
            *clip = Clip(name, 0.2f);
        sounds->audioClip_PaperCrease = {Clip("paper", 0.2f)};

        camera = Make<engine::Camera>("MainCamera");
        camera->gameObject().SetTag("MainCamera");
        camera->transform().SetPosition({0, 1.6f, 0});
        player->distance = 3;

        hands = Make<Corvale::FPSHandRotator>("Hands");
        hands->Wrench = w.CreateGameObject("Wrench", &hands->transform());
        hands->Hammer = w.CreateGameObject("Hammer", &hands->transform());
        hands->Broom = w.CreateGameObject("Broom", &hands->transform());

        panel = w.CreateGameObject("Panel_Task");
        templ = w.CreateGameObject("TaskRow");
        templ->SetActive(false);
        templ->AddComponent<Corvale::TaskItemUI>();
        tasks = Make<Corvale::TaskManager>("TaskManager");
        tasks->TaskTemplate = templ;
        tasks->Panel_Task = panel;
        tasks->AssignTheTaskOnStart = false;
        tasks->Tasks = std::move(taskList);
        Activate();
        w.Step();
        for (const Corvale::TaskItem& t : tasks->Tasks) tasks->AssignTask(t.ID);
        w.RunFor(1.4);
    }

    static Corvale::TaskItem Task(int id, const std::string& objective, int total = 1) {
        Corvale::TaskItem t;
        t.ID = id;
        t.Title = objective;
        t.ObjectiveName = objective;
        t.TotalAmount = total;
        return t;
    }

    // An item in front of the camera (at eye height, `ahead` units on), tagged "Item", with a
    // box shape and a highlighter. Switched on before it is returned.
    Corvale::ItemScript* MakeItem(const std::string& name, Corvale::ItemType type,
                                  Corvale::InteractionType verb = Corvale::InteractionType::Grab,
                                  engine::Vector3 at = {0, 1.6f, 2}) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->SetActive(false);
        go->SetTag("Item");
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        go->AddComponent<engine::Outline>()->SetEnabled(false);
        auto* item = go->AddComponent<Corvale::ItemScript>();
        item->itemType = type;
        item->interactionType = verb;
        item->Name = name;
        return item;
    }
    // A press-and-hold job of `steps` steps with its progress image.
    Corvale::ItemScript* MakeJob(const std::string& name, Corvale::InteractionType verb, float steps,
                                 engine::Vector3 at = {0, 1.6f, 2}) {
        Corvale::ItemScript* item = MakeItem(name, Corvale::ItemType::ItemToMaintain, verb, at);
        item->gameObject().AddComponent<Corvale::ItemToMaintainScript>()->durationForMaintain = steps;
        auto* fill = w.CreateGameObject(name + "Progress", &hud->transform())->AddComponent<engine::Image>();
        fill->gameObject().SetActive(false);
        item->imageToFill = fill;
        return item;
    }
    void On(Corvale::ItemScript* item) { item->gameObject().SetActive(true); }

    // Aim: straight ahead, at the sky, or at a point.
    void LookAhead() { camera->transform().SetRotation(engine::Quaternion::identity()); }
    void LookUp() { camera->transform().SetRotation(engine::Quaternion::Euler({-89, 0, 0})); }
    void LookAt(engine::Vector3 p) { camera->transform().LookAt(p); }

    engine::InputSystem& input() { return engine::InputSystem::Of(w); }
    // Presses and releases the interact key: the release is seen in the second frame.
    void Press() {
        input().QueueKeyDown(engine::KeyCode::E);
        w.Step();
        input().QueueKeyUp(engine::KeyCode::E);
        w.Step();
    }
    void HoldKey() { input().QueueKeyDown(engine::KeyCode::E); }
    void ReleaseKey() { input().QueueKeyUp(engine::KeyCode::E); }
    // Lets the items' shared 0.5 s guard pass.
    void Settle() { w.RunFor(0.6); }

    bool Highlighted(Corvale::ItemScript* item) { return item->GetComponent<engine::Outline>()->highlighted(); }
    std::string Info() { return hud->InfoText(); }
    bool Done(int id) { return tasks->FindTask(id)->isDone; }
    int Left(int id) { return tasks->FindTask(id)->Amount; }

    engine::Camera* camera = nullptr;
    Corvale::FPSHandRotator* hands = nullptr;
    Corvale::TaskManager* tasks = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* templ = nullptr;
};

}  // namespace kittest
