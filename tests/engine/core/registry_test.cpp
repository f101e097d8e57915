// The type registry: fields and methods by name, call by name, and event lists.
#include <gtest/gtest.h>

#include "engine/core/event_list.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

enum class Mood { Calm, Angry };
}  // namespace
// The names stand in enumerator order and are the form the registry reads and writes for a Mood:
// "Angry" becomes Mood::Angry, while "Sulky" is refused. The macro is used at global scope, so the
// unnamed namespace is closed before it and opened again after it.
TTU_ENUM_NAMES(Mood, "Calm", "Angry");

namespace {

// One journal for Door, Lock and the listeners, so a test can compare the order of calls across
// them. It is a global that outlives each test, which is why SetUp empties it.
std::vector<std::string> g_calls;

class Door : public Component {
public:
    // A member is reachable by name only if it is bound here or in a base that the type inherits
    // from. The parameter types decide which JSON arguments fit: OpenBy wants one whole number,
    // SetMood one enum name.
    static void Bind(Binder<Door>& b) {
        b.Field("openAngle", &Door::openAngle);
        b.Field("mood", &Door::mood);
        b.Field("target", &Door::target);
        b.Method("Open", &Door::Open);
        b.Method("OpenBy", &Door::OpenBy);
        b.Method("Angle", &Door::Angle);
        b.Method("SetMood", &Door::SetMood);
    }
    void Open() { g_calls.push_back(gameObject().name() + ".Open"); }
    void OpenBy(int degrees) { g_calls.push_back(gameObject().name() + ".OpenBy " + std::to_string(degrees)); }
    float Angle() const { return openAngle; }
    void SetMood(Mood m) {
        mood = m;
        g_calls.push_back(gameObject().name() + ".SetMood " + EnumName(m));
    }
    float openAngle = 90;
    Mood mood = Mood::Calm;
    Ref<GameObject> target;
};

// A second type on the same object with a method of the same name.
class Lock : public Component {
public:
    static void Bind(Binder<Lock>& b) {
        b.Method("Open", &Lock::Open);
        b.Method("Unlock", &Lock::Unlock);
    }
    void Open() { g_calls.push_back("Lock.Open"); }
    void Unlock() { g_calls.push_back("Lock.Unlock"); }
};

// A derived type inherits what its base binds.
class SlidingDoor : public Door {
public:
    static void Bind(Binder<SlidingDoor>& b) {
        // Brings in Door's fields and methods, so "Open" on a SlidingDoor runs Door::Open. Without
        // it only "Slide" would be bound.
        b.Inherit<Door>();
        b.Method("Slide", &SlidingDoor::Slide);
    }
    void Slide() { g_calls.push_back("Slide"); }
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterComponent<Door>("Door");
        RegisterComponent<Lock>("Lock");
        RegisterComponent<SlidingDoor>("SlidingDoor");
        g_calls.clear();
        door = w.CreateGameObject("Front")->AddComponent<Door>();
    }
    World w;
    Door* door = nullptr;
};

// A call that ran but returned nothing (Called, no value) must look different from one that could
// not run. Angle is the one row with a value, since the other methods called here return void.
TEST_F(Registry, CallByNameTellsNotFoundFromReturnedNothing) {
    struct Case {
        const char* object;
        const char* method;
        std::vector<Json> args;
        CallStatus status;
        bool returnsValue;
    };
    // An int parameter takes 30 but neither a string nor 2.5: a fraction is refused, not rounded.
    // The rows run in order against one world, so the successful calls leave their effects for the
    // checks after the loop.
    const Case cases[] = {
        {"Front", "Open", {}, CallStatus::Called, false},
        {"Front", "Angle", {}, CallStatus::Called, true},
        {"Front", "OpenBy", {30}, CallStatus::Called, false},
        {"Front", "OpenBy", {}, CallStatus::BadArguments, false},
        {"Front", "OpenBy", {"wide"}, CallStatus::BadArguments, false},
        {"Front", "OpenBy", {2.5}, CallStatus::BadArguments, false},
        {"Front", "SetMood", {"Angry"}, CallStatus::Called, false},
        {"Front", "SetMood", {"Sulky"}, CallStatus::BadArguments, false},
        {"Front", "Close", {}, CallStatus::MethodNotFound, false},
        {"Back", "Open", {}, CallStatus::ObjectNotFound, false},
        {"Hidden", "Open", {}, CallStatus::ObjectNotFound, false},  // inactive objects are not found
    };
    GameObject* hidden = w.CreateGameObject("Hidden");
    // Hidden gets a Door with "Open" bound, so being inactive is the only reason left for
    // ObjectNotFound.
    hidden->AddComponent<Door>();
    hidden->SetActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.method);
        CallResult r = CallByName(w, c.object, c.method, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.returned.has_value(), c.returnsValue);
    }
    // Four rows are Called, but Angle writes no line, so three remain. A refused call must not
    // reach the method.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Front.Open", "Front.OpenBy 30", "Front.SetMood Angry"}));
    EXPECT_EQ(*CallByName(w, "Front", "Angle").returned, 90.0);
    EXPECT_EQ(door->mood, Mood::Angry);
}

