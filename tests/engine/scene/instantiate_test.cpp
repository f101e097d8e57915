// Copies of template objects: hierarchy, fields, references into and out of the copy, event
// bindings, when the copy wakes, and copies made while a scene is still waking.
#include "engine/scene/instantiate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/scene_file.h"

namespace {

class Hand : public engine::Component {
public:
    static void Bind(engine::Binder<Hand>& b) {
        b.Field("grip", &Hand::grip);
        b.Method("Wave", &Hand::Wave);
    }
    void Wave() { ++waves; }
    float grip = 0;
    int waves = 0;
};

// What a passenger-like template carries: values, references to its own parts and to the
// world outside, a list of its own parts, and an event list bound to both.
class Body : public engine::Component {
public:
    static void Bind(engine::Binder<Body>& b) {
        b.Field("speed", &Body::speed);
        b.Field("label", &Body::label);
        b.Field("hand", &Body::hand);
        b.Field("anchor", &Body::anchor);
        b.Field("self", &Body::self);
        b.Field("outside", &Body::outside);
        b.Field("parts", &Body::parts);
        b.Field("onServed", &Body::onServed);
    }
    void Awake() override {
        ++awakes;
        handInAwake = hand.get();
        speedInAwake = speed;
    }
    float speed = 1;
    std::string label;
    engine::Ref<Hand> hand;
    engine::TransformRef anchor;
    engine::Ref<engine::GameObject> self;
    engine::Ref<engine::GameObject> outside;
    std::vector<engine::Ref<engine::GameObject>> parts;
    engine::Multicast onServed;

    int awakes = 0;
    Hand* handInAwake = nullptr;
    float speedInAwake = 0;
};

// Not registered: cannot travel.
class Secret : public engine::Component {};

// Makes copies of a template from its own Awake, as a pool does when its scene loads.
class Pool : public engine::Component {
public:
    static void Bind(engine::Binder<Pool>& b) {
        b.Field("original", &Pool::original);
        b.Field("size", &Pool::size);
    }
    void Awake() override {
        for (int i = 0; i < size; ++i) made.push_back(engine::Instantiate(*original, &transform()));
    }
    engine::Ref<engine::GameObject> original;
    int size = 0;
    std::vector<engine::Ref<engine::GameObject>> made;
};

class InstantiateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterComponent<Hand>("InstHand");
        engine::RegisterComponent<Body>("InstBody");
        engine::RegisterComponent<Pool>("InstPool");
    }

    // Templates/Passenger (off) > Torso > Arm > Palm (Hand); Torso > Badge (off, tagged);
    // plus a "Lamp" in the world that the template points at.
    void SetUp() override {
        lamp = w.CreateGameObject("Lamp");
        lamp->AddComponent<Hand>();
        templates = w.CreateGameObject("Templates");
        original = w.CreateGameObject("Passenger", &templates->transform());
        original->SetActive(false);
        original->SetTag("NPC");
        original->SetLayer(engine::Layer(9));
        original->transform().SetLocalPosition({1, 2, 3});
        torso = w.CreateGameObject("Torso", &original->transform());
        torso->transform().SetLocalPosition({0, 1, 0});
        torso->transform().SetLocalScale({2, 2, 2});
        arm = w.CreateGameObject("Arm", &torso->transform());
        palm = w.CreateGameObject("Palm", &arm->transform());
        palm->transform().SetLocalEulerAngles({0, 90, 0});
        palmHand = palm->AddComponent<Hand>();
        palmHand->grip = 0.75f;
        badge = w.CreateGameObject("Badge", &torso->transform());
        badge->SetTag("Glass");
        badge->SetActive(false);

        body = original->AddComponent<Body>();
        body->speed = 4.5f;
        body->label = "seat 12C";
        body->hand = palmHand;
        body->anchor = &arm->transform();
        body->self = original;
        body->outside = lamp;
        body->parts = {torso, lamp, nullptr};
        body->onServed.AddBinding(palm, "Wave", {}, false);
        body->onServed.AddBinding(lamp, "Wave", {}, false);
        body->onServed.AddListener([this] { ++codeListenerCalls; });
    }

    engine::World w;
    engine::GameObject *lamp, *templates, *original, *torso, *arm, *palm, *badge;
    Hand* palmHand;
    Body* body;
    int codeListenerCalls = 0;
};

