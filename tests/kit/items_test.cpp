// Item kinds and their reactions, the shared repeat guard, the two task words, sleeping, paper
// notes, and equipment wear and repair.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "kit/camera/camera_script.h"
#include "kit/doors/door_script.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/items/task_props.h"
#include "player_world.h"

namespace kittest {
namespace {

using Corvale::InteractionType;
using Corvale::ItemType;

// Adds nothing to PlayerWorld. Each test calls BuildPlayer() itself, because the tasks it needs
// are passed in there.
class Items : public PlayerWorld {};

TEST_F(Items, EveryKindReactsAsItShouldAndStillReportsBothWords) {
    struct Case {
        ItemType type;
        bool destroyed;
        const char* sound;     // "" for none
        const char* gameCall;  // the game's component called on the item, "" for none
    };
    const Case cases[] = {
        {ItemType::Door, false, "", "DoorToggle"},   {ItemType::Key, true, "grab", ""},
        {ItemType::Note, false, "", ""},             {ItemType::None, false, "", ""},
        {ItemType::MedKit, false, "grab", ""},       {ItemType::ItemToMaintain, true, "done", ""},
        {ItemType::NPC, false, "", "SpeakwithHero"}, {ItemType::Shop, false, "", ""},
        {ItemType::MoneyBag, true, "", ""},          {ItemType::Seller, false, "", "Talk"},
        {ItemType::Bin, false, "", ""},              {ItemType::Equipment, false, "", ""},
        {ItemType::OldPaper, false, "paper", ""},    {ItemType::Phone, false, "", ""},
        {ItemType::Flower, true, "grab", ""},
    };
    BuildPlayer();
    for (const Case& c : cases) {
        const std::string name = engine::EnumName(c.type);
        SCOPED_TRACE(name);
        // An item reports its verb and its name as separate words. Task 1 waits for the verb and
        // task 2 for the name, which here is also the name of the kind.
        tasks->Tasks = {Task(1, "Interact"), Task(2, name)};
        for (int id : {1, 2}) tasks->AssignTask(id);
        w.RunFor(1.4);
        auto* item = MakeItem(name, c.type, InteractionType::Interact);
        // The probe records the game calls made on the item and is enough of a companion for
        // doors, passengers and the seller. Keys and money bags need their real components, added
        // below.
        auto* probe = item->gameObject().AddComponent<ItemProbe>();
        if (c.type == ItemType::Key) item->gameObject().AddComponent<Corvale::KeyScript>();
        if (c.type == ItemType::MoneyBag) item->gameObject().AddComponent<Corvale::GainScript>();
        On(item);
        // Sounds add up over the whole loop, so only the difference made by this use is checked.
        const int played = sound->PlayCount(c.sound);
        engine::Ref<Corvale::ItemScript> live = item;
        item->Interact();
        EXPECT_EQ(Info(), name);
        // An item that is used up disappears at the end of the frame, so `live` tells nothing
        // before this step.
        w.Step();
        EXPECT_EQ(!live, c.destroyed);
        EXPECT_EQ(sound->PlayCount(c.sound) - played, *c.sound ? 1 : 0);
        // The probe sits on the item and is gone with it, so it can be read only when the item
        // stays.
        if (!c.destroyed) {
            EXPECT_EQ(probe->calls, *c.gameCall ? std::vector<std::string>{c.gameCall} : std::vector<std::string>{});
        }
        EXPECT_TRUE(Done(1));
        EXPECT_TRUE(Done(2));
        // Tasks, saved values and any item left over are cleared, so that no case sees the results
        // of the one before.
        tasks->ResetForNewFlight();
        store().DeleteAll();
        if (!c.destroyed) w.DestroyImmediate(&item->gameObject());
        Settle();
    }
}

// A kind whose companion is missing does nothing for that use: no sound, nothing destroyed,
// nothing paid; one error names the object and the component; the words and HUD text still go.
TEST_F(Items, AKindWithoutItsCompanionDoesNothingButSayWhatIsMissing) {
    const struct {
        ItemType type;
        const char* missing;
    } cases[] = {
        {ItemType::Door, "Door"},       {ItemType::Key, "KeyScript"},         {ItemType::Cabinet, "CabinetScript"},
        {ItemType::Drawer, "DrawerScript"}, {ItemType::Box, "BoxScript"},   {ItemType::NPC, "CivilianController"},
        {ItemType::MoneyBag, "GainScript"}, {ItemType::Seller, "SellerScript"},
    };
    BuildPlayer();
    for (const auto& c : cases) {
        const std::string name = engine::EnumName(c.type);
        SCOPED_TRACE(name);
        tasks->Tasks = {Task(1, "Interact"), Task(2, name)};
        for (int id : {1, 2}) tasks->AssignTask(id);
        w.RunFor(1.4);
        auto* item = MakeItem(name, c.type, InteractionType::Interact);
        On(item);
        engine::Ref<Corvale::ItemScript> live = item;
        // The store is emptied after every round, so the starting amount stands in until something
        // writes the money key.
        const int money = store().GetInt("Money", profile->StartingMoneyAmount);
        const int grabs = sound->PlayCount("grab");
        // Without this, errors from earlier rounds would be counted with the one expected here.
        log.Clear();
        item->Interact();
        // Gives a wrongly destroyed item the time to vanish; without the step, `live` would still
        // look valid.
        w.Step();
        EXPECT_TRUE(live) << "kept for another try";
        EXPECT_EQ(sound->PlayCount("grab"), grabs);
        EXPECT_EQ(store().GetInt("Money", profile->StartingMoneyAmount), money);
        EXPECT_EQ(player->Keys_Grabbed, std::vector<int>{});
        // One use gives one error. For the door it reads: ItemScript on "Door": Door item without
        // its Door component does nothing.
        EXPECT_EQ(log.CountContaining(std::string("without its ") + c.missing + " component"), 1);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ItemScript on \"" + name + "\": " + name + " item without its " +
                                                         c.missing + " component does nothing."));
        EXPECT_EQ(Info(), name);
        EXPECT_TRUE(Done(1));
        EXPECT_TRUE(Done(2));
        tasks->ResetForNewFlight();
        store().DeleteAll();
        // The item is expected to have survived its use, so unlike in the test above it is removed
        // every time.
        w.DestroyImmediate(&item->gameObject());
        Settle();
    }
}