TEST_F(Registry, TheFirstComponentWithTheMethodIsCalled) {
    GameObject* go = &door->gameObject();
    // Lock is added after Door, so "Open" on the object finds Door first, while "Unlock" goes past
    // Door to Lock. Calling on the lock itself skips that search and reaches Lock.Open.
    Lock* lock = go->AddComponent<Lock>();
    EXPECT_TRUE(CallMethod(*go, "Open").called());
    EXPECT_TRUE(CallMethod(*go, "Unlock").called());
    EXPECT_TRUE(CallMethod(*lock, "Open").called());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Front.Open", "Lock.Unlock", "Lock.Open"}));
    EXPECT_TRUE(HasMethod(*go, "Unlock"));
    EXPECT_FALSE(HasMethod(*go, "Slide"));

    // A component on its way out is passed over.
    g_calls.clear();
    // No Step follows, so the door is still waiting to be removed when "Open" is called; the
    // search has to notice that and go on to the lock.
    w.Destroy(door);
    EXPECT_TRUE(CallMethod(*go, "Open").called());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Lock.Open"}));

    // Inherited bindings, and a type made by its registered name.
    GameObject* s = w.CreateGameObject("S");
    Component* slider = s->AddComponentByName("SlidingDoor");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->TypeName(), "SlidingDoor");
    EXPECT_TRUE(CallByName(w, "S", "Slide").called());
    EXPECT_TRUE(CallByName(w, "S", "Open").called());
    LogCapture log;
    EXPECT_EQ(s->AddComponentByName("Window"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Unknown component type \"Window\" on S"));
}

TEST_F(Registry, FieldsByName) {
    GameObject* target = w.CreateGameObject("Cabin");
    w.CreateGameObject("Row", &target->transform());
    std::string err;
    // Each value is JSON, converted by the field's type: a number for openAngle, an enum name for
    // mood, an object path for target. GetField gives names and paths back in the same form.
    EXPECT_TRUE(SetField(*door, "openAngle", 45, err));
    EXPECT_EQ(door->openAngle, 45.0f);
    EXPECT_TRUE(SetField(*door, "mood", "Angry", err));
    EXPECT_EQ(door->mood, Mood::Angry);
    EXPECT_TRUE(SetField(*door, "target", "Cabin/Row", err));
    EXPECT_EQ(door->target.get(), w.Find("Cabin/Row"));
    EXPECT_EQ(*GetField(*door, "target"), "Cabin/Row");
    EXPECT_EQ(*GetField(*door, "mood"), "Angry");

    EXPECT_FALSE(SetField(*door, "openAngle", "wide", err));
    EXPECT_EQ(err, "expected a number");
    EXPECT_EQ(door->openAngle, 45.0f) << "a bad value changes nothing";
    EXPECT_FALSE(SetField(*door, "colour", 1, err));
    EXPECT_EQ(err, "unknown field \"colour\"");
    EXPECT_FALSE(GetField(*door, "colour").has_value());
}

// ---- event lists ----

