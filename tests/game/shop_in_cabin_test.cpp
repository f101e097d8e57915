// The shop in the shipped cabin: coins from a task buy a decoration at the seller, the player
// places it through the hologram, and a fresh world reading the same store file (a new run of
// the game, before its session start clears the store) rebuilds it where it was placed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "game/flight/flight_manager.h"
#include "game_world.h"
#include "tests/support/cabin_driver.h"
#include "kit/camera/camera_script.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/hud/game_canvas.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/inventory/object_placing.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/player/hero_player_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_manager.h"
#include "kit/world/civilian_controller.h"
#include "kit/world/day_night_manager.h"
#include "engine/ui/image.h"

namespace gametest {
namespace {


class ShopInCabin : public GameWorld {
protected:
    ShopInCabin() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        storePath = testing::TempDir() + "shop_in_cabin_" + std::to_string(::getpid()) + ".db";
        std::filesystem::remove(storePath);
        engine::SetStore(w, engine::OpenSqliteStore(storePath));
    }
    ~ShopInCabin() override {
        engine::SetStore(w, engine::MakeMemoryStore());
        std::filesystem::remove(storePath);
    }

    static void LoadInto(engine::World& world) {
        world.MakeCurrent();
        engine::SceneManager::Of(world).SetContentRoot(TTU_SOURCE_DIR "/content");
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(world).LoadSceneNow("Gameplay", &error)) << error;
    }

    engine::InputSystem& input() { return engine::InputSystem::Of(w); }
    Corvale::CameraScript* Look() { return Corvale::CameraScript::Instance.get(); }
    engine::Vector3 Eye() { return Look()->transform().position(); }
    Corvale::Mode Mode() { return Corvale::AdvancedGameManager::Instance->CurrentMode; }
    Corvale::InventoryManager* Inventory() { return Corvale::InventoryManager::Instance.get(); }

    testsupport::CabinDriver drive{w};
    bool TurnToward(engine::Vector3 p) { return drive.TurnToward(p); }
    void AimAt(engine::Vector3 p) { drive.AimAt(p); }
    void WalkTo(engine::Vector3 p, float reach) { drive.WalkTo(p, reach); }
    void Press(engine::KeyCode k = engine::KeyCode::E) { drive.Press(k); }
    static engine::Button* ButtonAt(engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
    }
    bool Shown(const std::string& path) {
        engine::GameObject* go = w.Find(path);
        return go && go->activeInHierarchy();
    }

    std::string storePath;
};

