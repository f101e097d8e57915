// The player's aim, the action button and highlight, the interact key, press-and-hold jobs,
// serving from the tray, and health and stamina.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "kit/camera/camera_script.h"
#include "kit/movement/first_person_controller.h"
#include "player_world.h"

namespace kittest {
namespace {

using Corvale::Hand_Type;
using Corvale::InteractionType;
using Corvale::ItemType;

// Puts a player in front of items, jobs and passengers, queues key and pointer events, and checks
// what the aim picks, what the HUD shows and what a press or a hold changes. Tests aim or queue
// first, step the world, then read the result. Each fixture builds on PlayerWorld, and each test
// calls BuildPlayer before it touches the player, hands or HUD. Quick actions happen on the key's
// release, while jobs drain a fill image in steps as long as the key is held.
class PlayerAim : public PlayerWorld {};

TEST_F(PlayerAim, AnItemAimedAtIsNamedHighlightedAndOffersTheButtonUntilTheAimLeavesForTheSky) {
    BuildPlayer();
    auto* cup = MakeItem("Cup", ItemType::None);
    On(cup);
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), cup);
    EXPECT_TRUE(Highlighted(cup));
    EXPECT_EQ(Info(), "Cup");
    EXPECT_TRUE(hud->actionButtonShown);

    LookUp();
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), nullptr);
    EXPECT_FALSE(Highlighted(cup));
    EXPECT_EQ(Info(), " ");
    EXPECT_FALSE(hud->actionButtonShown);
}

TEST_F(PlayerAim, UsedUpAndSwitchedOffItemsCannotBeAimedAt) {
    BuildPlayer();
    struct Case {
        const char* what;
        bool usedUp;
        bool disabled;
    };
    for (const Case& c : {Case{"used up", true, false}, Case{"switched off", false, true}}) {
        SCOPED_TRACE(c.what);
        auto* paper = MakeItem(c.what, ItemType::Note);
        paper->isInteracted = c.usedUp;
        paper->SetEnabled(!c.disabled);
        On(paper);
        w.Step();
        EXPECT_EQ(player->InteractableObject.get(), nullptr);
        EXPECT_FALSE(hud->actionButtonShown);
        // Removed at once so that the next case's item is the only one in front of the player.
        w.DestroyImmediate(&paper->gameObject());
    }
}

TEST_F(PlayerAim, AnInteractableNotTaggedItemSurvivesAimingAtAWallButNotAtTheSky) {
    BuildPlayer();
    auto* hatch = MakeItem("Hatch", ItemType::None);
    // The tag decides what a wall does to the remembered item: untagged it stays, tagged Item it
    // is dropped. Hitting nothing at all drops the untagged one too.
    hatch->gameObject().SetTag("Untagged");
    On(hatch);
    w.Step();
    ASSERT_EQ(player->InteractableObject.get(), hatch);

    engine::GameObject* wall = w.CreateGameObject("Wall");
    wall->transform().SetPosition({2, 1.6f, 2});
    wall->AddComponent<engine::BoxCollider>();
    LookAt({2, 1.6f, 2});
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), hatch);  // still usable
    EXPECT_EQ(Info(), "Hatch");

    LookUp();
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), nullptr);

    // The same with an "Item" tag: the wall clears it.
    hatch->gameObject().SetTag("Item");
    // The sky has already cleared the hatch, so it is aimed at again first; otherwise the last
    // check would pass without the wall.
    LookAhead();
    w.Step();
    LookAt({2, 1.6f, 2});
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), nullptr);
}

TEST_F(PlayerAim, TheKeyActsOnReleaseAndOnlyWithTheHandTheItemNeeds) {
    // The task starts with 3 left and each accepted use takes one away: still 3 with the free
    // hand, 2 after the repair hand, 1 once any hand will do.
    BuildPlayer({Task(1, "Repair", 3)});
    auto* light = MakeItem("Light", ItemType::None, InteractionType::Repair);
    light->NeededHandType = Hand_Type::Repair;
    On(light);
    w.Step();

    input().QueueKeyDown(engine::KeyCode::E);
    w.Step();
    EXPECT_EQ(Left(1), 3);  // pressing does nothing yet
    input().QueueKeyUp(engine::KeyCode::E);
    w.Step();
    EXPECT_EQ(Left(1), 3) << "the free hand cannot repair";

    hands->Switch_Hand(Hand_Type::Repair);
    Settle();
    Press();
    EXPECT_EQ(Left(1), 2);

    light->NeededHandType = Hand_Type::Any;
    hands->Switch_Hand(Hand_Type::Clean);
    Settle();
    Press();
    EXPECT_EQ(Left(1), 1) << "Any takes whatever is in hand";
}

