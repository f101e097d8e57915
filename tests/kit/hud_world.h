/*
 * Assembles, in code, the scene that HUD and inventory tests run against, on top of the services
 * and player that PlayerWorld supplies. A fixture first calls BuildHud(), which creates the
 * components and wires their references to each other, and then adds its equipment templates to
 * the inventory made there. Open() comes last: it activates the finished scene and runs one step,
 * after which Key() feeds input and the small query methods report mode, freezing, pointer and
 * panels. The pointers that BuildHud() fills are shared by the helpers and the tests, so none of
 * them can be used before it has run.
 */
#pragma once
// The player's room with the whole HUD: the game panel, pause, the tool panel, the speech box
// and an inventory with a row template and two containers. Equipment templates are added with
// MakePiece before Open() switches everything on.
#include <string>

#include "engine/anim/animation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_outline.h"
#include "kit/hud/mechanic_selection_manager.h"
#include "kit/hud/speech_manager.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/inventory/object_placing.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/movement/first_person_controller.h"
#include "player_world.h"

namespace kittest {

class HudWorld : public PlayerWorld {
protected:
    HudWorld() { engine::RegisterPhysicsTypes(); }

    // Builds and wires only; nothing is activated here, so a fixture can still add pieces or
    // change fields before Open().
    void BuildHud() {
        // Has to come first, because the lines below dereference hud and player, which this class
        // never sets itself.
        BuildServices();
        hud->Panel_GameUI = w.CreateGameObject("Panel_GameUI", &hud->transform());
        popup = w.CreateGameObject("Popup", &hud->transform());
        popup->SetActive(false);
        popupAnim = popup->AddComponent<engine::Animation>();
        popupAnim->playAutomatically = false;
        popupAnim->clip = std::make_shared<engine::AnimationClip>("Pop", 1.0f);
        // The same clip is registered twice, as the default clip and under the name "Pop", so it
        // can be played either way.
        popupAnim->AddClip(popupAnim->clip, "Pop");
        hud->Panel_SpendGetNotification = popup;
        controller = player->gameObject().AddComponent<Corvale::FirstPersonController>();
        player->firstPersonController = controller;

        tools = Make<Corvale::MechanicSelectionManager>("Tools", &hud->transform());
        tools->Panel_MechanicSelection = w.CreateGameObject("Panel_MechanicSelection", &tools->transform());
        tools->Panel_MechanicSelection->SetActive(false);
        // The loop runs over the addresses of the four button fields, so assigning through slot
        // fills the manager's own references.
        for (auto* slot : {&tools->Button_Free, &tools->Button_Build, &tools->Button_Fix, &tools->Button_Clean}) {
            *slot = w.CreateGameObject("ToolButton", &tools->transform());
            (*slot)->AddComponent<engine::UIOutline>();
        }

        speech = Make<Corvale::SpeechManager>("Speech", &hud->transform());
        speech->Panel_Speech = w.CreateGameObject("Panel_Speech", &speech->transform());
        speech->Panel_Speech->SetActive(false);
        speech->Text_Speaker = Make<engine::Text>("Speaker", &speech->transform());
        speech->Text_SpeechText = Make<engine::Text>("Line", &speech->transform());

        inventory = Make<Corvale::InventoryManager>("Inventory");
        inventory->Container_Decoration = w.CreateGameObject("Decorations", &inventory->transform());
        inventory->Container_Poster = w.CreateGameObject("Posters", &inventory->transform());
        inventory->Panel_LocatingInfo = w.CreateGameObject("LocatingInfo");
        inventory->Panel_LocatingInfo->SetActive(false);
        inventory->shop = w.CreateGameObject("Shop");
        // The template itself stays switched off; the rows copied from it are expected to be
        // switched on when they are shown.
        rowTemplate = w.CreateGameObject("Row");
        rowTemplate->SetActive(false);
        auto* row = rowTemplate->AddComponent<Corvale::EquipmentScript>();
        // The money text sits on the row object itself, while name, experience and icon are
        // children, so the icon can be hidden without hiding the row.
        row->Text_Money = rowTemplate->AddComponent<engine::Text>();
        row->Text_Name = w.CreateGameObject("Name", &rowTemplate->transform())->AddComponent<engine::Text>();
        row->Text_Experience = w.CreateGameObject("Xp", &rowTemplate->transform())->AddComponent<engine::Text>();
        row->Image_Experience = w.CreateGameObject("XpIcon", &rowTemplate->transform())->AddComponent<engine::Image>();
        inventory->EquipmentRowTemplate = rowTemplate;

        camera = Make<engine::Camera>("MainCamera");
        camera->gameObject().SetTag("MainCamera");
        camera->transform().SetPosition({0, 1.6f, 0});
        hands = Make<Corvale::FPSHandRotator>("Hands");
        hands->Hammer = w.CreateGameObject("Hammer", &hands->transform());
        hands->Wrench = w.CreateGameObject("Wrench", &hands->transform());
        hands->Broom = w.CreateGameObject("Broom", &hands->transform());
    }