TEST_F(ShopInCabin, CoinsFromATaskBuyADecorationThatIsPlacedAndRebuiltFromTheStoreFile) {
    LoadInto(w);
    w.Step();
    Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(store().GetInt("Money", 50), 50);

    // Earn: report for duty to the captain (10 coins), enough for the 60-coin palm.
    w.RunUntil([&] { return tasks->FindRow(1) && tasks->FindRow(1)->gameObject().activeInHierarchy(); }, 15);
    AimAt(w.Find("Captain")->transform().position() + engine::Vector3{0, 1.5f, 0});
    Press();
    w.RunFor(2.1);
    ASSERT_EQ(store().GetInt("Money"), 60);

    // The seller: three meeting lines, then the shop.
    const engine::Vector3 seller = w.Find("Seller")->transform().position() + engine::Vector3{0, 1.2f, 0};
    AimAt(seller);
    for (int talk = 0; talk < 3; ++talk) {
        Press();
        w.RunFor(0.6);
        EXPECT_EQ(Mode(), Corvale::Mode::Free);
    }
    EXPECT_EQ(store().GetInt("Meet_Before_Seller"), 1);
    AimAt(seller);
    Press();
    ASSERT_EQ(Mode(), Corvale::Mode::InSellerList);
    EXPECT_TRUE(Shown("HUDPanels/ShopPanel"));

    // Buy the palm with its row's button.
    Corvale::EquipmentScript* palm = Inventory()->FindRow("Potted Palm");
    ASSERT_NE(palm, nullptr);
    ASSERT_NE(ButtonAt(palm->gameObject(), "Use"), nullptr);
    EXPECT_TRUE(ButtonAt(palm->gameObject(), "Use")->Press());
    EXPECT_EQ(store().GetInt("Potted Palm"), 1);
    EXPECT_EQ(store().GetInt("Money"), 0);
    Corvale::EquipmentScript* lamp = Inventory()->FindRow("Reading Lamp");
    ButtonAt(lamp->gameObject(), "Use")->Press();
    EXPECT_EQ(lamp->status(), "Need 90 more coins");
    ASSERT_TRUE(ButtonAt(*w.Find("HUDPanels/ShopPanel"), "Close")->Press());
    EXPECT_EQ(Mode(), Corvale::Mode::Free);
    EXPECT_FALSE(Shown("HUDPanels/ShopPanel"));

    // Once the passengers are seated, take the hammer, walk to the back and place the palm.
    w.RunUntil([] { return FlightManager::Instance->GetCurrentState() == FlightManager::FlightState::Boarding_Complete; }, 50);
    w.RunFor(8);
    Press(engine::KeyCode::Tab);
    ASSERT_TRUE(ButtonAt(*w.Find("HUDPanels/Tools"), "Panel/Build")->Press());
    EXPECT_EQ(Corvale::FPSHandRotator::Instance->Current_HandType, Corvale::Hand_Type::Build);
    ASSERT_TRUE(Shown("HUDPanels/ShopPanel"));
    EXPECT_EQ(palm->Text_Money->text, "You have 1");
    // Escape backs out of the inventory; the hammer opens it again.
    Press(engine::KeyCode::Escape);
    EXPECT_EQ(Mode(), Corvale::Mode::Free);
    EXPECT_FALSE(Shown("HUDPanels/ShopPanel"));
    Press(engine::KeyCode::Tab);
    ASSERT_TRUE(ButtonAt(*w.Find("HUDPanels/Tools"), "Panel/Build")->Press());
    ASSERT_TRUE(Shown("HUDPanels/ShopPanel"));
    ASSERT_TRUE(ButtonAt(palm->gameObject(), "Use")->Press());
    ASSERT_EQ(Mode(), Corvale::Mode::InInventoryLocating);
    EXPECT_FALSE(Shown("HUDPanels/ShopPanel"));
    EXPECT_TRUE(Shown("HUDPanels/LocatingInfo"));

    WalkTo({0, 0, 4.9f}, 0.3f);
    AimAt({-0.75f, 0, 5.5f});
    w.RunFor(0.5);
    engine::Ref<engine::GameObject> hologram = Inventory()->CreatedObject;
    ASSERT_TRUE(hologram);
    ASSERT_TRUE(Inventory()->currentPlacingScript->CanLocate) << "the palm fits in the shop area";
    input().QueueKeyDown(engine::KeyCode::Mouse0);
    w.Step();
    input().QueueKeyUp(engine::KeyCode::Mouse0);
    w.Step();
    EXPECT_EQ(Mode(), Corvale::Mode::Free);
    ASSERT_TRUE(hologram);
    EXPECT_EQ(hologram->transform().parent(), &w.Find("PlacedEquipment")->transform());
    const engine::Vector3 placedAt = hologram->transform().position();
    const engine::Vector3 placedTurn = hologram->transform().eulerAngles();
    EXPECT_NEAR(placedAt.x, -0.75f, 0.3f);
    EXPECT_NEAR(placedAt.z, 5.5f, 0.3f);
    EXPECT_EQ(store().GetInt("Potted Palm"), 0);
    EXPECT_EQ(store().GetInt("Potted Palm_Count"), 0);

    // A new run of the game: a fresh world on the same store file rebuilds the palm before its
    // first frame (the session start that clears the store comes after).
    {
        engine::World fresh;
        engine::SetStore(fresh, engine::OpenSqliteStore(storePath));
        LoadInto(fresh);
        Corvale::InventoryManager* inventory = Corvale::InventoryManager::Instance.get();
        ASSERT_NE(inventory, nullptr);
        inventory->LoadAllObjects();
        inventory->LoadBuiltObjects();
        ASSERT_EQ(inventory->CurrentEquipmentList.size(), 1u);
        engine::GameObject* rebuilt = inventory->CurrentEquipmentList[0].get();
        EXPECT_EQ(rebuilt->transform().parent(), &fresh.Find("PlacedEquipment")->transform());
        EXPECT_TRUE(rebuilt->activeInHierarchy());
        const engine::Vector3 at = rebuilt->transform().position();
        EXPECT_NEAR(at.x, placedAt.x, 1e-4);
        EXPECT_NEAR(at.y, placedAt.y, 1e-4);
        EXPECT_NEAR(at.z, placedAt.z, 1e-4);
        EXPECT_NEAR(rebuilt->transform().eulerAngles().y, placedTurn.y, 1e-2);
        fresh.Step();  // the placing parts go at the end of the frame
        EXPECT_EQ(rebuilt->GetComponent<Corvale::ObjectPlacing>(), nullptr);
        EXPECT_FALSE(rebuilt->GetComponent<engine::BoxCollider>()->isTrigger());
    }
    w.MakeCurrent();
}