class PressAndHold : public PlayerWorld {
protected:
    // Holds the key for `seconds` of 60 Hz frames.
    void Hold(double seconds) {
        // The key is left down at the end, so holds in a row count as one long press until
        // ReleaseKey is called.
        HoldKey();
        w.RunFor(seconds);
    }
};

TEST_F(PressAndHold, ACleaningJobOfEightStepsTakesTwoSecondsAndStartsOverWhenTheAimLeaves) {
    BuildPlayer({Task(1, "Clean")});
    hands->Switch_Hand(Hand_Type::Clean);
    auto* spill = MakeJob("Spill", InteractionType::Clean, 8);
    spill->NeededHandType = Hand_Type::Clean;
    On(spill);
    engine::Image* fill = spill->imageToFill.get();
    w.Step();

    // Five steps (0.25 s apart at least), then away and back: full again.
    Hold(1.2);
    EXPECT_NEAR(fill->fillAmount, 1 - 5.0f / 8, 1e-4);
    EXPECT_TRUE(fill->gameObject().activeSelf());
    EXPECT_TRUE(player->isHeroBusy);
    // The key is still down here, so it is the aim leaving, not a release, that refills and hides
    // the image.
    LookUp();
    w.Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_FALSE(fill->gameObject().activeSelf());
    LookAhead();

    // Released and pressed again on the item: progress is kept while the key is up.
    ReleaseKey();
    w.Step();
    Hold(0.55);  // two steps
    ReleaseKey();
    w.RunFor(0.5);
    EXPECT_NEAR(fill->fillAmount, 1 - 2.0f / 8, 1e-4);

    // Eight steps in all finish it, 2 seconds or a little more of holding.
    Hold(1.0);
    // The count is 2 kept from before, 4 more here and 2 in the next 0.6 s. Eight steps have seven
    // gaps of at least 0.25 s, so 1.75 s is the least they can take.
    EXPECT_NEAR(fill->fillAmount, 1 - 6.0f / 8, 1e-4);
    EXPECT_FALSE(Done(1));
    EXPECT_TRUE(spill->gameObject().activeInHierarchy());
    Hold(0.6);
    EXPECT_TRUE(Done(1));
    EXPECT_EQ(sound->PlayCount("done"), 1);
    EXPECT_EQ(player->InteractableObject.get(), nullptr);  // the job is gone
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    EXPECT_FALSE(fill->gameObject().activeSelf());

    // The next job on the same progress image starts from nothing done.
    auto* more = MakeJob("More", InteractionType::Clean, 8);
    more->imageToFill = fill;
    On(more);
    ReleaseKey();
    w.Step();
    // Two steps in 0.3 s, at least 0.25 s apart, mean the first comes almost as soon as the hold
    // begins, not a quarter of a second later.
    Hold(0.3);
    EXPECT_NEAR(fill->fillAmount, 1 - 2.0f / 8, 1e-4);
    EXPECT_TRUE(more->gameObject().activeInHierarchy());
}

// Every length of job ends on exactly its own last step (a fraction rounds up), and the fill
// and the sprite's opacity that follows it never drop below 0.
TEST_F(PressAndHold, EveryLengthOfJobEndsOnItsLastStepWithTheFillNeverBelowZero) {
    BuildPlayer();
    // The length becomes durationForMaintain. For 2.5 the fill runs 0.6, then 0.2, and a third
    // step would reach -0.2, so it has to stop at 0 and finish the job.
    const struct {
        float length;
        int steps;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 6}, {7, 7}, {9, 9}, {10, 10}, {12, 12}, {15, 15}, {2.5f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "durationForMaintain " << c.length);
        Corvale::ItemScript* job = MakeJob("Job", InteractionType::Clean, c.length);
        engine::GameObject* mark = w.CreateGameObject("Mark", &job->transform());
        job->sprite = mark->AddComponent<engine::SpriteRenderer>();
        engine::Image* fill = job->imageToFill.get();
        On(job);
        // This reference turns null when the job is destroyed, while job stays a plain pointer;
        // the loop asks live after each step before it reads through job.
        engine::Ref<Corvale::ItemScript> live = job;
        Settle();
        HoldKey();
        int steps = 0;
        float before = fill->fillAmount;
        // Ten seconds of frames is a ceiling for a job that never ends; the longest, 15 steps, has
        // 14 gaps of 0.25 s and needs about 3.5 s.
        for (int frame = 0; frame < 60 * 10 && live; ++frame) {
            w.Step();
            if (!live) {
                ++steps;  // the finishing step: the job is gone, its image handed back full
                break;
            }
            // Frames between two steps leave the fill alone, so a changed value marks a step. The
            // finishing step can't be seen this way and is counted above.
            if (fill->fillAmount == before) continue;
            ++steps;
            before = fill->fillAmount;
            EXPECT_NEAR(fill->fillAmount, std::max(0.0f, 1 - steps / c.length), 1e-5);
            EXPECT_GE(fill->fillAmount, 0.0f);
            EXPECT_GE(job->sprite->color.a, 0.0f);
        }
        EXPECT_FALSE(live) << "the job never finished";
        EXPECT_EQ(steps, c.steps);
        ReleaseKey();
        w.Step();
    }
}