TEST_F(Items, TwoItemsUsedWithinHalfASecondOnlyTheFirstReacts) {
    BuildPlayer({Task(1, "Grab", 3)});
    auto* a = MakeItem("A", ItemType::MedKit);
    auto* b = MakeItem("B", ItemType::MedKit, InteractionType::Grab, {3, 0, 3});
    On(a);
    On(b);
    w.Step();
    a->Interact();
    w.RunFor(0.4);
    // This comes 0.4 s after the first use, so it is ignored although it is a different item: the
    // guard is shared, and the count stays at 2.
    b->Interact();
    EXPECT_EQ(Left(1), 2);
    w.RunFor(0.2);
    // This comes 0.6 s after the first use and counts. The refused try at 0.4 s did not restart
    // the wait, or this one would be refused too.
    b->Interact();
    EXPECT_EQ(Left(1), 1);
}

TEST_F(Items, KeysAreKeptInPickUpOrderAndOpenTheirLockedDoor) {
    BuildPlayer();
    engine::GameObject* doorObject = w.CreateGameObject("Door");
    doorObject->transform().SetPosition({10, 0, 0});
    doorObject->AddComponent<engine::BoxCollider>();
    auto* door = doorObject->AddComponent<Corvale::DoorScript>();
    door->isLocked = true;
    door->KeyID_ToOpen = 7;
    w.RunFor(1.1);
    door->TryToOpen();
    EXPECT_EQ(sound->PlayCount("rattle"), 1);

    // Two keys with the same number are both kept; the list does not drop duplicates.
    for (int i = 0; i < 2; ++i) {
        auto* key = MakeItem("Key", ItemType::Key);
        key->gameObject().AddComponent<Corvale::KeyScript>()->KeyID = 7;
        On(key);
        engine::Ref<Corvale::ItemScript> live = key;
        w.Step();
        Press();
        EXPECT_FALSE(live) << "a used key disappears";
        Settle();
    }
    EXPECT_EQ(player->Keys_Grabbed, (std::vector<int>{7, 7}));
    EXPECT_EQ(player->GetCurrentKey(), 7);

    w.RunFor(1.1);
    // With key 7 held, the locked door unlocks at once and opens by itself about half a second
    // later, so right after the call it is unlocked but still shut.
    door->TryToOpen();
    EXPECT_EQ(sound->PlayCount("unlock"), 1);
    EXPECT_FALSE(door->isLocked);
    EXPECT_FALSE(door->isOpened);
    w.RunFor(0.55);
    EXPECT_TRUE(door->isOpened);
}

