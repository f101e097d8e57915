// Hinged doors and their pairs, drawers, cabinets, carried and thrown boxes, and bins.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "kit/doors/bin_script.h"
#include "kit/doors/box_script.h"
#include "kit/doors/containers.h"
#include "kit/doors/door_script.h"
#include "player_world.h"

namespace kittest {
namespace {

using Corvale::InteractionType;
using Corvale::ItemType;

class Doors : public PlayerWorld {
protected:
    // The script goes on last, so the collider and the animation with its one-second clip are
    // already on the object. Automatic play is off, so a playing clip can only have been started
    // by a call.
    Corvale::DoorScript* Door(const std::string& name, engine::Vector3 at) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>();
        auto* anim = go->AddComponent<engine::Animation>();
        anim->playAutomatically = false;
        anim->clips = {engine::AnimationClip::Create(Corvale::DoorScript::RightClip, 1.0f)};
        return go->AddComponent<Corvale::DoorScript>();
    }
    // The first call after building a door also waits out the 1.05 s, so a test may call this
    // straight away. To test the guard itself, call TryToOpen directly.
    void Try(Corvale::DoorScript* d) {
        w.RunFor(1.05);  // past the guard
        d->TryToOpen();
    }
};

TEST_F(Doors, ALockedPairRattlesWithoutTheKeyAndSwingsOpenTogetherWithIt) {
    BuildPlayer();
    auto* front = Door("Front", {0, 0, 10});
    auto* back = Door("Back", {0, 0, 16});  // within 7
    auto* far = Door("Far", {0, 0, 30});
    // All three doors share the lock and key number, so only distance sets them apart: back stands
    // 6 from front, far stands 20 from front and 14 from back.
    for (auto* d : {front, back, far}) {
        d->isLocked = true;
        d->KeyID_ToOpen = 3;
    }
    Try(front);
    EXPECT_EQ(sound->PlayCount("rattle"), 1);
    EXPECT_TRUE(front->isLocked);

    player->Grab_Key(3);
    // With the key, the locks of both doors clear during the call, but isOpened follows about half
    // a second later: still false after 0.45 s, true by 0.55 s.
    Try(front);
    EXPECT_EQ(sound->PlayCount("unlock"), 1);
    EXPECT_FALSE(back->isLocked);
    w.RunFor(0.45);
    EXPECT_FALSE(front->isOpened);
    w.RunFor(0.1);
    EXPECT_TRUE(front->isOpened);
    EXPECT_TRUE(back->isOpened);
    EXPECT_TRUE(front->animation->IsPlaying(Corvale::DoorScript::RightClip));
    // Holding the matching key is not enough: far keeps its lock because it lies outside the
    // pair's range.
    EXPECT_TRUE(far->isLocked);
}

TEST_F(Doors, ATryWithinASecondIsIgnoredAndEitherDoorOfAPairTogglesBoth) {
    BuildPlayer();
    auto* left = Door("Left", {0, 0, 10});
    auto* right = Door("Right", {2, 0, 10});
    // An unlocked pair has no unlocking delay, so both flags are already set when the call
    // returns.
    Try(left);
    EXPECT_TRUE(left->isOpened);
    EXPECT_TRUE(right->isOpened);
    w.RunFor(0.5);
    // Only 0.5 s have passed since the opening, so this try must change nothing. If it counted,
    // left would close here and the next Try would open the pair again.
    left->TryToOpen();
    EXPECT_TRUE(left->isOpened);
    Try(right);
    EXPECT_FALSE(left->isOpened);
    EXPECT_FALSE(right->isOpened);
    // One swing of the pair counts two sounds, so a single opening and a single closing give 2 and
    // 2.
    EXPECT_EQ(sound->PlayCount("open"), 2);
    EXPECT_EQ(sound->PlayCount("close"), 2);
    engine::AnimationState* clip = right->animation->State(Corvale::DoorScript::RightClip);
    // Closing uses the same clip as opening, run backwards at speed -1.
    EXPECT_FLOAT_EQ(clip->speed, -1);
}

class Containers : public PlayerWorld {
protected:
    // A container item with the thing inside it (a key behind a shape that starts off).
    template <class C>
    C* Container(const std::string& name, ItemType type, engine::GameObject*& inside) {
        Corvale::ItemScript* item = MakeItem(name, type, InteractionType::Open);
        item->gameObject().AddComponent<engine::Animation>()->playAutomatically = false;
        auto* c = item->gameObject().template AddComponent<C>();
        Corvale::ItemScript* thing = MakeItem(name + "Key", ItemType::Key, InteractionType::Grab, {0, 1.6f, 2.6f});
        // The caller gets the key's object through this reference and must store it in the
        // container itself, as the field differs by type: itemInDrawer or itemInCabinet.
        inside = &thing->gameObject();
        On(item);
        On(thing);
        return c;
    }
};

TEST_F(Containers, ALockedDrawerOpensWithItsKeyInHandAndClosesAtOnceButReopensOnlyAfterTheGuard) {
    BuildPlayer();
    engine::GameObject* inside = nullptr;
    auto* drawer = Container<Corvale::DrawerScript>("Drawer", ItemType::Drawer, inside);
    drawer->isLocked = true;
    drawer->KeyID_ToOpen = 5;
    drawer->itemInDrawer = inside;
    w.RunFor(1.1);
    EXPECT_FALSE(inside->GetComponent<engine::Collider>()->enabled());

    // Without key 5 the drawer only rattles. The wait before the next Interact keeps the guard
    // from hiding the effect of the key.
    drawer->Interact();
    EXPECT_EQ(sound->PlayCount("rattle"), 1);
    player->Grab_Key(5);
    w.RunFor(1.1);
    drawer->Interact();
    EXPECT_TRUE(drawer->isOpened);
    EXPECT_FALSE(drawer->isLocked);
    EXPECT_EQ(sound->PlayCount("unlock"), 1);
    // The drawer counts as open at once, but the key inside becomes reachable later: its collider
    // is still off at 0.9 s and on by 1.05 s.
    w.RunFor(0.9);
    EXPECT_FALSE(inside->GetComponent<engine::Collider>()->enabled());
    w.RunFor(0.15);
    EXPECT_TRUE(inside->GetComponent<engine::Collider>()->enabled());

    // This closing comes 1.05 s after the opening. The guard is measured from the last opening and
    // not from the closing, so the drawer can reopen immediately afterwards.
    drawer->Interact();
    EXPECT_FALSE(drawer->isOpened);
    drawer->Interact();  // more than a second since the last opening
    EXPECT_TRUE(drawer->isOpened);
    drawer->Interact();  // closing is not guarded
    EXPECT_FALSE(drawer->isOpened);
    drawer->Interact();  // opening again at once is
    EXPECT_FALSE(drawer->isOpened);
    w.RunFor(1.05);
    drawer->Interact();
    EXPECT_TRUE(drawer->isOpened);
}

TEST_F(Containers, ACabinetOpensOnceRevealsItsItemAfterASecondAndCanNoLongerBeAimedAt) {
    BuildPlayer({Task(1, "Open", 2)});
    engine::GameObject* inside = nullptr;
    auto* cabinet = Container<Corvale::CabinetScript>("Cabinet", ItemType::Cabinet, inside);
    cabinet->itemInCabinet = inside;
    auto* sphere = cabinet->gameObject().AddComponent<engine::SphereCollider>();
    w.Step();
    // Opening goes through the player's aim and key press here, so the sphere has to be enabled up
    // to this point; opening then switches it off.
    Press();
    EXPECT_TRUE(cabinet->isOpened);
    EXPECT_FALSE(sphere->enabled());
    EXPECT_EQ(sound->PlayCount("cabinet"), 1);
    Settle();
    // A direct call skips the aiming, so the unchanged sound count shows that Open itself ignores
    // a cabinet that is already open.
    cabinet->Open();
    EXPECT_EQ(sound->PlayCount("cabinet"), 1);
    w.RunFor(0.5);
    EXPECT_TRUE(inside->GetComponent<engine::Collider>()->enabled());
}

class Boxes : public PlayerWorld {
protected:
    Corvale::ItemScript* Box(const std::string& name, engine::Vector3 at) {
        Corvale::ItemScript* item = MakeItem(name, ItemType::Box, InteractionType::Carry, at);
        auto* body = item->gameObject().AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);  // resting where it stands until carried
        item->gameObject().AddComponent<Corvale::BoxScript>();
        // A scale other than 1 tells halving apart from setting a fixed size: 0.8 must become 0.4
        // in the hand and return to 0.8 when thrown.
        item->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        On(item);
        return item;
    }
    // Call this after BuildPlayer, since it adds to the player's object. The player and the
    // fixture hold the same two components, so tests can watch them being switched off and on.
    void ThePlayerHasACapsule() {
        capsule = player->gameObject().AddComponent<engine::CapsuleCollider>();
        mover = player->gameObject().AddComponent<engine::CharacterController>();
        player->CapsuleBody = capsule;
        player->characterController = mover;
    }
    // Both pointers stay null until ThePlayerHasACapsule has run.
    engine::CapsuleCollider* capsule = nullptr;
    engine::CharacterController* mover = nullptr;
};

