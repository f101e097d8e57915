// Equipment: the shop and inventory rows with their purchase step, the hologram's fit test,
// placing through the crosshair, the saved placements and their rebuild, and the seller.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/material.h"
#include "engine/scene/instantiate.h"
#include "hud_world.h"
#include "kit/inventory/panel_inventory_tabs_selector.h"
#include "kit/inventory/seller_script.h"
#include "kit/player/player_rig.h"

namespace kittest {
namespace {

using Corvale::EquipmentType;
using Corvale::InventoryManager;
using Corvale::Mode;

// The tests drive the manager through its rows and check the store. For the lamp, "Lamp" holds how
// many are owned, "Lamp_Count" the last slot number handed out, and keys such as "Lamp0_PosX" the
// placement in one slot. Extra pieces and changes to the row template are made before Open(),
// because that is when the rows are built.
class InventoryTest : public HudWorld {
protected:
    void SetUp() override {
        BuildHud();
        // The two numbers are the price in coins and the experience needed, so the lamp costs 40
        // and asks for 2 XP.
        lamp = MakePiece("Lamp", EquipmentType::Decoration, 40, 2);
        poster = MakePiece("Poster", EquipmentType::Poster, 15, 1);
    }
    // The cabin floor (untagged, what the placing ray lands on), the shop's floor area (a
    // trigger tagged "Shop" over it) and the camera 1.6 above looking straight down at (x, z).
    void BuildRoom(float x = 2, float z = 3) {
        floor = w.CreateGameObject("Floor");
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->SetSize({20, 0.1f, 20});
        // The top of the floor is at -0.06 + 0.05 = -0.01, just under y = 0, so a piece standing
        // at height 0 does not sink into it.
        box->SetCenter({0, -0.06f, 0});
        shopArea = w.CreateGameObject("ShopArea");
        shopArea->SetTag("Shop");
        auto* area = shopArea->AddComponent<engine::BoxCollider>();
        area->SetSize({20, 0.6f, 20});
        // Centred at 0.2 and 0.6 high, the area reaches from -0.1 to 0.5 and so overlaps whatever
        // stands on the floor.
        area->SetCenter({0, 0.2f, 0});
        area->SetIsTrigger(true);
        // The piece stands on its origin: its shape sits above the floor, inside the shop area.
        lamp->GetComponent<engine::BoxCollider>()->SetCenter({0, 0.35f, 0});
        camera->transform().SetPositionAndRotation({x, 1.6f, z}, engine::Quaternion::Euler({90, 0, 0}));
    }
    Corvale::EquipmentScript* Row(const std::string& name) { return inventory->FindRow(name); }
    void Own(const std::string& name, int count) { store().SetInt(name, count); }
    // Press and release go into separate frames, so the game sees the button go down in one and
    // come up in the next.
    void Click() {
        input().QueueKeyDown(engine::KeyCode::Mouse0);
        w.Step();
        input().QueueKeyUp(engine::KeyCode::Mouse0);
        w.Step();
    }
    // Places one piece named `name` through the hologram; the placed object.
    engine::GameObject* PlaceThroughHologram(const std::string& name) {
        // A row buys in the shop view and places in the inventory view, so the view has to be
        // switched before Interact().
        inventory->LoadMyInventory();
        Row(name)->Interact();
        // The helper returns a value, and GoogleTest's ASSERT macros only work in functions
        // returning void; hence EXPECT here.
        EXPECT_EQ(Mode(), Mode::InInventoryLocating);
        w.RunFor(0.5);  // the hologram lands, touches the shop area and turns green
        EXPECT_TRUE(inventory->currentPlacingScript->CanLocate);
        // Taken before the click, while the manager still points at the hologram. The click turns
        // this same object into the placed piece, so the caller can inspect the result.
        engine::GameObject* placed = inventory->CreatedObject.get();
        Click();
        return placed;
    }