TEST_F(Items, AMoneyBagPaysItsAmountWithTheNoticeAndDisappears) {
    BuildPlayer();
    const int before = store().GetInt("Money", profile->StartingMoneyAmount);
    auto* bag = MakeItem("Bag", ItemType::MoneyBag);
    bag->gameObject().AddComponent<Corvale::GainScript>()->amount = 25;
    On(bag);
    engine::Ref<Corvale::ItemScript> live = bag;
    w.Step();
    Press();
    // The fallback of -1 makes sure the new amount was really written and does not come from a
    // default.
    EXPECT_EQ(store().GetInt("Money", -1), before + 25);
    ASSERT_FALSE(hud->spendGetShown.empty());
    EXPECT_EQ(hud->spendGetShown.back(), 25);
    EXPECT_FALSE(live);
}

TEST_F(Items, OpenReportsTheVerbThenTheNameEachCountingItsOwnTask) {
    // The second task asks for two, so a name reported twice by one press would show as 0 left
    // instead of 1.
    BuildPlayer({Task(1, "Open"), Task(2, "Locker", 2)});
    auto* locker = MakeItem("Locker", ItemType::None, InteractionType::Open);
    On(locker);
    w.Step();
    Press();
    EXPECT_TRUE(Done(1));
    EXPECT_EQ(Left(2), 1);
}

TEST_F(Items, APaperNoteIsReadOnceAndCannotBeAimedAtWhileItFalls) {
    // Two reads are asked for, so that a second one, if it got through, would change the count.
    BuildPlayer({Task(1, "Read", 2)});
    auto* paper = MakeItem("Paper", ItemType::OldPaper, InteractionType::Read);
    // Kinematic at first, so the note stays in place until reading lets it go.
    paper->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    w.CreateGameObject("Fold", &paper->transform());
    // The order of the children matters: the writing is child 1, the one expected to be switched
    // off when the note falls.
    w.CreateGameObject("Writing", &paper->transform());
    On(paper);
    engine::Ref<Corvale::ItemScript> live = paper;
    w.Step();
    Press();
    EXPECT_EQ(Left(1), 1);
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), nullptr);
    // Waits out the repeat guard, so that the second press fails because the note can no longer be
    // aimed at and not because it came too soon.
    Settle();
    Press();
    EXPECT_EQ(Left(1), 1);
    w.RunFor(0.6);
    // By now physics moves the note, its writing is hidden, and about two seconds later the object
    // is gone.
    EXPECT_FALSE(paper->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(paper->transform().GetChild(1)->gameObject().activeSelf());
    w.RunFor(2.1);
    EXPECT_FALSE(live);
}

TEST_F(Items, SleepingFreezesThePlayerThenHealsAndRests) {
    BuildPlayer();
    auto* look = camera->gameObject().AddComponent<Corvale::CameraScript>();
    auto* capsule = player->gameObject().AddComponent<engine::CharacterController>();
    // The player's reference is set by hand because the controller was added after the player had
    // been built.
    player->characterController = capsule;
    player->Health = 20;
    player->Stamina = 980;
    auto* bed = MakeItem("Bed", ItemType::Bed, InteractionType::Sleep);
    On(bed);
    w.Step();
    Press();
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(look->enabled());
    // The rest takes effect while the player is still frozen: health rises by 50, from 20 to 70,
    // and stamina ends at 1000. Only the longer wait below gives movement and camera back.
    w.RunFor(2.1);
    EXPECT_FLOAT_EQ(player->Health, 70);
    EXPECT_FLOAT_EQ(player->Stamina, 1000);
    EXPECT_FALSE(capsule->enabled());
    w.RunFor(2.5);
    EXPECT_TRUE(capsule->enabled());
    EXPECT_TRUE(look->enabled());
}

TEST_F(Items, EquipmentWearsToItsFaultAndARepairRestoresAndSavesItsHealth) {
    BuildPlayer();
    engine::GameObject* go = w.CreateGameObject("Lamp");
    auto* fault = go->AddComponent<engine::ParticleSystem>();
    // Stopped first, so that a playing effect later can only come from the wear.
    fault->Stop();
    auto* lamp = go->AddComponent<Corvale::PhysicalEquipmentDetails>();
    lamp->Name = "Lamp";
    lamp->equipmentIndex = 2;
    lamp->TotalHealth = 12;
    lamp->FaultParticle = fault;
    // Nothing has been saved for this lamp yet, so it starts with its full health of 12.
    lamp->LoadProfile();
    EXPECT_EQ(lamp->Health, 12);

    lamp->Health = 4;
    // This use takes the last 4 points. At 0 the fault effect starts and the value is saved.
    lamp->UseTheEquipment();
    EXPECT_EQ(lamp->Health, 0);
    EXPECT_TRUE(fault->isPlaying());
    // The key is the name, the slot and "_Health", so lamps in different slots keep separate
    // values. The fallback of -1 tells a saved 0 from a missing key.
    EXPECT_EQ(store().GetInt("Lamp2_Health", -1), 0);

    lamp->Fix();
    EXPECT_EQ(lamp->Health, 12);
    EXPECT_FALSE(fault->isPlaying());
    EXPECT_EQ(store().GetInt("Lamp2_Health", -1), 12);
}