TEST_F(InstantiateTest, CopiesTheHierarchyFieldsAndFlagsAndPointsInsideReferencesAtTheCopy) {
    engine::GameObject* parent = w.CreateGameObject("Cabin");
    parent->transform().SetPosition({10, 0, 0});
    engine::GameObject* copy = engine::Instantiate(*original, &parent->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);

    EXPECT_EQ(copy->Path(), "Cabin/Passenger");
    EXPECT_EQ(copy->tag(), "NPC");
    EXPECT_EQ(copy->layer(), engine::Layer(9));
    EXPECT_FALSE(copy->activeSelf());  // a switched-off template gives a switched-off copy
    EXPECT_EQ(copy->transform().localPosition(), engine::Vector3(1, 2, 3));
    engine::Transform* cTorso = copy->transform().Find("Torso");
    engine::Transform* cPalm = copy->transform().Find("Torso/Arm/Palm");
    engine::Transform* cBadge = copy->transform().Find("Torso/Badge");
    ASSERT_TRUE(cTorso && cPalm && cBadge);
    EXPECT_EQ(cTorso->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_NEAR(cPalm->localEulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(cBadge->gameObject().activeSelf());
    EXPECT_EQ(cBadge->gameObject().tag(), "Glass");

    Body* cBody = copy->GetComponent<Body>();
    Hand* cHand = cPalm->gameObject().GetComponent<Hand>();
    ASSERT_TRUE(cBody && cHand);
    EXPECT_FLOAT_EQ(cBody->speed, 4.5f);
    EXPECT_EQ(cBody->label, "seat 12C");
    EXPECT_FLOAT_EQ(cHand->grip, 0.75f);
    // Inside the template: the copy's own parts.
    EXPECT_EQ(cBody->hand.get(), cHand);
    EXPECT_EQ(cBody->anchor.get(), cTorso->Find("Arm"));
    EXPECT_EQ(cBody->self.get(), copy);
    ASSERT_EQ(cBody->parts.size(), 3u);
    EXPECT_EQ(cBody->parts[0].get(), &cTorso->gameObject());
    // Outside: the same object as the template's.
    EXPECT_EQ(cBody->outside.get(), lamp);
    EXPECT_EQ(cBody->parts[1].get(), lamp);
    EXPECT_EQ(cBody->parts[2].get(), nullptr);
    // The template is untouched.
    EXPECT_EQ(body->hand.get(), palmHand);
    EXPECT_EQ(body->self.get(), original);
}

TEST_F(InstantiateTest, EventBindingsTravelRemappedAndCodeListenersStayBehind) {
    engine::GameObject* copy = engine::Instantiate(*original, nullptr);
    Body* cBody = copy->GetComponent<Body>();
    Hand* cHand = copy->transform().Find("Torso/Arm/Palm")->gameObject().GetComponent<Hand>();
    Hand* lampHand = lamp->GetComponent<Hand>();
    copy->SetActive(true);

    cBody->onServed.Invoke();
    EXPECT_EQ(cHand->waves, 1);     // bound inside the template: the copy's own palm
    EXPECT_EQ(palmHand->waves, 0);  // not the template's
    EXPECT_EQ(lampHand->waves, 1);  // bound outside: the same lamp
    EXPECT_EQ(codeListenerCalls, 0);
    EXPECT_EQ(cBody->onServed.Count(), 2);
}

TEST_F(InstantiateTest, TheCopyWakesOnlyWhenSwitchedOnWithEveryFieldAlreadySet) {
    engine::GameObject* copy = engine::Instantiate(*original, nullptr);
    Body* cBody = copy->GetComponent<Body>();
    EXPECT_EQ(cBody->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(cBody->awakes, 1);
    EXPECT_FLOAT_EQ(cBody->speedInAwake, 4.5f);
    EXPECT_EQ(cBody->handInAwake, copy->transform().Find("Torso/Arm/Palm")->gameObject().GetComponent<Hand>());

    // A switched-on original gives a copy that is awake on return, fields and references set.
    original->SetActive(true);
    engine::GameObject* live = engine::Instantiate(*original, {5, 0, -2}, engine::Quaternion::Euler(0, 180, 0));
    Body* lBody = live->GetComponent<Body>();
    EXPECT_TRUE(live->activeSelf());
    EXPECT_EQ(lBody->awakes, 1);
    EXPECT_NE(lBody->handInAwake, nullptr);
    EXPECT_NE(lBody->handInAwake, palmHand);
    EXPECT_EQ(live->transform().parent(), nullptr);
    EXPECT_EQ(live->transform().position(), engine::Vector3(5, 0, -2));
    EXPECT_NEAR(live->transform().eulerAngles().y, 180, 1e-3);
}

TEST_F(InstantiateTest, UnregisteredComponentsAreLeftOutWithAWarningAndDyingOriginalsGiveNothing) {
    torso->AddComponent<Secret>();
    engine::LogCapture log;
    engine::GameObject* copy = engine::Instantiate(*original, nullptr);
    EXPECT_EQ(copy->transform().Find("Torso")->gameObject().GetComponent<Secret>(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Templates/Passenger/Torso has a component of an unregistered type"));

    w.Destroy(original);
    EXPECT_EQ(engine::Instantiate(*original, nullptr), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("is being destroyed"));
}

// A pool filled from Awake while its scene wakes: many objects are created while the world is
// waking the scene's own objects.
TEST_F(InstantiateTest, CopiesMadeWhileASceneWakesAreAllThereAndTheSceneWakesOnce) {
    const char* text = R"({"format": 1, "objects": [
        {"name": "Spawner", "components": [{"type": "InstPool", "original": "Templates/Passenger", "size": 40}]},
        {"name": "After", "components": [{"type": "InstHand", "grip": 2}]}
    ]})";
    original->SetActive(true);
    engine::SceneFile scene;
    std::string err;
    ASSERT_TRUE(engine::ParseScene(text, "pool.json", scene, err)) << err;
    std::vector<engine::GameObject*> roots = engine::InstantiateScene(scene, w);
    ASSERT_EQ(roots.size(), 2u);
    Pool* pool = roots[0]->GetComponent<Pool>();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->made.size(), 40u);
    for (auto& m : pool->made) {
        ASSERT_TRUE(m);
        Body* b = m->GetComponent<Body>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->awakes, 1);
        EXPECT_EQ(m->transform().parent(), &roots[0]->transform());
    }
    Hand* after = roots[1]->GetComponent<Hand>();
    ASSERT_NE(after, nullptr);
    EXPECT_FLOAT_EQ(after->grip, 2);
}

}  // namespace