TEST_F(PressAndHold, TheWrongHandShowsNoProgressAndABuildFinishedWithTheHammerEmptiesTheHand) {
    BuildPlayer({Task(1, "Build")});
    auto* shelf = MakeJob("Shelf", InteractionType::Build, 2);
    shelf->NeededHandType = Hand_Type::Build;
    On(shelf);
    w.Step();
    Hold(1.0);
    EXPECT_FLOAT_EQ(shelf->imageToFill->fillAmount, 1);
    EXPECT_FALSE(shelf->imageToFill->gameObject().activeSelf());

    // Nothing releases the key between the two holds, so it is the change of hand that lets the
    // job move on.
    hands->Switch_Hand(Hand_Type::Build);
    Hold(0.6);
    EXPECT_TRUE(Done(1));
    EXPECT_EQ(hands->Current_HandType, Hand_Type::Free);
}

TEST_F(PressAndHold, AimingStraightFromOneJobToAnotherKeepsTheFirstJobsProgress) {
    BuildPlayer();
    auto* left = MakeJob("Left", InteractionType::Clean, 8, {-0.4f, 1.6f, 2});
    auto* right = MakeJob("Right", InteractionType::Clean, 8, {0.4f, 1.6f, 2});
    On(left);
    On(right);
    LookAt({-0.4f, 1.6f, 2});
    w.Step();
    Hold(0.55);
    const float drained = left->imageToFill->fillAmount;
    ASSERT_LT(drained, 1);
    // The key stays down while the aim crosses over. Looking at the sky would have refilled the
    // first job; landing on another leaves its fill and image as they were.
    LookAt({0.4f, 1.6f, 2});
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), right);
    EXPECT_FLOAT_EQ(left->imageToFill->fillAmount, drained);
    EXPECT_TRUE(left->imageToFill->gameObject().activeSelf());

    // A release of the primary pointer button resets the job aimed at.
    ReleaseKey();
    w.Step();
    input().QueueKeyDown(engine::KeyCode::Mouse0);
    w.Step();
    input().QueueKeyUp(engine::KeyCode::Mouse0);
    w.Step();
    EXPECT_FLOAT_EQ(right->imageToFill->fillAmount, 1);
}

class Serving : public PlayerWorld {
protected:
    // The collider gives the aim something to hit, and the outline starts switched off so that a
    // highlight seen later comes from the aim.
    PassengerProbe* Passenger(const std::string& name, engine::Vector3 at) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->SetTag("NPC");
        go->transform().SetPosition(at);
        go->AddComponent<engine::CapsuleCollider>();
        go->AddComponent<engine::Outline>()->SetEnabled(false);
        return go->AddComponent<PassengerProbe>();
    }
};

