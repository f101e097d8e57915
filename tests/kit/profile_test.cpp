// The player's profile: the store is the record of truth for money and experience; gains and
// spending reach the HUD notice and the sounds; quit writes the in-memory values back.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "kit_world.h"

using Corvale::AdvancedGameManager;
using Corvale::CollactableType;

namespace kittest {
namespace {

// Fixture for the profile tests. Build sets the scene up and runs one frame, then a test changes
// the profile and compares three places that must agree: the store, the in-memory playerValues
// and, when there is one, the HUD.
class ProfileTest : public GameplayWorld {
protected:
    // The camera and crosshair are created switched off and wired up before Activate and the first
    // Step, so a test that later finds them on knows that start-up did it. Without a HUD there is
    // no crosshair to wire, and hud must not be dereferenced.
    void Build(bool withHud = true) {
        BuildServices(withHud);
        camera = w.CreateGameObject("MainCamera");
        camera->SetActive(false);
        profile->CameraMain = camera;
        if (hud) {
            hud->Crosshair = w.CreateGameObject("Crosshair");
            hud->Crosshair->SetActive(false);
        }
        Activate();
        w.Step();
    }
    // Reads the store directly, not the profile's copy. The -1 fallback marks a key that was never
    // written, which a fallback of 0 would confuse with an empty purse.
    int Money() { return store().GetInt("Money", -1); }