// What the money bought outlasts the flight: after Next flight a bought piece not yet placed is
// still owned, a placed one still stands (once, not twice) with its saved slot, and both can be
// used as before; a new session clears them like everything else.
TEST_F(ShopInCabin, NextFlightKeepsTheBoughtAndPlacedPiecesAndANewSessionClearsThem) {
    LoadInto(w);
    w.Step();
    store().SetInt("Money", 200);
    store().SetInt("Experience", 5);
    Corvale::AdvancedGameManager::Instance->UpdatePlayerValues();
    Corvale::EquipmentScript* palm = Inventory()->FindRow("Potted Palm");
    ASSERT_NE(palm, nullptr);
    ASSERT_TRUE(palm->Buy());
    ASSERT_TRUE(palm->Buy());
    ASSERT_EQ(store().GetInt("Money"), 80);

    // Place one of the two at the back once the passengers are seated.
    w.RunUntil([] { return FlightManager::Instance->GetCurrentState() == FlightManager::FlightState::Boarding_Complete; }, 50);
    w.RunFor(8);
    Inventory()->LoadMyInventory();
    palm->Interact();
    ASSERT_EQ(Mode(), Corvale::Mode::InInventoryLocating);
    WalkTo({0, 0, 4.9f}, 0.3f);
    AimAt({-0.75f, 0, 5.5f});
    w.RunFor(0.5);
    ASSERT_TRUE(Inventory()->currentPlacingScript && Inventory()->currentPlacingScript->CanLocate);
    engine::Ref<engine::GameObject> placed = Inventory()->CreatedObject;
    input().QueueKeyDown(engine::KeyCode::Mouse0);
    w.Step();
    input().QueueKeyUp(engine::KeyCode::Mouse0);
    w.Step();
    ASSERT_EQ(Mode(), Corvale::Mode::Free);
    ASSERT_EQ(store().GetInt("Potted Palm"), 1);
    ASSERT_TRUE(store().HasKey("Potted Palm0_PosX"));

    // Land and take the next flight from the level-complete panel.
    FlightManager::Instance->LandedState();
    w.Step();
    ASSERT_TRUE(ButtonAt(*w.Find("FlowUI/LevelCompleteFlight"), "NextButton")->Press());
    w.RunFor(1.0);
    EXPECT_EQ(FlightManager::Instance->GetCurrentState(), FlightManager::FlightState::Not_Started);
    EXPECT_EQ(store().GetInt("Money"), 80);
    EXPECT_FALSE(store().HasKey("Experience")) << "the rest of the store starts over";
    EXPECT_EQ(store().GetInt("Potted Palm"), 1) << "the bought piece is still owned";
    EXPECT_EQ(store().GetInt("Potted Palm_Count"), 0);
    for (const char* field : {"_PosX", "_PosY", "_PosZ", "_RotX", "_RotY", "_RotZ", "_ScaleX", "_ScaleY", "_ScaleZ"})
        EXPECT_TRUE(store().HasKey(std::string("Potted Palm0") + field)) << field;
    ASSERT_TRUE(placed) << "the placed piece still stands";
    EXPECT_TRUE(placed->activeInHierarchy());
    EXPECT_EQ(w.Find("PlacedEquipment")->transform().children().size(), 1u) << "stood up once, not twice";
    ASSERT_EQ(Inventory()->CurrentEquipmentList.size(), 1u);
    EXPECT_EQ(Inventory()->CurrentEquipmentList[0].get(), placed.get());
    Inventory()->LoadMyInventory();
    EXPECT_EQ(palm->Text_Money->text, "You have 1");

    // Taken back after the proceed, its saved slot goes with it.
    Corvale::HeroPlayerScript::Instance->GrabTheItemBackToInventory(placed->GetComponent<Corvale::PhysicalEquipmentDetails>());
    w.Step();
    EXPECT_FALSE(store().HasKey("Potted Palm0_PosX"));
    EXPECT_TRUE(Inventory()->CurrentEquipmentList.empty());
    // Placed again, then a new session: the gameplay scene loaded afresh (from the menu, or a
    // new run of the game) clears both on its first frame.
    store().SetFloat("Potted Palm0_PosX", -0.75f);
    store().SetFloat("Potted Palm0_PosY", 0);
    store().SetFloat("Potted Palm0_PosZ", 5.5f);
    store().Save();
    LoadInto(w);
    w.Step();
    EXPECT_FALSE(store().HasKey("Potted Palm"));
    EXPECT_FALSE(store().HasKey("Potted Palm_Count"));
    EXPECT_FALSE(store().HasKey("Potted Palm0_PosX"));
    EXPECT_TRUE(w.Find("PlacedEquipment")->transform().children().empty());
}

