// The drinks tray: slots emptied in order, glasses flying for exactly one second into the hand,
// the coffee-service count, putting the tray away and the next task, refilling for the next flight.
#include "game/others/tray_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "kit/tasks/task_manager.h"
#include "tests/game/cabin_fixture.h"

namespace {

class TrayTest : public cabin::CabinTest {
protected:
    void SetUp() override {
        CabinTest::SetUp();
        engine::GameObject* go = w.CreateGameObject("Tasks");
        go->SetActive(false);
        tasks = go->AddComponent<Corvale::TaskManager>();
        tasks->AssignTheTaskOnStart = false;
        Corvale::TaskItem service;
        service.ID = TrayScript::CoffeeServiceTaskID;
        service.TotalAmount = service.Amount = 100;  // never finishes here: only the count matters
        Corvale::TaskItem next;
        next.ID = TrayScript::NextTaskID;
        tasks->Tasks = {service, next};
        // Assignment needs a row to show; a bare one is enough here.
        engine::GameObject* row = w.CreateGameObject("TaskRow");
        row->SetActive(false);
        row->AddComponent<Corvale::TaskItemUI>();
        tasks->TaskTemplate = row;
        go->SetActive(true);

        glassTemplate = w.CreateGameObject("GlassTemplate");
        glassTemplate->SetActive(false);
        glassTemplate->SetTag("Glass");
        w.Step();
    }

    // A tray at (0, 1, 0) with its slots in a row; each slot's object is the glass standing there.
    TrayScript* MakeTray(int slotCount) {
        engine::GameObject* go = w.CreateGameObject("Tray");
        go->SetActive(false);
        go->transform().SetPosition({0, 1, 0});
        tray = go->AddComponent<TrayScript>();
        for (int i = 0; i < slotCount; ++i) {
            engine::GameObject* slot = w.CreateGameObject("Slot" + std::to_string(i), &go->transform());
            slot->transform().SetLocalPosition({0.1f * static_cast<float>(i), 0.05f, 0});
            slots.push_back(slot);
            tray->glassTrayPositions.push_back(slot);
        }
        tray->glassTemplate = glassTemplate;
        tray->OnTrayEmpty.AddListener([this] { emptied.push_back(w.time().time); });
        go->SetActive(true);
        return tray;
    }

    int ServiceCount() const { return 100 - tasks->FindTask(TrayScript::CoffeeServiceTaskID)->Amount; }
    bool NextTaskAssigned() const { return engine::CurrentStore().GetInt("TaskAssigned15", 0) == 1; }
    int SlotsShown() const {
        int n = 0;
        for (auto* s : slots) n += s->activeSelf() ? 1 : 0;
        return n;
    }
    // Steps until the passenger holds a glass; the time it landed.
    double RunUntilHeld(NPC_Controller* npc, float dt = 1.0f / 60) {
        w.RunUntil([&] { return npc->HasGlassInHand(); }, 3, dt);
        return w.time().time;
    }

    Corvale::TaskManager* tasks = nullptr;
    engine::GameObject* glassTemplate = nullptr;
    TrayScript* tray = nullptr;
    std::vector<engine::GameObject*> slots;
    std::vector<double> emptied;
};

TEST_F(TrayTest, FourSlotsServeFourThenTheTrayIsPutAwayAndTheNextTaskFollows) {
    MakeTray(4);
    std::vector<NPC_Controller*> npcs;
    for (int i = 0; i < 5; ++i) {
        npcs.push_back(IdlePassenger("P" + std::to_string(i), {static_cast<float>(i), 0, 4}));
        boarding->NotifyNPCSeated(npcs.back());  // five seated, four glasses: never "everyone served"
    }

    double landed = 0;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        tray->ServeGlass(npcs[static_cast<size_t>(k)]);
        // The first remaining slot empties at the serve.
        EXPECT_EQ(tray->availablePoints.size(), static_cast<size_t>(3 - k));
        std::optional<engine::Json> byName = engine::GetField(*tray, "availablePoints");
        ASSERT_TRUE(byName.has_value()) << "the slots left are readable by name";
        EXPECT_EQ(byName->size(), static_cast<size_t>(3 - k));
        for (int s = 0; s < 4; ++s) EXPECT_EQ(slots[static_cast<size_t>(s)]->activeSelf(), s > k);
        engine::Outline* outline = npcs[static_cast<size_t>(k)]->GetComponent<engine::Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_FALSE(outline->highlighted());
        landed = RunUntilHeld(npcs[static_cast<size_t>(k)]);
        EXPECT_EQ(ServiceCount(), k < 3 ? k + 1 : 5) << "the last landing counts twice";
        if (k < 3) w.RunFor(1.0);
    }