    engine::GameObject* camera = nullptr;
};

TEST_F(ProfileTest, AFreshInstallStartsTheDayWithTheStartingValues) {
    Build();
    EXPECT_EQ(profile->playerValues.Money, 50);
    EXPECT_EQ(profile->playerValues.Experience, 1);
    EXPECT_EQ(profile->playerValues.Name, "");
    EXPECT_EQ(profile->playerValues.Health, 100);
    EXPECT_EQ(hud->Text_Money->text, "50");
    EXPECT_TRUE(hud->Crosshair->activeSelf());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(engine::Cursor::visible());
    EXPECT_EQ(profile->targetFrameRate, 60);
    // The 50 checked above is therefore a default supplied on reading, not a value that start-up
    // saved.
    EXPECT_FALSE(store().HasKey("Money")) << "reading writes nothing";
}

TEST_F(ProfileTest, GainsAndSpendingComputeFromTheStoreAndShowTheirNotice) {
    Build();
    struct Step {
        const char* what;
        std::function<void()> run;
        int money, experience;
        std::vector<int> notices;  // all notices so far
        int coins, mana;           // sounds so far
    };
    // The rows share one world and run in order, so each expectation builds on the rows before it:
    // 50 - 30 = 20, then 20 + 25 = 45. Inserting or reordering a row shifts the money, notices and
    // sound counts of those after it.
    std::vector<Step> steps = {
        {"Spend 30", [&] { profile->Spend(30); }, 20, 1, {-30}, 1, 0},
        {"Get 25 money", [&] { profile->Get(CollactableType::Money, 25); }, 45, 1, {-30, 25}, 2, 0},
        {"Get 5 experience", [&] { profile->Get(CollactableType::Experience, 5); }, 45, 6, {-30, 25}, 2, 1},
        {"the store changes behind the profile", [&] {
             // Written past the profile, whose own copy still says 45. Spending 30 must give 100 -
             // 30 = 70; working from the stale copy would give 15.
             store().SetInt("Money", 100);
             profile->Spend(30);
         }, 70, 6, {-30, 25, -30}, 3, 1},
        {"Spend more than there is", [&] { profile->Spend(80); }, -10, 6, {-30, 25, -30, -80}, 4, 1},
        {"Get 0", [&] { profile->Get(CollactableType::Money, 0); }, -10, 6, {-30, 25, -30, -80, 0}, 5, 1},
        {"AddCoins 10", [&] { profile->AddCoins(10); }, 1342177279, 6, {-30, 25, -30, -80, 0, 10}, 6, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(Money(), s.money);
        EXPECT_EQ(profile->playerValues.Money, s.money) << "the refresh follows every change";
        EXPECT_EQ(profile->playerValues.Experience, s.experience);
        EXPECT_EQ(hud->Text_Money->text, std::to_string(s.money));
        // Compares the whole history, so a repeated, missing or misordered notice fails as well as
        // a wrong amount.
        EXPECT_EQ(hud->spendGetShown, s.notices);
        EXPECT_EQ(sound->PlayCount("coin"), s.coins);
        EXPECT_EQ(sound->PlayCount("mana"), s.mana);
    }
    for (const auto& v : sound->voices()) EXPECT_FLOAT_EQ(v.params.volume, 0.5f) << v.clip;
    // The notice: "-" with the magnitude in red, "+" in green; 0 leaves the text as it was.
    profile->Spend(7);
    EXPECT_EQ(hud->Text_SpendGetNotification->text, "-7");
    EXPECT_EQ(hud->Text_SpendGetNotification->color, engine::Color(1, 0, 0, 1));
    // A zero gain is still recorded as a notice and plays the coin sound, as the "Get 0" row
    // shows; only the visible text stays.
    profile->Get(CollactableType::Money, 0);
    EXPECT_EQ(hud->Text_SpendGetNotification->text, "-7");
    profile->Get(CollactableType::Money, 3);
    EXPECT_EQ(hud->Text_SpendGetNotification->text, "+3");
    EXPECT_EQ(hud->Text_SpendGetNotification->color, engine::Color(0, 1, 0, 1));
}

TEST_F(ProfileTest, WorksWithoutAHudAndByName) {
    Build(/*withHud=*/false);
    // Nothing is stored yet, so the gain starts from the default: 50 + 5 = 55. The collectable's
    // type is given here as a word instead of an enum value.
    EXPECT_TRUE(engine::CallByName(w, "GameManager", "Get", {"Money", 5}).called());
    EXPECT_EQ(Money(), 55);
    EXPECT_EQ(profile->playerValues.Money, 55);
    EXPECT_TRUE(engine::CallByName(w, "GameManager", "Set_ProfileName", {"Ava"}).called());
    EXPECT_EQ(store().GetString("ProfileName"), "Ava");
    EXPECT_EQ(profile->playerValues.Name, "Ava");
    // Reports and tools read the in-memory profile by name.
    std::optional<engine::Json> values = engine::GetField(*profile, "playerValues");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ((*values)["Money"], 55);
    EXPECT_EQ((*values)["Name"], "Ava");
}

// Covers both orders after a wipe: quitting first brings the old experience and name back from
// memory, while refreshing first replaces them with the defaults. Experience is 1 + 4 = 5 and
// money 50 + 10 = 60 before the wipe.
TEST_F(ProfileTest, TheFlightWipeKeepsMoneyAndQuitWritesTheRestBack) {
    Build();
    profile->Set_ProfileName("Ava");
    profile->Get(CollactableType::Experience, 4);
    profile->Get(CollactableType::Money, 10);

    // The flight cycle's wipe: everything but the money goes.
    int money = Money();
    store().DeleteAll();
    store().SetInt("Money", money);
    store().Save();

    // Quitting before any refresh stores the in-memory values again.
    w.Quit();
    w.Step();
    EXPECT_EQ(store().GetInt("Experience"), 5);
    EXPECT_EQ(store().GetString("ProfileName"), "Ava");
    EXPECT_EQ(Money(), 60);

    // Wiped again because quitting has just refilled the store. This time the refresh reads it
    // before anything is written back, so only the money survives.
    store().DeleteAll();
    store().SetInt("Money", money);
    profile->UpdatePlayerValues();
    EXPECT_EQ(profile->playerValues.Experience, 1);
    EXPECT_EQ(profile->playerValues.Name, "");
    EXPECT_EQ(profile->playerValues.Money, 60);
}

TEST_F(ProfileTest, HealthFollowsThePlayerAtEachRefresh) {
    Build();
    player->Health = 20;
    player->Heal();
    EXPECT_EQ(player->Health, 70);
    // The amount is irrelevant: spending is used because it triggers the refresh that copies the
    // player's health into the profile.
    profile->Spend(1);
    EXPECT_EQ(profile->playerValues.Health, 70);
}

}  // namespace
}  // namespace kittest