TEST_F(Items, SwitchingCollidersOnAndOffTagsTheItemOnlyWhenItHasAShape) {
    BuildPlayer();
    auto* crate = MakeItem("Crate", ItemType::Box);
    auto* body = crate->gameObject().AddComponent<engine::Rigidbody>();
    On(crate);
    crate->DeactivateCollidersAndRigidbody();
    EXPECT_FALSE(crate->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(crate->gameObject().tag(), "Untagged");
    EXPECT_TRUE(body->isKinematic());
    // Shrunk on purpose: switching the colliders back on must also restore the scale to 1.
    crate->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    crate->ActivateCollidersAndRigidbody();
    EXPECT_TRUE(crate->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(crate->gameObject().tag(), "Item");
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(crate->transform().localScale(), (engine::Vector3{1, 1, 1}));

    // The ghost has no collider, so it keeps its own tag, yet its scale is still reset to 1.
    auto* ghost = w.CreateGameObject("Ghost")->AddComponent<Corvale::ItemScript>();
    ghost->gameObject().SetTag("Phantom");
    ghost->transform().SetLocalScale({2, 2, 2});
    ghost->ActivateCollidersAndRigidbody();
    EXPECT_EQ(ghost->gameObject().tag(), "Phantom");
    EXPECT_EQ(ghost->transform().localScale(), (engine::Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

class Props : public PlayerWorld {};

TEST_F(Props, TaskItemsWaitForTheirTaskAndComeBackFreshForTheNextFlight) {
    BuildPlayer({Task(1, "Grab")});
    // Props/Live holds a key and the task's list of what it uses.
    engine::GameObject* root = w.CreateGameObject("Props");
    // The tree is built while switched off, so that PropSet and TaskProps start only when the key
    // and the item list are in place.
    root->SetActive(false);
    root->AddComponent<Corvale::PropSet>();
    engine::GameObject* live = w.CreateGameObject("Live", &root->transform());
    Corvale::ItemScript* key = MakeItem("Key", ItemType::Key);
    key->gameObject().AddComponent<Corvale::KeyScript>();
    // The key keeps its world position when it gets its parent, so it is still in front of the
    // player.
    key->transform().SetParent(&live->transform(), true);
    auto* props = w.CreateGameObject("KeyProps", &live->transform())->AddComponent<Corvale::TaskProps>();
    props->items = {&key->gameObject()};
    On(key);
    root->SetActive(true);
    w.Step();

    EXPECT_FALSE(key->enabled()) << "out of reach before its task";
    EXPECT_EQ(player->InteractableObject.get(), nullptr);
    // The call finds its target by object name, so the props must still be called "KeyProps" after
    // a reset.
    engine::CallByName(w, "KeyProps", "Show");
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), key);
    Press();
    EXPECT_TRUE(Done(1));
    // The key that was taken leaves the scene at the end of the frame; only then can the path
    // lookup come back empty.
    w.Step();
    EXPECT_EQ(w.Find("Props/Live/Key"), nullptr);

    root->GetComponent<Corvale::PropSet>()->ResetProps();
    // Lets the old set go, so that the same path now finds the fresh key.
    w.Step();
    engine::GameObject* fresh = w.Find("Props/Live/Key");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->GetComponent<Corvale::ItemScript>()->enabled());
    EXPECT_EQ(fresh->transform().position(), (engine::Vector3{0, 1.6f, 2}));
    engine::CallByName(w, "KeyProps", "Show");  // the fresh list names the fresh key
    EXPECT_TRUE(fresh->GetComponent<Corvale::ItemScript>()->enabled());
    // Nothing in the whole run, from waiting to reset, may log a warning or an error.
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// The inventory with one piece, "Lamp" (repair price 30), its row and the build effect, and a
// placed copy of the lamp saved in slot 0.
class PlacedEquipment : public PlayerWorld {
protected:
    void SetUp() override {
        BuildPlayer({Task(1, "Decoration", 3)});
        engine::GameObject* lampTemplate = w.CreateGameObject("LampTemplate");
        // The template and the row stay inactive, since they exist to be copied and are not part
        // of the scene.
        lampTemplate->SetActive(false);
        auto* piece = lampTemplate->AddComponent<Corvale::PhysicalEquipmentDetails>();
        piece->Name = "Lamp";
        piece->RepairingPrice = 30;
        engine::GameObject* row = w.CreateGameObject("Row");
        row->SetActive(false);
        row->AddComponent<Corvale::EquipmentScript>();
        inventory = Make<Corvale::InventoryManager>("Inventory");
        inventory->Equipments = {piece};
        inventory->EquipmentRowTemplate = row;
        inventory->Container_Decoration = w.CreateGameObject("Rows", &inventory->transform());
        effect = w.CreateGameObject("BuildEffect");
        effect->SetActive(false);
        inventory->buildParticle = effect;
        // Comes after the pieces, row template and container are set; the row looked up at the end
        // of this setup depends on them.
        Activate();
        w.Step();
        engine::GameObject* go = w.CreateGameObject("Lamp (placed)");
        // Set before the save, because the position is what gets stored and what later finds the
        // slot again.
        go->transform().SetPosition({1, 0, 2});
        lamp = go->AddComponent<Corvale::PhysicalEquipmentDetails>();
        lamp->Name = "Lamp";
        lamp->TotalHealth = 12;
        lamp->Health = 0;
        inventory->SavetoSystem(go, inventory->FindRow("Lamp"));
    }
    int Money() { return store().GetInt("Money", profile->StartingMoneyAmount); }
    Corvale::PhysicalEquipmentDetails* lamp = nullptr;
    Corvale::InventoryManager* inventory = nullptr;
    engine::GameObject* effect = nullptr;
};

TEST_F(PlacedEquipment, ARepairIsPaidFromTheInventoryPriceOnlyWithEnoughMoney) {
    store().SetInt("Money", 20);
    // The store was written directly, so the profile is told to take over the new amount before
    // the repair is tried.
    profile->UpdatePlayerValues();
    player->RepairGrabbableObject(lamp);
    EXPECT_EQ(lamp->Health, 0) << "too little money";
    EXPECT_EQ(Money(), 20);

    store().SetInt("Money", 100);
    profile->UpdatePlayerValues();
    // The price comes from the piece of the same name in the inventory: 100 - 30 leaves 70, and
    // the lamp goes from 0 back to its full 12.
    player->RepairGrabbableObject(lamp);
    EXPECT_EQ(lamp->Health, 12);
    EXPECT_EQ(Money(), 70);
    EXPECT_EQ(hud->spendGetShown.back(), -30);
    int effects = 0;
    // Copies keep the name of the original, so the count takes in the inactive original and the
    // one copy made by the successful repair.
    for (const auto& go : w.objects()) effects += go->name() == "BuildEffect" && !go->IsDestroyPending();
    EXPECT_EQ(effects, 2) << "a copy of the build effect plays where the piece stands";

    // Without a row there is no price to be found, so the piece stays broken and no money is
    // taken.
    lamp->Name = "Chair";  // no inventory row
    lamp->Health = 0;
    player->RepairGrabbableObject(lamp);
    EXPECT_EQ(lamp->Health, 0);
    EXPECT_EQ(Money(), 70);
}

TEST_F(PlacedEquipment, TakingAPieceBackDeletesItsPlacementAndCountsItsTaskBack) {
    // Counts the placement first, from 3 to 2, so that taking the piece back has something to
    // undo.
    tasks->CheckTask("Decoration");
    ASSERT_EQ(Left(1), 2);
    engine::Ref<Corvale::PhysicalEquipmentDetails> live = lamp;
    // The setup only saves the lamp; the list of standing pieces needs it too, to show that its
    // entry is removed.
    inventory->CurrentEquipmentList.emplace_back(&lamp->gameObject());
    player->GrabTheItemBackToInventory(lamp);
    EXPECT_TRUE(inventory->CurrentEquipmentList.empty()) << "no dead entry is left behind";
    EXPECT_FALSE(store().HasKey("Lamp0_PosX"));
    // The slot is emptied but the counter stays at 0, the last slot handed out.
    EXPECT_EQ(store().GetInt("Lamp_Count"), 0);
    EXPECT_EQ(Left(1), 3);
    EXPECT_EQ(sound->PlayCount("grab"), 1);
    w.Step();
    EXPECT_FALSE(live);
}

}  // namespace
}  // namespace kittest