    // An equipment template (switched off, as scenes keep them): a box trigger with a kinematic
    // placing body, a mesh renderer and, for posters, a sprite renderer.
    Corvale::PhysicalEquipmentDetails* MakePiece(const std::string& name, Corvale::EquipmentType type, int price = 10,
                                                 int xp = 1) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->SetActive(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        // The centre is not set here. BuildRoom() raises the lamp's to 0.35, so that its 0.6 cube
        // spans 0.05 to 0.65 above the origin.
        box->SetSize({0.6f, 0.6f, 0.6f});
        box->SetIsTrigger(true);
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::MeshRenderer>();
        // Posters show the result of the fit test through the sprite's colour, decorations through
        // the mesh material.
        if (type == Corvale::EquipmentType::Poster) go->AddComponent<engine::SpriteRenderer>();
        auto* piece = go->AddComponent<Corvale::PhysicalEquipmentDetails>();
        piece->Name = name;
        piece->equipmentType = type;
        piece->Price = price;
        piece->RequiredExperience = xp;
        piece->TotalHealth = 100;
        go->AddComponent<Corvale::ObjectPlacing>();
        // Rows and the check for clashing names work from this list when the scene opens, so a
        // piece has to be in it before Open().
        inventory->Equipments.emplace_back(piece);
        return piece;
    }

    // The step after Activate() lets start-up work finish, so tests can look up rows as soon as
    // this returns.
    void Open() {
        Activate();
        w.Step();
    }

    // Press and release go into separate steps, so one frame sees the key go down and a later one
    // sees it come up.
    void Key(engine::KeyCode k) {
        input().QueueKeyDown(k);
        w.Step();
        input().QueueKeyUp(k);
        w.Step();
    }

    // Shares its name with the enum. C++ ignores functions when it looks up a name before ::, so
    // tests can write both Mode() and Mode::Free.
    Corvale::Mode Mode() const { return profile->CurrentMode; }
    bool Frozen() const { return !controller->enabled(); }
    bool PointerFree() { return input().lockState() == engine::CursorLockMode::Confined && input().cursorVisible(); }
    // Reads the panel's own switch only; a panel under an inactive parent still counts as shown.
    bool PanelShown(const engine::Ref<engine::GameObject>& p) const { return p->activeSelf(); }

    // Non-owning pointers to objects made through the world. They stay null until BuildHud() runs
    // and are not cleared if a test destroys the object.
    engine::GameObject* popup = nullptr;
    engine::Animation* popupAnim = nullptr;
    engine::GameObject* rowTemplate = nullptr;
    Corvale::FirstPersonController* controller = nullptr;
    Corvale::MechanicSelectionManager* tools = nullptr;
    Corvale::SpeechManager* speech = nullptr;
    Corvale::InventoryManager* inventory = nullptr;
};

}  // namespace kittest