TEST_F(Serving, ReleasingTheKeyOnAPassengerServesOneGlassOnceAndMarksThemServed) {
    BuildPlayer();
    auto* tray = w.CreateGameObject("Tray")->AddComponent<TrayProbe>();
    player->trayScript = tray;
    PassengerProbe* ann = Passenger("Passenger", {0, 1, 2.5f});
    PassengerProbe* bob = Passenger("Passenger", {1.5f, 1, 2.5f});
    bob->hasGlass = true;
    w.Step();

    // Not holding the tray: nothing is offered.
    Press();
    EXPECT_TRUE(tray->served.empty());
    EXPECT_FALSE(hud->actionButtonShown);

    engine::GameObject* button = w.CreateGameObject("ActionButton");
    button->SetActive(false);
    auto* offs = button->AddComponent<SwitchProbe>();
    hud->actionBtn = button;
    player->TrayHoldingTrue();
    // Over several frames a button that was hidden and shown again could still end up active, so
    // the count of switch-offs is checked as well.
    w.StepFrames(5);
    EXPECT_TRUE(ann->GetComponent<engine::Outline>()->highlighted());
    EXPECT_TRUE(hud->actionButtonShown);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(offs->offs, 0) << "the button stays up while the passenger is aimed at";
    Press();
    ASSERT_EQ(tray->served.size(), 1u);
    EXPECT_EQ(tray->served[0].get(), ann);  // the one aimed at, though both share a name
    EXPECT_EQ(ann->gameObject().layer(), engine::LayerMask::NameToLayer("ServedNPC"));
    Press();
    EXPECT_EQ(tray->served.size(), 1u);

    LookAt({1.5f, 1, 2.5f});
    Press();
    EXPECT_TRUE(bob->GetComponent<engine::Outline>()->highlighted());
    EXPECT_EQ(tray->served.size(), 1u) << "a passenger with a glass is not served";
    EXPECT_NE(bob->gameObject().layer(), engine::LayerMask::NameToLayer("ServedNPC"));

    // Put away: the tray is no longer held.
    player->TrayHoldingFalse();
    // With the glass gone bob could be served, so the unchanged count is down to the tray being
    // put away.
    bob->hasGlass = false;
    Press();
    EXPECT_EQ(tray->served.size(), 1u);
}

class PlayerBody : public PlayerWorld {};

TEST_F(PlayerBody, DamageShakesTheViewAndHealthAtZeroFreezesThePlayer) {
    BuildPlayer();
    auto* look = camera->gameObject().AddComponent<Corvale::CameraScript>();
    auto* body = player->gameObject().AddComponent<Corvale::FirstPersonController>();
    auto* capsule = player->gameObject().AddComponent<engine::CharacterController>();
    player->firstPersonController = body;
    player->characterController = capsule;
    player->FPSHands = &hands->gameObject();
    struct Case {
        int damage;
        float health;
        bool frozen;
    };
    // From 100, damage of 30 leaves 70, 100 leaves 0, and 150 also leaves 0 instead of -50.
    for (const Case& c : {Case{30, 70, false}, Case{100, 0, true}, Case{150, 0, true}}) {
        SCOPED_TRACE(c.damage);
        // A frozen case leaves the controllers disabled and the hands hidden, so everything is put
        // back before each hit. No frame is stepped, so the results come straight from GetDamage.
        player->Health = 100;
        player->ActivatePlayer();
        hands->gameObject().SetActive(true);
        look->fCamShakeImpulse = 0;
        player->GetDamage(c.damage);
        EXPECT_FLOAT_EQ(player->Health, c.health);
        EXPECT_FLOAT_EQ(look->fCamShakeImpulse, 0.2f);
        EXPECT_EQ(body->enabled(), !c.frozen);
        EXPECT_EQ(capsule->enabled(), !c.frozen);
        EXPECT_EQ(hands->gameObject().activeSelf(), !c.frozen);
    }
}

TEST_F(PlayerBody, HealAndRestAreCappedAndStaminaRefillsOnlyWithoutSprintAndAlive) {
    BuildPlayer();
    player->Health = 20;
    player->Stamina = 980;
    player->Heal();
    player->Rest();
    // Heal adds 50, giving 20 + 50 = 70. Rest has room for 20 before the limit of 1000 and stops
    // there.
    EXPECT_FLOAT_EQ(player->Health, 70);
    EXPECT_FLOAT_EQ(player->Stamina, 1000);

    player->Stamina = 900;
    w.RunFor(1.0);  // 4 steps of 0.25 s
    // One point per 0.25 s step makes 4 in a second; the allowance of 1 covers a step falling just
    // outside it.
    EXPECT_NEAR(player->Stamina, 904, 1);
    input().QueueKeyDown(engine::KeyCode::LeftShift);
    const float sprinting = player->Stamina;
    w.RunFor(1.0);
    EXPECT_FLOAT_EQ(player->Stamina, sprinting);
    input().QueueKeyUp(engine::KeyCode::LeftShift);
    // Health is set directly and shift is let go, so nothing but being dead can hold the refill
    // back.
    player->Health = 0;
    const float dead = player->Stamina;
    w.RunFor(1.0);
    EXPECT_FLOAT_EQ(player->Stamina, dead);
}

}  // namespace
}  // namespace kittest