    // Put away: the empty list at once, the tray off 0.2 s later, task 15 1.3 s after that.
    ASSERT_EQ(emptied.size(), 1u);
    EXPECT_DOUBLE_EQ(emptied[0], landed);
    w.RunUntil([&] { return !tray->gameObject().activeSelf(); }, 1);
    EXPECT_NEAR(w.time().time - landed, 0.2, 1.0 / 60 + 1e-6);
    w.RunUntil([&] { return NextTaskAssigned(); }, 3);
    EXPECT_NEAR(w.time().time - landed, 1.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(ServiceCount(), 5);

    // The next flight gets a full tray back that serves again (the fifth passenger is the last
    // one seated without a glass, so that landing ends the service too).
    tray->RefillTray();
    EXPECT_TRUE(tray->gameObject().activeSelf());
    EXPECT_EQ(tray->availablePoints.size(), 4u);
    EXPECT_EQ(SlotsShown(), 4);
    tray->ServeGlass(npcs[4]);
    RunUntilHeld(npcs[4]);
    EXPECT_TRUE(npcs[4]->HasGlassInHand());
    EXPECT_EQ(ServiceCount(), 7);
    EXPECT_EQ(emptied.size(), 2u);
}

TEST_F(TrayTest, WhenEverySeatedPassengerHoldsAGlassTheServiceEndsWithGlassesLeft) {
    MakeTray(4);
    NPC_Controller* a = IdlePassenger("A", {1, 0, 4});
    NPC_Controller* b = IdlePassenger("B", {2, 0, 4});
    boarding->NotifyNPCSeated(a);
    boarding->NotifyNPCSeated(b);

    tray->ServeGlass(a);
    w.RunFor(0.3);
    tray->ServeGlass(b);
    RunUntilHeld(a);
    EXPECT_EQ(ServiceCount(), 1);
    EXPECT_TRUE(emptied.empty());
    RunUntilHeld(b);
    EXPECT_EQ(ServiceCount(), 3);
    EXPECT_EQ(emptied.size(), 1u);
    EXPECT_EQ(tray->availablePoints.size(), 2u);
    w.RunFor(1.6);
    EXPECT_FALSE(tray->gameObject().activeSelf());
    EXPECT_TRUE(NextTaskAssigned());
}

// Frame times are summed as they come, yet the glass lands on the frame that completes the
// second, exactly on the hand anchor.
TEST_F(TrayTest, AGlassLandsExactlyInTheHandOneSecondAfterServingAtAnyFrameRate) {
    MakeTray(4);
    int i = 0;
    for (int hz : {30, 60, 144}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        const float dt = 1.0f / static_cast<float>(hz);
        NPC_Controller* npc = IdlePassenger("P" + std::to_string(i), {-3.0f + 2.5f * static_cast<float>(i), 0, 6});
        ++i;
        engine::Transform* hand = npc->GetHandPosition();
        const double served = w.time().time;
        const size_t before = w.objects().size();
        tray->ServeGlass(npc);
        ASSERT_EQ(w.objects().size(), before + 1);
        engine::GameObject* glass = w.objects().back().get();
        EXPECT_EQ(glass->tag(), "Glass");
        EXPECT_TRUE(glass->activeSelf());
        // It sets off from one of the slots, upright.
        bool fromSlot = false;
        for (auto* s : slots) fromSlot |= glass->transform().position() == s->transform().position();
        EXPECT_TRUE(fromSlot);
        EXPECT_NEAR(engine::Quaternion::Angle(glass->transform().rotation(), engine::Quaternion::identity()), 0, 0.1);

        int frames = 0;
        while (!npc->HasGlassInHand() && frames < 3 * hz) {
            w.Step(dt);
            ++frames;
        }
        EXPECT_EQ(frames, hz);
        EXPECT_NEAR(w.time().time - served, 1.0, 1e-5);
        EXPECT_EQ(glass->transform().parent(), hand);
        EXPECT_EQ(glass->transform().position(), hand->position());
        EXPECT_NEAR(engine::Quaternion::Angle(glass->transform().rotation(), hand->rotation()), 0, 0.1);
    }
    // Nobody was reported seated: each landing says so, and the tray stays out while it has glasses.
    EXPECT_EQ(log.CountContaining("\": No seated NPCs found when checking for glasses."), 3);
    EXPECT_TRUE(tray->gameObject().activeSelf());
    EXPECT_EQ(ServiceCount(), 3);
}

TEST_F(TrayTest, AnEmptyTrayOrOneWithNoSlotsServesNothing) {
    NPC_Controller* npc = IdlePassenger("P", {0, 0, 4});

    // Slots all served (both flights still in the air): one more serve logs and changes nothing.
    MakeTray(2);
    tray->ServeGlass(npc);
    tray->ServeGlass(npc);
    size_t objects = w.objects().size();
    tray->ServeGlass(npc);
    EXPECT_TRUE(log.Contains("TrayScript on \"" + tray->gameObject().Path() + "\": No available tray positions."));
    EXPECT_EQ(w.objects().size(), objects);
    EXPECT_TRUE(tray->availablePoints.empty());
    EXPECT_TRUE(tray->gameObject().activeSelf());

    // No slots: switched off when created, and a serve does nothing.
    engine::GameObject* go = w.CreateGameObject("BareTray");
    TrayScript* bare = go->AddComponent<TrayScript>();
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "TrayScript on \"BareTray\": Tray positions not set. Disabling tray."));
    EXPECT_FALSE(go->activeSelf());
    objects = w.objects().size();
    bare->ServeGlass(npc);
    EXPECT_EQ(w.objects().size(), objects);
}

}  // namespace