TEST_F(Boxes, OneBoxAtATimeIsCarriedAndThrowingItRestoresItsSizeAndFreesThePlayerBriefly) {
    BuildPlayer();
    ThePlayerHasACapsule();
    // Starting with the Build hand makes the later check for Free meaningful: picking up the box
    // must have changed it.
    hands->Switch_Hand(Corvale::Hand_Type::Build);
    Corvale::ItemScript* first = Box("Box", {0, 1.6f, 2});
    Corvale::ItemScript* second = Box("Box", {3, 1.6f, 2});
    auto* box = first->GetComponent<Corvale::BoxScript>();
    w.Step();
    Press();
    ASSERT_TRUE(box->isHolding);
    EXPECT_TRUE(player->isHoldingBox);
    EXPECT_EQ(box->transform().parent(), &camera->transform());
    EXPECT_EQ(box->transform().localScale(), (engine::Vector3{0.4f, 0.4f, 0.4f}));  // half its own size
    EXPECT_FALSE(box->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(box->rigidbody->isKinematic());
    EXPECT_EQ(hands->Current_HandType, Corvale::Hand_Type::Free);

    // Calling Interact directly leaves the aim out of it, so the refusal comes from the rule that
    // one box is carried at a time.
    second->GetComponent<Corvale::BoxScript>()->Interact();
    EXPECT_FALSE(second->GetComponent<Corvale::BoxScript>()->isHolding);

    // Aiming anywhere keeps the carried box; the next use throws it.
    LookAt({3, 1.6f, 2});
    w.Step();
    EXPECT_EQ(player->InteractableObject.get(), first);
    Settle();
    // The view is turned back to straight ahead before the throw, so the velocity should point
    // along +z, with some lift in +y.
    LookAhead();
    Press();
    EXPECT_FALSE(box->isHolding);
    EXPECT_FALSE(player->isHoldingBox);
    EXPECT_EQ(box->transform().parent(), nullptr);
    EXPECT_EQ(box->transform().localScale(), (engine::Vector3{0.8f, 0.8f, 0.8f}));
    EXPECT_FALSE(box->rigidbody->isKinematic());
    // Box() switched gravity off, so finding it on shows that the throw enabled it.
    EXPECT_TRUE(box->rigidbody->useGravity());
    const engine::Vector3 v = box->rigidbody->velocity();
    EXPECT_GT(v.z, 0);
    EXPECT_GT(v.y, 0);
    // The player's capsule and controller are off right after the throw and must both be back
    // within 0.25 s.
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(mover->enabled());
    w.RunFor(0.25);
    EXPECT_TRUE(capsule->enabled());
    EXPECT_TRUE(mover->enabled());
}

class Bins : public Boxes {
protected:
    // A bin: a trigger volume on the floor in front, with two fill levels per list.
    Corvale::BinScript* Bin() {
        Corvale::ItemScript* item = MakeItem("Bin", ItemType::Bin, InteractionType::Interact, {0, 0.5f, 3});
        auto* shape = item->GetComponent<engine::BoxCollider>();
        shape->SetSize({2, 1, 2});
        shape->SetIsTrigger(true);
        // The count lives in the fixture and is not reset between drops, so tests compare running
        // totals.
        item->eventToInvokeWhenInteract.AddListener([this] { ++binEvents; });
        auto* bin = item->gameObject().AddComponent<Corvale::BinScript>();
        // The second letter sorts the levels: the 'o' of Box1 sends it to Boxes, the 'a' of Bag1
        // to trashBags. Each list is filled in order, so index 0 is the first level to show.
        for (const char* n : {"Box1", "Box2", "Bag1", "Bag2"}) {
            engine::GameObject* level = w.CreateGameObject(n, &item->transform());
            level->SetActive(false);
            (n[1] == 'o' ? bin->Boxes : bin->trashBags).push_back(level);
        }
        On(item);
        return bin;
    }
    // A box dropped from above the bin, falling free.
    engine::Ref<engine::GameObject> Drop(const std::string& name, bool kinematic = false) {
        Corvale::ItemScript* item = Box(name, {0, 3, 3});
        auto* rb = item->GetComponent<engine::Rigidbody>();
        rb->SetUseGravity(!kinematic);
        rb->SetIsKinematic(kinematic);
        // A kinematic body does not fall, so it is placed inside the trigger by hand.
        if (kinematic) item->transform().SetPosition({0, 0.5f, 3});
        // The reference is taken before time runs and tests as false once the object is destroyed,
        // so EXPECT_FALSE(Drop(...)) means the bin swallowed the box.
        engine::Ref<engine::GameObject> ref = &item->gameObject();
        // Falling 2 m takes about 0.64 s under normal gravity, so 1.5 s leaves time to reach the
        // bin and be handled.
        w.RunFor(1.5);
        return ref;
    }
    int binEvents = 0;
};

TEST_F(Bins, ThrownBoxesFillTheLevelsUpToTheSecondAndOthersVanishWithoutOne) {
    BuildPlayer();
    LookUp();
    Corvale::BinScript* bin = Bin();
    w.Step();

    engine::Ref<engine::GameObject> carried = Drop("Box", /*kinematic=*/true);
    ASSERT_TRUE(carried) << "a carried box is not swallowed";
    EXPECT_EQ(binEvents, 0);
    // The kinematic box is removed so that it does not sit in the bin during the following drops.
    w.DestroyImmediate(carried.get());

    EXPECT_FALSE(Drop("Box"));
    EXPECT_TRUE(bin->Boxes[0]->activeSelf());
    EXPECT_FALSE(bin->Boxes[1]->activeSelf());
    EXPECT_FALSE(Drop("Box"));
    EXPECT_TRUE(bin->Boxes[1]->activeSelf());
    // With both levels showing, a third box still vanishes and is counted, but no further level
    // exists to switch on.
    EXPECT_FALSE(Drop("Box"));
    EXPECT_TRUE(bin->Boxes[0]->activeSelf());
    EXPECT_TRUE(bin->Boxes[1]->activeSelf());
    EXPECT_FALSE(bin->trashBags[0]->activeSelf());

    EXPECT_FALSE(Drop("Plastic Barrel Trash"));
    EXPECT_TRUE(bin->trashBags[0]->activeSelf());
    // A suitcase matches neither list: it vanishes, yet the second bag level stays off.
    EXPECT_FALSE(Drop("Suitcase"));
    EXPECT_FALSE(bin->trashBags[1]->activeSelf());
    // Three boxes, one barrel and one suitcase make 5; the kinematic box added nothing.
    EXPECT_EQ(binEvents, 5);
}

// A bin that names what it takes leaves anything else where it falls, uncounted: a trash bag
// thrown into the crew locker is still there to pick up for the trash bin.
TEST_F(Bins, ABinThatNamesWhatItTakesLeavesOtherBoxesWhereTheyFall) {
    BuildPlayer();
    LookUp();
    Corvale::BinScript* bin = Bin();
    bin->accepts = {"Box"};
    w.Step();

    engine::Ref<engine::GameObject> bag = Drop("Plastic Barrel Trash");
    ASSERT_TRUE(bag) << "the crew locker swallowed a trash bag";
    EXPECT_FALSE(bin->trashBags[0]->activeSelf());
    EXPECT_EQ(binEvents, 0);
    EXPECT_TRUE(bag->GetComponent<Corvale::ItemScript>()->enabled());

    // The same bin still takes a listed name while the refused bag remains in the world, and only
    // this drop is counted.
    EXPECT_FALSE(Drop("Box"));
    EXPECT_TRUE(bin->Boxes[0]->activeSelf());
    EXPECT_EQ(binEvents, 1);
}

}  // namespace
}  // namespace kittest