    Corvale::PhysicalEquipmentDetails* lamp = nullptr;
    Corvale::PhysicalEquipmentDetails* poster = nullptr;
    // Both stay null until BuildRoom() runs; tests that only look at rows or saved keys do without
    // a room.
    engine::GameObject* floor = nullptr;
    engine::GameObject* shopArea = nullptr;
};

TEST_F(InventoryTest, ShopRowsShowPriceAndExperienceUnderTheirTab) {
    Open();
    ASSERT_EQ(inventory->Inventories.size(), 2u);
    Corvale::EquipmentScript* row = Row("Lamp");
    EXPECT_EQ(row->transform().parent(), &inventory->Container_Decoration->transform());
    EXPECT_EQ(Row("Poster")->transform().parent(), &inventory->Container_Poster->transform());
    EXPECT_TRUE(row->gameObject().activeSelf());
    EXPECT_EQ(row->Text_Money->text, "40");
    EXPECT_EQ(row->Text_Experience->text, "2");
    EXPECT_EQ(row->Text_Name->text, "Lamp");
    EXPECT_TRUE(row->Image_Experience->gameObject().activeSelf());

    // The inventory view shows only what is owned.
    Own("Lamp", 2);
    // The rows are reused for this view: the price label now holds the count, the experience label
    // is emptied, and the poster's row is hidden because none is owned.
    inventory->LoadMyInventory();
    EXPECT_EQ(row->Text_Money->text, "You have 2");
    EXPECT_EQ(row->Text_Experience->text, "");
    EXPECT_FALSE(row->Image_Experience->gameObject().activeSelf());
    EXPECT_FALSE(Row("Poster")->gameObject().activeSelf());

    // Rebuilding the shop replaces the rows rather than adding to them.
    inventory->LoadAllObjects();
    // The old rows leave the container only when the frame ends, so counting the children before
    // this step could include them. From the rebuild on, `row` must not be used.
    w.Step();
    EXPECT_EQ(inventory->Container_Decoration->transform().childCount(), 1);
}

TEST_F(InventoryTest, PurchaseNeedsMoneyAndExperience) {
    Open();
    struct Case {
        int money, xp;
        bool bought;
        const char* says;
    };
    // With 10 coins and 1 XP the lamp is 40 - 10 = 30 coins and 2 - 1 = 1 XP short. Both lines
    // appear, money first, and nothing is bought.
    const Case cases[] = {
        {40, 2, true, ""},
        {0, 2, false, "Need 40 more coins"},
        {40, 0, false, "Need 2 more XP"},
        {10, 1, false, "Need 30 more coins\nNeed 1 more XP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        store().SetInt("Money", c.money);
        store().SetInt("Experience", c.xp);
        // Clears the lamp bought in an earlier case, so that the owned count checked below starts
        // from 0.
        store().DeleteKey("Lamp");
        inventory->LoadAllObjects();
        // The row is looked up again each time because LoadAllObjects() has just replaced it.
        Row("Lamp")->Interact();
        EXPECT_EQ(store().GetInt("Lamp", 0), c.bought ? 1 : 0);
        EXPECT_EQ(store().GetInt("Money"), c.bought ? 0 : c.money);
        EXPECT_EQ(Row("Lamp")->status(), c.says);
    }
    // Only the first case buys, so its notice must still be the newest after three refusals.
    EXPECT_EQ(hud->spendGetShown.back(), -40);
}

TEST_F(InventoryTest, ShopRowsOfferToBuyAndSayHowManyAreOwned) {
    // The labels are added to the template before Open() copies it. Being children of the
    // template, they are copied along, and each row writes to its own: the lamp's says 1 while the
    // poster's says 0.
    auto* shopRow = rowTemplate->GetComponent<Corvale::EquipmentScript>();
    shopRow->Text_Status = w.CreateGameObject("Status", &rowTemplate->transform())->AddComponent<engine::Text>();
    shopRow->Text_Button = w.CreateGameObject("Label", &rowTemplate->transform())->AddComponent<engine::Text>();
    Own("Lamp", 1);
    store().SetInt("Money", 100);
    store().SetInt("Experience", 5);
    Open();
    EXPECT_EQ(Row("Lamp")->Text_Button->text, "BUY");
    EXPECT_EQ(Row("Lamp")->Text_Status->text, "Owned: 1");
    EXPECT_EQ(Row("Poster")->Text_Status->text, "Owned: 0");
    // 100 coins pay for two lamps, 100 to 60 to 20, and the owned count goes from 1 to 3. The
    // third press finds 20 of the 40 coins.
    Row("Lamp")->Interact();
    EXPECT_EQ(Row("Lamp")->Text_Status->text, "Owned: 2");
    Row("Lamp")->Interact();
    EXPECT_EQ(Row("Lamp")->Text_Status->text, "Owned: 3");
    Row("Lamp")->Interact();  // 20 coins left: the row says what is missing instead
    EXPECT_EQ(Row("Lamp")->Text_Status->text, "Need 20 more coins");

    inventory->LoadMyInventory();
    EXPECT_EQ(Row("Lamp")->Text_Button->text, "PLACE");
    EXPECT_EQ(Row("Lamp")->Text_Money->text, "You have 3");
}

TEST_F(InventoryTest, NamesThatShareKeysAreReported) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // A saved key is the name, then the slot number, then the field, so "Lamp1" in slot 2 and
    // "Lamp" in slot 12 both give "Lamp12_PosX". A name clashes when it is another name plus
    // digits that could begin a slot number.
    EXPECT_EQ(InventoryManager::CollidingNames({"Lamp", "Lamp1", "Plant"}), (Pairs{{"Lamp", "Lamp1"}}));
    // "Lamp0" is harmless because slot numbers have no leading zero: its slot 2 gives "Lamp02",
    // which "Lamp" never produces. The other two add something that is not purely digits.
    EXPECT_EQ(InventoryManager::CollidingNames({"Lamp", "Lamp0", "Lamps", "Lamp 2"}), Pairs{});
    EXPECT_EQ(InventoryManager::SlotKey("Lamp1", 2, "_PosX"), InventoryManager::SlotKey("Lamp", 12, "_PosX"));

    // Added before Open(), where the names are compared and the clash is logged.
    MakePiece("Poster1", EquipmentType::Poster);
    Open();
    EXPECT_TRUE(log.ContainsSubstring("equipment names \"Poster\" and \"Poster1\" share saved keys"));
    EXPECT_FALSE(log.ContainsSubstring("\"Lamp\" and"));
}

TEST_F(InventoryTest, FirstPlacementsTakingBackAndTheZeroCoordinate) {
    Open();
    engine::GameObject* a = w.CreateGameObject("A");
    a->transform().SetPosition({1.5f, 0, -2});  // y exactly 0: still a placement
    inventory->SavetoSystem(a, Row("Lamp"));
    // The counter holds the last slot used, not the number of pieces: 0 means one piece was saved,
    // and a missing key means none was.
    EXPECT_EQ(store().GetInt("Lamp_Count"), 0);
    EXPECT_EQ(store().GetFloat("Lamp0_PosX"), 1.5f);
    // A slot counts as filled when its keys exist, not when its values differ from zero; otherwise
    // a piece standing at height 0 would be lost.
    EXPECT_TRUE(store().HasKey("Lamp0_PosY"));
    engine::GameObject* b = w.CreateGameObject("B");
    b->transform().SetPosition({4, 0.5f, 4});
    inventory->SavetoSystem(b, Row("Lamp"));
    EXPECT_EQ(store().GetInt("Lamp_Count"), 1);
    EXPECT_EQ(store().GetFloat("Lamp1_PosZ"), 4.0f);

    inventory->LoadBuiltObjects();
    ASSERT_EQ(inventory->CurrentEquipmentList.size(), 2u);
    // The pieces come back in slot order, each carrying its slot number in equipmentIndex.
    EXPECT_EQ(inventory->CurrentEquipmentList[0]->transform().position(), (engine::Vector3{1.5f, 0, -2}));
    EXPECT_EQ(inventory->CurrentEquipmentList[0]->GetComponent<Corvale::PhysicalEquipmentDetails>()->equipmentIndex, 0);

    // Taking A back empties slot 0 but keeps the counter: the next piece goes to slot 2.
    inventory->RemovefromSystem(&a->transform(), "Lamp");
    EXPECT_FALSE(store().HasKey("Lamp0_PosX"));
    EXPECT_FALSE(store().HasKey("Lamp0_ScaleZ"));
    // If the counter dropped to 0 here, the next save would go to slot 1 and overwrite B.
    EXPECT_EQ(store().GetInt("Lamp_Count"), 1);
    inventory->SavetoSystem(a, Row("Lamp"));
    EXPECT_EQ(store().GetInt("Lamp_Count"), 2);
    EXPECT_TRUE(store().HasKey("Lamp2_PosX"));

    // An unknown name or a spot with no placement changes nothing.
    b->transform().SetPosition({9, 9, 9});
    // The slot is found by comparing positions. B was saved at (4, 0.5, 4) and now stands at (9,
    // 9, 9), so no slot matches and its old placement stays.
    inventory->RemovefromSystem(&b->transform(), "Lamp");
    inventory->RemovefromSystem(&a->transform(), "Sofa");
    EXPECT_TRUE(store().HasKey("Lamp1_PosX"));
    EXPECT_TRUE(store().HasKey("Lamp2_PosX"));
}

TEST_F(InventoryTest, OneRemovalTakesBothPiecesAtTheSameSpot) {
    Open();
    engine::GameObject* a = w.CreateGameObject("A");
    a->transform().SetPosition({1, 0, 1});
    inventory->SavetoSystem(a, Row("Lamp"));
    inventory->SavetoSystem(a, Row("Lamp"));
    // Position and name are all that identify a placement, so one call clears every slot saved at
    // this spot, here 0 and 1.
    inventory->RemovefromSystem(&a->transform(), "Lamp");
    EXPECT_FALSE(store().HasKey("Lamp0_PosX"));
    EXPECT_FALSE(store().HasKey("Lamp1_PosX"));
    inventory->LoadBuiltObjects();
    EXPECT_TRUE(inventory->CurrentEquipmentList.empty());
}

// Tests ObjectPlacing by itself, without the manager or the crosshair. Contacts are either handed
// to the trigger callbacks or made by real overlaps. The fit is re-evaluated only every so often,
// so tests wait 0.25 s, longer than the 0.2 s lag, before they read CanLocate.
class FitTest : public InventoryTest {
protected:
    Corvale::ObjectPlacing* Hologram(Corvale::PhysicalEquipmentDetails* piece) {
        engine::GameObject* go = engine::Instantiate(piece->gameObject(), nullptr);
        // A copy of an inactive piece starts inactive too, and its ObjectPlacing would not run
        // until switched on.
        go->SetActive(true);
        return go->GetComponent<Corvale::ObjectPlacing>();
    }
    // A collider to hand to the hologram's trigger callbacks by hand; it stands far off, so the
    // physics step reports no contact of its own (nor a stay that would undo a staged exit).
    engine::Collider& Touch(const char* name, const char* tag) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->SetTag(tag);
        // The quarter turn gives the poster test a rotation it can recognise on the hologram.
        go->transform().SetPositionAndRotation({50, 50, 50}, engine::Quaternion::Euler({0, 90, 0}));
        return *go->AddComponent<engine::BoxCollider>();
    }
    engine::Color Emission(Corvale::ObjectPlacing* p) {
        return p->meshRenderers[0]->materials()[0]->GetColor("_EmissionColor");
    }
};

TEST_F(FitTest, DecorationFitsOnTheShopFloorAloneAfterTheCheckPeriod) {
    Open();
    Corvale::ObjectPlacing* holo = Hologram(lamp);
    // The shared pointer keeps the material readable after the ObjectPlacing component is gone.
    const std::shared_ptr<engine::Material> material = holo->meshRenderers[0]->material();
    const engine::Color own = material->color();
    w.RunFor(0.3);
    engine::Collider& shopFloor = Touch("ShopFloor", "Shop");
    engine::Collider& wall = Touch("Wall", "Wall");
    holo->OnTriggerEnter(shopFloor);
    // The shop floor alone would fit; the wall is the foreign contact that spoils it.
    holo->OnTriggerEnter(wall);
    w.RunFor(0.25);
    EXPECT_FALSE(holo->CanLocate);
    EXPECT_EQ(Emission(holo), (engine::Color{1, 0, 0, 1}));
    // Under the glow the piece turns a dark shade of it, not a lit white washed pink.
    EXPECT_LT(material->color().g, 0.1f);
    EXPECT_LT(material->color().r, 0.5f);
    EXPECT_GT(material->color().r, material->color().g);

    holo->OnTriggerExit(wall);
    w.Step();
    EXPECT_FALSE(holo->CanLocate);  // the check lags the contacts by up to 0.2 s
    w.RunFor(0.2);
    EXPECT_TRUE(holo->CanLocate);
    EXPECT_EQ(Emission(holo), (engine::Color{0, 1, 0, 1}));
    EXPECT_GT(material->color().g, material->color().r);
    EXPECT_LT(material->color().g, 0.5f);

    // The player's own body does not count against the fit.
    engine::Collider& body = Touch("Body", "Player");
    holo->OnTriggerEnter(body);
    w.RunFor(0.25);
    EXPECT_TRUE(holo->CanLocate);

    // Done placing: the piece has its own colour again.
    w.Destroy(holo);
    w.Step();
    EXPECT_EQ(material->color(), own);
}

TEST_F(FitTest, PosterTakesTheWallsRotationAndTurnsGreen) {
    Open();
    Corvale::ObjectPlacing* holo = Hologram(poster);
    engine::Collider& wall = Touch("Wall", "Wall");
    holo->OnTriggerEnter(wall);
    // Entering the same collider twice must leave one entry in the list, so that the single exit
    // further down is enough to clear the contact.
    holo->OnTriggerEnter(wall);
    EXPECT_EQ(holo->list.size(), 1u);
    w.RunFor(0.25);
    EXPECT_TRUE(holo->CanLocate);
    EXPECT_NEAR(holo->transform().eulerAngles().y, 90, 1e-3);
    // The poster shows its state through the sprite's colour, where the lamp uses the glow of its
    // material.
    EXPECT_EQ(holo->spriteRenderer->color, (engine::Color{0, 1, 0, 1}));

    holo->OnTriggerExit(wall);
    w.RunFor(0.25);
    EXPECT_FALSE(holo->CanLocate);
    EXPECT_EQ(holo->spriteRenderer->color, (engine::Color{1, 0, 0, 1}));
    w.Destroy(&holo->gameObject());
    w.Step();
}

// Slid across two touching surfaces of its kind (two wall panels, two pieces of shop floor),
// a hologram fits all the way: leaving the first while still on the second keeps it green.
TEST_F(FitTest, SlidingFromOneTouchingSurfaceToTheNextKeepsTheFit) {
    Open();
    // The poster fits on walls and the lamp on shop floor, so both rules go through the same
    // slide.
    for (auto [piece, tag] : {std::pair{poster, "Wall"}, std::pair{lamp, "Shop"}}) {
        SCOPED_TRACE(tag);
        // The cast is valid because Touch() creates a BoxCollider and returns it as its base type.
        engine::BoxCollider* first = static_cast<engine::BoxCollider*>(&Touch("First", tag));
        engine::BoxCollider* second = static_cast<engine::BoxCollider*>(&Touch("Second", tag));
        for (engine::BoxCollider* surface : {first, second}) {
            // Undoes the quarter turn from Touch(), so the 2 unit length really lies along z: the
            // first box covers -1 to 1 and the second 1 to 3.
            surface->transform().SetRotation(engine::Quaternion::identity());
            surface->SetSize({0.2f, 2, 2});
            // `tag` is a C string, so it is compared through std::string; a plain == would compare
            // pointers. The shop surfaces are triggers and the walls solid.
            surface->SetIsTrigger(tag == std::string("Shop"));
        }
        first->transform().SetPosition({0, 1, 0});
        second->transform().SetPosition({0, 1, 2});  // they meet at z = 1
        Corvale::ObjectPlacing* holo = Hologram(piece);
        // The middle stop lies on the seam at z = 1, where the hologram touches both surfaces; the
        // last is on the second one.
        for (float z : {0.0f, 1.0f, 2.0f}) {
            holo->transform().SetPosition({0, 1, z});
            w.RunFor(0.25);
            EXPECT_TRUE(holo->CanLocate) << "at z = " << z;
        }
        // The second surface ends at z = 3, so here the hologram touches neither and must turn
        // unfit.
        holo->transform().SetPosition({0, 1, 5});
        w.RunFor(0.25);
        EXPECT_FALSE(holo->CanLocate) << "off both";
        w.Destroy(&holo->gameObject());
        w.Destroy(&first->gameObject());
        w.Destroy(&second->gameObject());
        w.Step();
    }
}

TEST_F(InventoryTest, PlacingThroughTheHologramSavesAndSpendsOnePiece) {
    BuildRoom();
    Open();
    Own("Lamp", 2);
    engine::GameObject* placed = PlaceThroughHologram("Lamp");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Mode(), Mode::Free);
    EXPECT_EQ(placed->transform().parent(), &inventory->shop->transform());
    EXPECT_EQ(placed->layer(), engine::Layer());
    // What made the piece a hologram is taken off: the collider is solid again, and the placing
    // component and rigidbody are gone.
    EXPECT_FALSE(placed->GetComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_EQ(placed->GetComponent<Corvale::ObjectPlacing>(), nullptr);
    EXPECT_EQ(placed->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(inventory->Panel_LocatingInfo->activeSelf());
    // One of the two owned lamps is spent, and the first placement takes slot 0, so the counter
    // reads 0.
    EXPECT_EQ(store().GetInt("Lamp"), 1);
    EXPECT_EQ(store().GetInt("Lamp_Count"), 0);
    const engine::Vector3 at = placed->transform().position();
    EXPECT_NEAR(at.x, 2, 0.1f);
    EXPECT_NEAR(at.y, 0, 1e-5);
    // Compared exactly, although the spot itself is allowed 0.1 of play above: the saved place has
    // to be where the piece really stands.
    EXPECT_EQ(store().GetFloat("Lamp0_PosX"), at.x);
    EXPECT_EQ(store().GetFloat("Lamp0_PosZ"), at.z);
    EXPECT_EQ(Corvale::PlayerRig::CurrentHand(), Corvale::Hand_Type::Build);
    w.RunFor(1.6);
    EXPECT_EQ(Corvale::PlayerRig::CurrentHand(), Corvale::Hand_Type::Free);
}

TEST_F(InventoryTest, EscapeWhilePlacingDropsTheHologramAndKeepsTheCount) {
    BuildRoom();
    Open();
    Own("Lamp", 1);
    inventory->LoadMyInventory();
    Row("Lamp")->Interact();
    w.RunFor(0.3);
    // A Ref reads as null once its object is destroyed, so this copy shows whether Escape removed
    // the hologram.
    engine::Ref<engine::GameObject> hologram = inventory->CreatedObject;
    ASSERT_TRUE(hologram);
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(hologram);
    EXPECT_EQ(Mode(), Mode::Free);
    // While a piece is being placed, Escape only cancels the placement and must not open the pause
    // menu as well.
    EXPECT_FALSE(hud->isPaused);
    EXPECT_EQ(store().GetInt("Lamp"), 1);
    EXPECT_FALSE(store().HasKey("Lamp_Count"));

    // Nothing owned: the button does nothing.
    Own("Lamp", 0);
    // The row was filled while one lamp was owned, so the press has to look at the current count
    // instead of relying on the view.
    Row("Lamp")->Interact();
    EXPECT_FALSE(inventory->CreatedObject);
    EXPECT_EQ(Mode(), Mode::Free);
}

TEST_F(InventoryTest, ScrollTurnsOnceForEveryEligibleHit) {
    BuildRoom();
    Open();
    Own("Lamp", 1);
    inventory->LoadMyInventory();
    Row("Lamp")->Interact();
    w.RunFor(0.2);
    auto yaw = [&] { return inventory->CreatedObject->transform().eulerAngles().y; };
    auto turnOneNotch = [&] {
        const float before = yaw();
        input().QueueScroll(1);
        w.Step();
        // The remainder brings the difference into -180 to 180, so a turn from 355 to 5 degrees
        // counts as 10 and not -350.
        return std::remainder(yaw() - before, 360.0f);
    };
    EXPECT_NEAR(turnOneNotch(), 10, 1e-2);  // 0.1 per notch x 100 degrees

    // A plank on the floor: the ray now has two hits that count.
    engine::GameObject* plank = w.CreateGameObject("Plank");
    // The plank fills heights 0.01 to 0.03, above the floor's top at -0.01, so the downward ray
    // crosses both. Each hit turns the piece by 10 degrees, 20 in all. The shop area lies under
    // the ray too, but the single turn above shows that it is not counted.
    plank->transform().SetPosition({0, 0.02f, 0});
    plank->AddComponent<engine::BoxCollider>()->SetSize({20, 0.02f, 20});
    w.Step();
    EXPECT_NEAR(turnOneNotch(), 20, 1e-2);
}

TEST_F(InventoryTest, TabsShowOneContentAndLightItsButton) {
    Open();
    auto* tabs = w.CreateGameObject("Tabs")->AddComponent<Corvale::PanelInventoryTabsSelector>();
    for (int i = 0; i < 2; ++i) {
        tabs->Tabs.emplace_back(w.CreateGameObject("Tab"));
        tabs->Tabs.back()->AddComponent<engine::UIOutline>();
    }
    // Tabs and contents are matched by index, so the two lists must have the same order: Select(1)
    // means the posters and the second button.
    tabs->TabContents = {inventory->Container_Decoration, inventory->Container_Poster};
    tabs->Select(1);
    EXPECT_FALSE(inventory->Container_Decoration->activeSelf());
    EXPECT_TRUE(inventory->Container_Poster->activeSelf());
    EXPECT_FALSE(tabs->Tabs[0]->GetComponent<engine::UIOutline>()->enabled());
    EXPECT_TRUE(tabs->Tabs[1]->GetComponent<engine::UIOutline>()->enabled());
}

TEST_F(InventoryTest, SellerSaysItsLinesThenOpensTheShopForGood) {
    auto* seller = Make<Corvale::SellerScript>("Seller");
    seller->Name = "Jo";
    seller->MeetingConversations = {"one", "two", "three"};
    seller->transform().SetPosition({0, 0, 5});
    player->transform().SetPosition({0, 0, 0});
    Open();
    for (const char* line : {"one", "two", "three"}) {
        // Each talk says one line and leaves the player free; even the last line does not open the
        // shop yet.
        seller->Talk();
        w.RunFor(0.2);
        EXPECT_EQ(speech->Text_SpeechText->text, line);
        EXPECT_EQ(speech->Text_Speaker->text, "Jo");
        EXPECT_EQ(Mode(), Mode::Free);
    }
    EXPECT_EQ(store().GetInt("Meet_Before_Seller"), 1);
    // Turned to face the player within a second.
    w.RunFor(1.0);
    // The seller stands at z = 5 and the player at the origin, so facing the player means looking
    // along -z.
    EXPECT_NEAR(seller->transform().forward().z, -1, 1e-3);

    // With all the lines said, the fourth talk is the first to open the shop.
    seller->Talk();
    EXPECT_EQ(Mode(), Mode::InSellerList);
    seller->Leave();
    EXPECT_EQ(Mode(), Mode::Free);

    // A fresh seller (an app restart keeps the store) opens the shop at once.
    auto* again = Make<Corvale::SellerScript>("Seller2");
    // This seller has said none of its lines; only the flag left in the store can make it skip
    // them.
    again->MeetingConversations = {"one", "two", "three"};
    // The second seller was made after Open(), so it has to be activated here before it is used.
    Activate();
    again->Talk();
    EXPECT_EQ(Mode(), Mode::InSellerList);
}

}  // namespace
}  // namespace kittest
