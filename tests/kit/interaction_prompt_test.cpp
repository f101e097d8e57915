// The prompt under the crosshair: the key and the verb for each kind of usable thing, the tool a
// job needs when another one is in hand, and nothing when the key would do nothing.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "kit/doors/bin_script.h"
#include "kit/doors/box_script.h"
#include "kit/doors/containers.h"
#include "kit/hud/interaction_prompt.h"
#include "kit/inventory/seller_script.h"
#include "player_world.h"

namespace kittest {
namespace {

using Corvale::Hand_Type;
using Corvale::InteractionType;
using Corvale::ItemType;

// The tests read the HUD in two ways. PromptText() is the key prompt alone and may be empty, while
// Shown() is the label itself, which can still carry a name when no key is offered.
class Prompt : public PlayerWorld {
protected:
    void SetUp() override {
        BuildPlayer();
        // Entries are "object=text" pairs. Objects without an entry are named from their own name,
        // so "CrewBag" reads "crew bag". A trailing number does not matter: "OverheadBin3" still
        // finds the verb "Shut" listed for "OverheadBin".
        hud->shownNames = {"Seller=Purser Vale", "LockerBin=Crew locker"};
        hud->promptVerbs = {"OverheadBin=Shut"};
    }
    // What the player reads under the crosshair.
    std::string Shown() { return hud->Text_Info->text; }
};

TEST_F(Prompt, NamesTheKeyAndTheVerbForEachKindOfUsableThing) {
    struct Case {
        const char* object;
        ItemType type;
        InteractionType verb;
        // The tool the job asks for; with Any, whatever is in hand will do, as the crew bag shows
        // with Build held.
        Hand_Type needs;
        Hand_Type inHand;
        const char* prompt;
    };
    const Case cases[] = {
        {"Seller", ItemType::Seller, InteractionType::Talk, Hand_Type::Any, Hand_Type::Free, "[E] Talk to Purser Vale"},
        {"CrewBag", ItemType::Box, InteractionType::Carry, Hand_Type::Any, Hand_Type::Build, "[E] Pick up crew bag"},
        {"SupplyKey", ItemType::Key, InteractionType::Grab, Hand_Type::Any, Hand_Type::Free, "[E] Pick up supply key"},
        {"ServiceNote", ItemType::Note, InteractionType::Read, Hand_Type::Any, Hand_Type::Free, "[E] Read service note"},
        {"OverheadBin3", ItemType::None, InteractionType::Interact, Hand_Type::Any, Hand_Type::Free, "[E] Shut overhead bin"},
        {"JumpSeat", ItemType::None, InteractionType::Sit, Hand_Type::Any, Hand_Type::Free, "[E] Sit on jump seat"},
        // Press-and-hold jobs, with the right tool and with another one in hand.
        {"Crumbs1", ItemType::ItemToMaintain, InteractionType::Clean, Hand_Type::Clean, Hand_Type::Clean, "[Hold E] Sweep crumbs"},
        {"Crumbs2", ItemType::ItemToMaintain, InteractionType::Clean, Hand_Type::Clean, Hand_Type::Free, "[4] Take CLEAN to sweep"},
        {"ReadingLight", ItemType::ItemToMaintain, InteractionType::Build, Hand_Type::Build, Hand_Type::Build, "[Hold E] Fix reading light"},
        {"ReadingLight", ItemType::ItemToMaintain, InteractionType::Build, Hand_Type::Build, Hand_Type::Clean, "[3] Take BUILD to fix"},
        {"Pipe", ItemType::None, InteractionType::Repair, Hand_Type::Repair, Hand_Type::Free, "[2] Take FIX to fix"},
        {"Pipe", ItemType::None, InteractionType::Repair, Hand_Type::Repair, Hand_Type::Repair, "[E] Fix pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " with " << engine::EnumName(c.inHand));
        hands->Switch_Hand(c.inHand);
        // Press-and-hold jobs come from MakeJob, everything else from MakeItem. That is why the
        // reading light reads "[Hold E] Fix" while the pipe, an ordinary item with a Repair verb,
        // reads "[E] Fix".
        Corvale::ItemScript* item = c.type == ItemType::ItemToMaintain ? MakeJob(c.object, c.verb, 4) : MakeItem(c.object, c.type, c.verb);
        item->NeededHandType = c.needs;
        On(item);
        w.Step();
        EXPECT_EQ(hud->PromptText(), c.prompt);
        EXPECT_EQ(Shown(), c.prompt);
        // Each case removes its item, so the next one is alone under the crosshair.
        w.Destroy(&item->gameObject());
        w.Step();  // gone at the end of this frame
    }
    // The last item only went at the end of the previous frame, so the HUD needs one more frame to
    // see that nothing is there.
    w.Step();
    // Nothing aimed at: nothing to read.
    EXPECT_EQ(hud->PromptText(), "");
    // The label is blanked with a single space, not an empty string.
    EXPECT_EQ(Shown(), " ");
}

TEST_F(Prompt, SaysNothingWhereTheKeyWouldDoNothing) {
    // A bin only takes what is thrown into it; an opened cabinet is done; a locked drawer says so
    // without offering the key.
    Corvale::ItemScript* bin = MakeItem("LockerBin", ItemType::Bin, InteractionType::Interact);
    On(bin);
    w.Step();
    EXPECT_EQ(hud->PromptText(), "");
    EXPECT_EQ(Shown(), "Crew locker");
    w.Destroy(&bin->gameObject());
    w.Step();

    Corvale::ItemScript* cabinet = MakeItem("GalleyCabinet", ItemType::Cabinet, InteractionType::Open);
    auto* doors = cabinet->gameObject().AddComponent<Corvale::CabinetScript>();
    On(cabinet);
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Open galley cabinet");
    // The flag is set directly, without using the cabinet, so the prompt must follow the state it
    // finds in the next frame.
    doors->isOpened = true;
    w.Step();
    EXPECT_EQ(hud->PromptText(), "");
    w.Destroy(&cabinet->gameObject());
    w.Step();

    Corvale::ItemScript* drawer = MakeItem("SupplyDrawer", ItemType::Drawer, InteractionType::Open);
    auto* lock = drawer->gameObject().AddComponent<Corvale::DrawerScript>();
    lock->isLocked = true;
    lock->KeyID_ToOpen = 7;
    On(drawer);
    w.Step();
    // With a start position of 0, rfind can match only at index 0. The check therefore says that
    // the text does not begin with a bracketed key and leaves its wording free.
    EXPECT_EQ(Shown().rfind('[', 0), std::string::npos) << Shown();
    // Key 7 matches KeyID_ToOpen, so the drawer offers to open although isLocked is still true.
    player->Grab_Key(7);
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Open supply drawer");
    lock->isLocked = false;
    // Unlike the cabinet, an open drawer still has a use for the key: it can be closed again.
    lock->isOpened = true;
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Close supply drawer");
}

TEST_F(Prompt, TheSellerOffersTheShopOnceHisLinesHaveBeenHeard) {
    Corvale::ItemScript* item = MakeItem("Seller", ItemType::Seller, InteractionType::Talk);
    item->Name = "Purser Vale";
    item->gameObject().AddComponent<Corvale::SellerScript>()->Name = "Purser Vale";
    On(item);
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Talk to Purser Vale");
    // The stored flag alone changes the verb from talk to shop; the seller does not have to speak
    // in this test.
    engine::StoreOf(w).SetInt(Corvale::SellerScript::MetKey, 1);
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Shop with Purser Vale");
}

TEST_F(Prompt, ACarriedBoxIsThrownAndIntoTheBinAimedAt) {
    Corvale::ItemScript* bag = MakeItem("CrewBag", ItemType::Box, InteractionType::Carry);
    // Without gravity the bag stays at aiming height during the steps before it is picked up.
    bag->gameObject().AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    bag->gameObject().AddComponent<Corvale::BoxScript>();
    On(bag);
    // The locker stands to the side at x = 2, so the bag straight ahead is what the first press
    // takes.
    Corvale::ItemScript* locker = MakeItem("LockerBin", ItemType::Bin, InteractionType::Interact, {2, 1.6f, 2});
    locker->gameObject().AddComponent<Corvale::BinScript>();
    On(locker);
    w.Step();
    Press();
    ASSERT_TRUE(player->isHoldingBox);
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Throw crew bag");
    // The same kind of bin offers no key to empty hands. With a box held, aiming at it turns the
    // plain throw into a throw into that bin.
    LookAt({2, 1.6f, 2});
    w.Step();
    EXPECT_EQ(hud->PromptText(), "[E] Throw into crew locker");
    EXPECT_EQ(Shown(), "[E] Throw into crew locker");
}

TEST_F(Prompt, HoldingTheTrayAPassengerWithoutAGlassIsServed) {
    auto* tray = w.CreateGameObject("Tray")->AddComponent<TrayProbe>();
    player->trayScript = tray;
    player->isHoldingTray = true;
    // The passenger has no ItemScript, so the prompt has to come from the tag, the collider at eye
    // height and the passenger component.
    engine::GameObject* go = w.CreateGameObject("Passenger");
    go->SetTag("NPC");
    go->transform().SetPosition({0, 1.6f, 2.5f});
    go->AddComponent<engine::CapsuleCollider>();
    auto* passenger = go->AddComponent<PassengerProbe>();
    w.Step();
    EXPECT_EQ(Shown(), "[E] Serve");
    // The tray is still held and the passenger still aimed at; the glass alone takes the prompt
    // away.
    passenger->hasGlass = true;
    w.Step();
    EXPECT_EQ(hud->PromptText(), "");
}

}  // namespace
}  // namespace kittest