TEST_F(Registry, EventListsRunInTheOrderAdded) {
    w.CreateGameObject("Back")->AddComponent<Door>();
    EventList<int> list;
    list.AddListener([](int v) { g_calls.push_back("code " + std::to_string(v)); });
    // The last argument picks where the method's arguments come from: true passes on the event's
    // value, so Invoke(3) gives "OpenBy 3"; false uses the stored list, so Front gets 7 whatever
    // is invoked.
    list.AddBinding(w.Find("Back"), "OpenBy", {}, true);  // passes the event's argument
    ListenerId removed = list.AddListener([](int) { g_calls.push_back("removed"); });
    list.AddBinding(w.Find("Front"), "OpenBy", {7}, false);  // its own argument
    // Adds to the list while Invoke is walking it. The new listener must wait for the next Invoke,
    // so its line is absent at first; the second Invoke runs that one and adds another, which
    // waits in turn.
    list.AddListener([&](int) {
        g_calls.push_back("adds");
        list.AddListener([](int) { g_calls.push_back("added during the run"); });
    });
    list.RemoveListener(removed);
    list.Invoke(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"code 3", "Back.OpenBy 3", "Front.OpenBy 7", "adds"}));

    // A binding whose object was destroyed is skipped; one whose method is missing warns.
    g_calls.clear();
    w.Destroy(w.Find("Back"));
    w.Step();
    list.AddBinding(w.Find("Front"), "Close", {}, false);
    LogCapture log;
    list.Invoke(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"code 4", "Front.OpenBy 7", "adds", "added during the run"}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Event binding: Front has no method Close taking these arguments"));

    // Scene bindings stay when the code listeners go.
    g_calls.clear();
    list.RemoveAllListeners();
    list.Invoke(5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Front.OpenBy 7"}));
}

TEST_F(Registry, EventBindingsReadFromJson) {
    Multicast list;
    WorldReadContext ctx(w);
    std::string err;
    LogCapture log;
    Json bindings = Json::parse(R"([{"object": "Front", "method": "Open"},
                                    {"object": "Nowhere", "method": "Open"},
                                    {"object": "Front", "method": "Fly"},
                                    {"object": "Front", "method": "OpenBy", "args": [12]}])");
    // An entry that names an unknown object or method gives a warning and the read still succeeds.
    // Three of the four entries stay in the list, yet only two of them make a call.
    ASSERT_TRUE(Codec<Multicast>::Read(bindings, list, ctx, err)) << err;
    EXPECT_TRUE(log.Has(LogLevel::Warning, "binding to unknown object \"Nowhere\" (method Open)"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "unknown method \"Fly\" on object \"Front\""));
    EXPECT_EQ(list.Count(), 3);
    list.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Front.Open", "Front.OpenBy 12"}));

    // A wrong shape, unlike an unknown name, fails the read: an object in place of the array, an
    // entry without a method, args that are not an array.
    for (const char* bad : {R"({"object": "Front"})", R"([{"object": "Front"}])",
                            R"([{"object": "Front", "method": "Open", "args": 3}])"}) {
        SCOPED_TRACE(bad);
        Multicast l;
        EXPECT_FALSE(Codec<Multicast>::Read(Json::parse(bad), l, ctx, err));
    }
}

}  // namespace

TEST(CallByNameTest, SetActiveIsTheObjectsOwnSwitchWhenNoComponentHasIt) {
    engine::World w;
    engine::GameObject* go = w.CreateGameObject("Panel");
    EXPECT_TRUE(engine::HasMethod(*go, "SetActive"));
    // Panel has no components, so the name falls through to the object itself. The argument must
    // be a bool: 1 is not taken for true. The later call with true works on an inactive object
    // because CallMethod is handed the object and does not look it up.
    EXPECT_TRUE(engine::CallMethod(*go, "SetActive", {false}).called());
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(engine::CallMethod(*go, "SetActive", {1}).status, engine::CallStatus::BadArguments);
    EXPECT_EQ(engine::CallMethod(*go, "SetActive").status, engine::CallStatus::BadArguments);
    EXPECT_TRUE(engine::CallMethod(*go, "SetActive", {true}).called());
    EXPECT_TRUE(go->activeSelf());
}
