// Items within a standing player's reach: every item of the shipped scenes, where its task shows
// it, can be aimed at from a place a player can stand; a box thrown where nobody could reach it
// goes back where it lay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "game_world.h"
#include "kit/doors/box_script.h"
#include "kit/doors/door_script.h"
#include "kit/items/item_script.h"
#include "kit/items/reach.h"
#include "kit/items/task_props.h"
#include "kit/player/hero_player_script.h"

namespace gametest {
namespace {

class InReach : public GameWorld {
protected:
    InReach() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow(scene, &error)) << error;
        w.Step();
    }
    // Shows the item as its task would: the object and those above it on, its shapes on (a
    // drawer's or cabinet's content has its shape off until opened).
    static void Show(engine::GameObject& item) {
        for (engine::Transform* t = &item.transform(); t; t = t->parent()) t->gameObject().SetActive(true);
        for (engine::Collider* c : item.GetComponents<engine::Collider>()) c->SetEnabled(true);
    }
    // Switched off or not.
    engine::GameObject* ByPath(const std::string& path) {
        for (const auto& go : w.objects())
            if (go->Path() == path) return go.get();
        return nullptr;
    }
    // The props set's kept copy, switched off beside the live props until the next flight.
    static bool InStoredCopy(const engine::GameObject& go) {
        for (const engine::Transform* t = &go.transform(); t && t->parent(); t = t->parent())
            if (t->gameObject().name() == "Stored" && t->parent()->gameObject().GetComponent<Corvale::PropSet>()) return true;
        return false;
    }
    static bool Overlap(const engine::GameObject& a, const engine::GameObject& b) {
        for (const engine::Collider* ca : a.GetComponents<engine::Collider>())
            for (const engine::Collider* cb : b.GetComponents<engine::Collider>()) {
                const engine::Vector3 lo1 = ca->boundsMin(), hi1 = ca->boundsMax(), lo2 = cb->boundsMin(), hi2 = cb->boundsMax();
                if (lo1.x < hi2.x && lo2.x < hi1.x && lo1.y < hi2.y && lo2.y < hi1.y && lo1.z < hi2.z && lo2.z < hi1.z)
                    return true;
            }
        return false;
    }
};

// Every spawn point: each item of every shipped scene, shown on its own (two task items may share
// a spot, a crew bag and a later trash bag), is seen from some place a player can stand. Items on
// layers the aim never hits (bins that swallow what is thrown in) and walking passengers are not
// aimed at where they were put.
TEST_F(InReach, EveryItemOfTheShippedScenesCanBeAimedAtFromWhereAPlayerStands) {
    int scenes = 0, checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TTU_SOURCE_DIR "/content/scenes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string scene = entry.path().stem().string();
        SCOPED_TRACE(scene);
        Load(scene);
        std::vector<engine::Ref<Corvale::ItemScript>> items;
        for (const auto& go : w.objects())
            for (Corvale::ItemScript* item : go->GetComponents<Corvale::ItemScript>()) items.emplace_back(item);
        if (items.empty()) continue;
        ++scenes;
        const Corvale::Reach::Aim aim = Corvale::Reach::PlayerAim();
        for (const auto& ref : items) {
            Corvale::ItemScript* item = ref.get();
            if (!item) continue;
            engine::GameObject& go = item->gameObject();
            if (!aim.layers.Contains(go.layer()) || item->itemType == Corvale::ItemType::NPC) continue;
            if (go.transform().root().gameObject().name() == "EquipmentTemplates") continue;  // shop stock
            if (Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get())
                if (go.transform().IsChildOf(player->transform())) continue;  // what the player holds
            if (InStoredCopy(go)) continue;
            const bool wasActive = go.activeSelf();
            Show(go);
            // An item that takes the place of another (the snacks where the crumbs were swept)
            // comes after it: the other is out of the way by then.
            std::vector<engine::Ref<engine::GameObject>> before;
            for (const auto& other : items)
                if (other && &other->gameObject() != &go && other->gameObject().activeInHierarchy() &&
                    Overlap(other->gameObject(), go)) {
                    before.emplace_back(&other->gameObject());
                    other->gameObject().SetActive(false);
                }
            EXPECT_TRUE(Corvale::Reach::FindStandingSpot(go, aim).has_value())
                << go.Path() << " cannot be aimed at from anywhere a player stands";
            ++checked;
            for (auto& other : before) other->SetActive(true);
            go.SetActive(wasActive);
        }
    }
    EXPECT_GE(scenes, 1);
    EXPECT_GE(checked, 20);
}