// The cabin's evening: at sunset the strolling passengers head for the lavatory and vanish there,
// at sunrise they come out again; the blinking image over the HUD never takes a tap.
TEST_F(ShopInCabin, NightSendsTheStrollersIntoTheLavatoryAndMorningBringsThemOut) {
    LoadInto(w);
    w.Step();
    Corvale::GameCanvas* hud = Corvale::GameCanvas::Instance.get();
    EXPECT_FALSE(hud->image_Blinking->GetComponent<engine::Image>()->raycastTarget);
    w.RunFor(3.0);  // the day's opening blink has played
    EXPECT_FALSE(hud->image_Blinking->activeSelf());

    Corvale::DayNightManager* clock = Corvale::DayNightManager::Instance.get();
    ASSERT_NE(clock, nullptr);
    engine::Ref<Corvale::CivilianController> strollers[2] = {
        w.Find("Strollers/Stroller1")->GetComponent<Corvale::CivilianController>(),
        w.Find("Strollers/Stroller2")->GetComponent<Corvale::CivilianController>()};
    clock->time = 20 * 3600 + 1;  // just past sunset (the timetable's clock only creeps)
    w.Step();
    for (auto& s : strollers) EXPECT_TRUE(s->isGoingHome);
    w.RunUntil([&] { return !strollers[0]->gameObject().activeSelf() && !strollers[1]->gameObject().activeSelf(); }, 30);
    for (auto& s : strollers) EXPECT_FALSE(s->gameObject().activeSelf());

    clock->Sleep();
    w.Step();
    for (auto& s : strollers) {
        EXPECT_TRUE(s->gameObject().activeSelf());
        EXPECT_FALSE(s->isGoingHome);
    }
}

}  // namespace
}  // namespace gametest