// Every landing on the cabin floor: wherever a thrown trash bag can come to rest on it (a spot
// with room for the bag), a standing player can reach it and aim at it, the shop's placing area
// at the back included.
TEST_F(InReach, ABagLyingAnywhereOnTheCabinFloorCanBeAimedAt) {
    Load("Gameplay");
    engine::GameObject* bag = ByPath("Props/Live/TrashBag2");
    engine::GameObject* floor = ByPath("Cabin/Floor");
    ASSERT_TRUE(bag && floor);
    Show(*bag);
    bag->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // Doors open to a player's hand: a bag behind a shut lavatory door is reached by opening it.
    for (const auto& go : w.objects())
        if (go->GetComponent<Corvale::DoorScript>() || engine::HasMethod(*go, "DoorToggle"))
            for (engine::Collider* c : go->GetComponents<engine::Collider>()) c->SetEnabled(false);
    const Corvale::Reach::Aim aim = Corvale::Reach::PlayerAim();
    const engine::Vector3 lo = floor->GetComponent<engine::Collider>()->boundsMin();
    const engine::Vector3 hi = floor->GetComponent<engine::Collider>()->boundsMax();
    const float half = bag->GetComponent<engine::Collider>()->boundsMax().y - bag->transform().position().y;
    int spots = 0;
    std::vector<std::string> unreachable;
    for (float x = lo.x + 0.2f; x < hi.x - 0.2f; x += 0.25f)
        for (float z = lo.z + 0.2f; z < hi.z - 0.2f; z += 0.25f) {
            const engine::Vector3 at{x, hi.y + half + 0.005f, z};
            bool room = true;
            for (const engine::Collider* c :
                 engine::Physics::OverlapSphere(at, half * 0.9f, engine::Physics::AllLayers, engine::QueryTriggerInteraction::Ignore))
                room = room && (&c->gameObject() == bag || c->gameObject().CompareTag("NPC") ||
                                c->gameObject().CompareTag("Player"));
            if (!room) continue;
            bag->transform().SetPosition(at);
            ++spots;
            if (!Corvale::Reach::FindStandingSpot(*bag, aim))
                unreachable.push_back("(" + std::to_string(x) + ", " + std::to_string(z) + ")");
        }
    EXPECT_GE(spots, 100);
    EXPECT_TRUE(unreachable.empty()) << unreachable.size() << " spots out of reach, the first "
                                     << (unreachable.empty() ? "" : unreachable.front());
    for (const std::string& s : unreachable) ADD_FAILURE() << s;
}

// A thrown bag that comes to rest where nobody could reach it (inside the front lavatory behind
// its shut door) goes back where it lay; one that lands in reach stays where it landed.
TEST_F(InReach, AThrownBagThatComesToRestOutOfReachGoesBackWhereItLay) {
    Load("Gameplay");
    engine::GameObject* bag = ByPath("Props/Live/TrashBag2");
    ASSERT_NE(bag, nullptr);
    Show(*bag);
    auto* box = bag->GetComponent<Corvale::BoxScript>();
    auto* body = bag->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(box && body);
    const engine::Vector3 home = bag->transform().position();
    w.RunFor(1.0);
    EXPECT_FALSE(box->KeepInReach()) << "where the task put it, it is in reach";

    auto throwTo = [&](engine::Vector3 landing) {
        box->Interact();
        ASSERT_TRUE(box->isHolding);
        box->Interact();
        ASSERT_FALSE(box->isHolding);
        bag->transform().SetPosition(landing);  // where this throw ends
        body->SetVelocity({});
        body->SetAngularVelocity({});
    };
    log.Clear();
    throwTo({-1.4f, 0.16f, -2.75f});
    w.RunFor(0.2);
    EXPECT_NEAR(bag->transform().position().z, -2.75f, 0.2f) << "judged only once it rests";
    w.RunFor(3.0);
    // Back at the rear galley (where the strolling passengers may nudge it a little).
    EXPECT_NEAR(bag->transform().position().x, home.x, 0.4f);
    EXPECT_NEAR(bag->transform().position().z, home.z, 0.4f);
    EXPECT_TRUE(Corvale::Reach::FindStandingSpot(*bag, Corvale::Reach::PlayerAim()).has_value());
    EXPECT_EQ(log.CountContaining("came to rest out of a player's reach; put back where it lay"), 1);

    throwTo({0, 0.16f, 3.0f});  // the aisle
    w.RunFor(3.0);
    EXPECT_NEAR(bag->transform().position().x, 0, 0.2f);
    EXPECT_NEAR(bag->transform().position().z, 3.0f, 0.2f);
    EXPECT_EQ(log.CountContaining("came to rest out of a player's reach"), 1);
}

}  // namespace
}  // namespace gametest
