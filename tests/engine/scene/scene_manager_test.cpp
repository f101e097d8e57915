// The scene manager: replacing scenes, refusing bad ones, progressive loads, survivors.
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "scene_test_util.h"

using namespace engine;
using namespace scene_test;

namespace {

// Two objects, the root Cabin and its child Door, and no Lamp anywhere. Tests below lean on both
// facts: the refusal test expects exactly 2 objects to remain, and a Lamp seen after a switch can
// only belong to the next scene.
const char* kGood = R"({"format": 1, "objects": [
  {"name": "Cabin", "children": [{"name": "Door", "components": [{"type": "Door"}]}]}]})";

// Shares no object name with the scene above, so finding Galley or Cabin tells which of the two is
// in the world.
const char* kOther = R"({"format": 1, "objects": [{"name": "Galley", "components": [{"type": "Lamp"}]}]})";

using SceneManagerTest = SceneFixture;

}  // namespace

// LoadScene only queues the change. The test looks at the world before Step and again after it,
// and the operation, the objects, the active name and the event must all change within that one
// Step.
TEST_F(SceneManagerTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    Write("good", kGood);
    Write("other", kOther);
    // Loaded before the listener is added, so the list of announced names later holds "other"
    // alone.
    ASSERT_TRUE(scenes_->LoadSceneNow("good"));
    EXPECT_EQ(scenes_->ActiveSceneName(), "good");
    // Held as a Ref because this Door is destroyed during the test; the Ref must then compare
    // equal to null.
    Ref<Door> oldDoor = world_.Find("Cabin/Door")->GetComponent<Door>();

    std::vector<std::string> loaded;
    bool galleyAwakeWhenAnnounced = false;
    // Captures locals by reference, so the loads it hears have to finish inside this test body.
    // The Lamp is examined during the call because a check after Step could not tell whether Awake
    // ran before or after the announcement.
    scenes_->onSceneLoaded.AddListener([&](std::string name) {
        loaded.push_back(name);
        Lamp* lamp = world_.FindObjectOfType<Lamp>();
        galleyAwakeWhenAnnounced = lamp && lamp->awoken;
    });

    auto op = scenes_->LoadScene("other");
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(world_.Find("Cabin"), nullptr);  // nothing happens before the frame ends
    world_.Step();
    EXPECT_TRUE(op->isDone());
    // The empty error is what marks success: isDone also turns true for a load that was refused.
    EXPECT_TRUE(op->error().empty());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(world_.Find("Cabin"), nullptr);
    EXPECT_TRUE(oldDoor == nullptr);
    EXPECT_NE(world_.Find("Galley"), nullptr);
    EXPECT_EQ(scenes_->ActiveSceneName(), "other");
    EXPECT_EQ(loaded, std::vector<std::string>{"other"});
    EXPECT_TRUE(galleyAwakeWhenAnnounced);
}

// Both loads produce the same paths, so a lookup by name cannot tell a reload from no reload. The
// Ref to the first Door settles it: it must be null although Find still returns a Door.
TEST_F(SceneManagerTest, LoadingTheSameSceneAgainMakesAFreshSetOfObjects) {
    Write("good", kGood);
    ASSERT_TRUE(scenes_->LoadSceneNow("good"));
    Ref<GameObject> first = world_.Find("Cabin/Door");
    scenes_->LoadScene("good");
    world_.Step();
    GameObject* second = world_.Find("Cabin/Door");
    EXPECT_TRUE(first == nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetComponent<Door>()->awoken);
    // One root means the first Cabin is gone and not standing beside the second; Door is a child
    // and does not count.
    EXPECT_EQ(world_.RootObjects().size(), 1u);
}

// The good scene is loaded once, then each row is written over the same bad.json and loaded.
// Nothing resets the world between rows, so whatever one refusal leaves behind also shows up in
// the rows after it.
TEST_F(SceneManagerTest, RefusesAMalformedFileAndKeepsTheCurrentScene) {
    // Reading JSON recurses once per level: a few kilobytes of brackets would exhaust the stack.
    std::string deepChildren = R"({"format": 1, "objects": [)";
    // Each pass opens an object and an array, so 5000 passes add 10000 levels, and the second loop
    // closes them in reverse order. The text is otherwise well formed, which leaves depth as the
    // reason to refuse it.
    for (int i = 0; i < 5000; ++i) deepChildren += R"({"name": "Intruder", "children": [)";
    for (int i = 0; i < 5000; ++i) deepChildren += "]}";
    deepChildren += "]}";
    // The text before the brackets fills bytes 0 to 10, and its brace is level 1. The 128th
    // bracket is therefore level 129 and stands at 11 + 127 = 138, the byte its row expects. In
    // deep.json no brace comes first, so the first bracket too deep is the 129th, at byte 128.
    const std::string deepValue = R"({"format": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The pointers are borrowed: the two deeply nested rows point into the strings built above,
    // which must stay alive and unchanged while the table is in use.
    struct Case {
        const char* what;
        const char* text;
        const char* error;  // part of the one error line
    };
    // Nearly every row puts an Intruder object before or around the mistake, so a loader that
    // built objects while still checking would leave one to be found. Items count from 0: the
    // second entry of a list is item 1. A number such as 5e405 does not fit a double and is quoted
    // as written; 4e28 fits a double but not an int, and is refused by the field's own limits.
    const Case cases[] = {
        {"bad JSON", "{\"format\": 1,\n \"objects\": [\n  {\"name\": \"Intruder\",}\n]}", "not valid JSON: parse error at line 3, column"},
        {"no format", R"({"objects": [{"name": "Intruder"}]})", "no \"format\"; this loader reads format 1"},
        {"newer format", R"({"format": 2, "objects": [{"name": "Intruder"}]})", "format 2 is not supported"},
        {"object without a name", R"({"format": 1, "objects": [{"name": "Intruder"}, {"tag": "x"}]})",
         "item 1 of \"objects\" has no name"},
        {"child without a name", R"({"format": 1, "objects": [{"name": "Intruder", "children": [{"name": ""}]}]})",
         "object \"Intruder\": item 0 of \"children\" has no name"},
        {"field of the wrong type",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "openAngle": "wide"}]}]})",
         "object \"Intruder\": field \"openAngle\" of Door: expected a number"},
        {"reference list of the wrong type",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "lamps": [3]}]}]})",
         "field \"lamps\" of Door: item 0: expected an object path"},
        {"enum name that does not exist",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "swing": "Up"}]}]})",
         "field \"swing\" of Door: unknown value \"Up\""},
        {"short vector", R"({"format": 1, "objects": [{"name": "Intruder", "transform": {"position": [1, 2]}}]})",
         "transform \"position\": expected an array of 3 numbers"},
        {"switch that is not a bool", R"({"format": 1, "objects": [{"name": "Intruder", "active": "yes"}]})",
         "\"active\" must be true or false"},
        {"component without a type",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"enabled": true}]}]})",
         "object \"Intruder\": component 0 has no \"type\""},
        {"component key that is not a name",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"component": 3, "type": "Door"}]}]})",
         "component 0: \"component\" must be a component type name"},
        {"missing data file",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "rows": {"data": "gone.json"}}]}]})",
         "object \"Intruder\": field \"rows\" of Roster: data file \"" },
        {"data file that is not JSON",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "rows": {"data": "broken.json"}}]}]})",
         "data/broken.json\" is not valid JSON: parse error at line 2, column"},
        {"data value of the wrong type",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "rows": {"data": "mistyped.json"}}]}]})",
         "data/mistyped.json\"): item 1: id: expected a whole number"},
        {"data name leaving the data folder",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "rows": {"data": "../scenes/good.json"}}]}]})",
         "field \"rows\" of Roster: data file \"../scenes/good.json\" is outside the data folder"},
        {"absolute data name",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "openAngle": {"data": "/tmp/angle.json"}}]}]})",
         "field \"openAngle\" of Door: data file \"/tmp/angle.json\" is outside the data folder"},
        {"object with more than a data name",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "openAngle": {"data": "angle.json", "x": 1}}]}]})",
         "field \"openAngle\" of Door: expected a number"},
        // Numbers a field cannot hold, wherever they are.
        {"number beyond a double",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "label": "L", "openAngle": 5e405}]}]})",
         "object \"Intruder\": field \"openAngle\" of Door: number 5e405 is out of range"},
        {"number beyond a double in a child's transform",
         R"({"format": 1, "objects": [{"name": "Intruder", "children": [{"name": "Seat", "transform": {"position": [0, -1e999, 0]}}]}]})",
         "object \"Intruder/Seat\": \"transform/position/1\": number -1e999 is out of range"},
        {"number beyond a double in a data file",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "rows": {"data": "huge.json"}}]}]})",
         "data/huge.json\": at \"/1/id\": number 1e400 is out of range"},
        {"whole number beyond an int",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Lamp", "level": 4e28}]}]})",
         "field \"level\" of Lamp: 4e+28 is out of range (-2147483648 to 2147483647)"},
        {"integer beyond an int",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Lamp", "level": 2147483648}]}]})",
         "field \"level\" of Lamp: 2147483648 is out of range"},
        {"integer beyond an int in a data file",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "lead": {"data": "wide.json"}}]}]})",
         "data/wide.json\"): id: -9223372036854775808 is out of range"},
        {"number beyond a float",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "openAngle": 1e39}]}]})",
         "field \"openAngle\" of Door: 1e+39 is out of range for a number"},
        {"objects nested thousands deep", deepChildren.c_str(), "not valid JSON: nested deeper than 128 levels at byte"},
        {"value nested thousands deep", deepValue.c_str(), "not valid JSON: nested deeper than 128 levels at byte 138"},
        {"data file nested thousands deep",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Roster", "rows": {"data": "deep.json"}}]}]})",
         "data/deep.json\" is not valid JSON: nested deeper than 128 levels at byte 128"},
        {"enum number with no name",
         R"({"format": 1, "objects": [{"name": "Intruder", "components": [{"type": "Door", "swing": 7}]}]})",
         "field \"swing\" of Door: unknown value 7"},
    };
    // These serve the rows that name data files. No gone.json is written, because its row needs a
    // file that is missing.
    WriteData("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    // The bad number is in the second record, hence the position /1/id in the expected message.
    WriteData("huge.json", R"([{"id": 1}, {"id": 1e400}])");
    // The smallest 64-bit signed integer. It can be read as an integer but lies below the smallest
    // int, so it is the range of the field that refuses it.
    WriteData("wide.json", R"({"id": -9223372036854775808})");
    WriteData("broken.json", "[\n  {\"id\": 1,}\n]");
    WriteData("mistyped.json", R"([{"id": 1}, {"id": "two"}])");
    WriteData("lead.json", R"({"id": 1})");
    Write("good", kGood);
    ASSERT_TRUE(scenes_->LoadSceneNow("good"));
    // A Ref to this very Door notices a failed load that destroys and rebuilds the scene, which a
    // lookup by name would miss.
    Ref<Door> door = world_.Find("Cabin/Door")->GetComponent<Door>();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad", c.text);
        // Made anew for each row, so the single expected line belongs to this row's load alone.
        LogCapture log;
        auto op = scenes_->LoadScene("bad");
        world_.Step();
        // A refused load still completes, so a caller polling isDone does not wait forever.
        EXPECT_TRUE(op->isDone());
        EXPECT_NE(op->error().find(c.error), std::string::npos) << op->error();
        EXPECT_NE(op->error().find("Scene 'bad' was not loaded"), std::string::npos) << op->error();
        EXPECT_NE(op->error().find("bad.json\""), std::string::npos) << op->error();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, op->error());

        EXPECT_TRUE(door != nullptr);
        EXPECT_EQ(world_.Find("Intruder"), nullptr);
        // Cabin and Door. The count also catches leftovers not called Intruder, such as an object
        // without a name.
        EXPECT_EQ(world_.objects().size(), 2u);
        EXPECT_EQ(scenes_->ActiveSceneName(), "good");
    }
}

// A field given as an object with the single key "data" takes its value from that file. The
// warnings are checked next, and last the same reading without a scene manager.
TEST_F(SceneManagerTest, FieldValuesCanComeFromDataFiles) {
    // Any JSON value: a list of records (with references into the scene), one record, a number.
    WriteData("crew/rows.json", R"([
      {"id": 1, "title": "Doors", "lamp": "Galley/Lamp"},
      {"id": 2, "title": "Trays", "lamp": "Nowhere", "colour": "red"}
    ])");
    WriteData("lead.json", R"({"id": 7, "title": "Purser"})");
    WriteData("angle.json", "42");
    Write("crew", R"({"format": 1, "objects": [
      {"name": "Galley", "children": [{"name": "Lamp", "components": [{"type": "Lamp"}]}]},
      {"name": "Crew", "components": [
        {"type": "Roster", "rows": {"data": "crew/rows.json"}, "lead": {"data": "lead.json"}},
        {"type": "Door", "openAngle": {"data": "angle.json"}}]}]})");
    LogCapture log;
    ASSERT_TRUE(scenes_->LoadSceneNow("crew"));

    GameObject* crew = world_.Find("Crew");
    ASSERT_NE(crew, nullptr);
    Roster* roster = crew->GetComponent<Roster>();
    // Both records arrive although the second has an unknown field and a path that leads nowhere:
    // those cost a warning, not the record.
    ASSERT_EQ(roster->rows.size(), 2u);
    EXPECT_EQ(roster->rows[0].title, "Doors");
    // The data file holds an object path; the Ref ends up on the Lamp component of that object.
    EXPECT_EQ(roster->rows[0].lamp.get(), world_.Find("Galley/Lamp")->GetComponent<Lamp>());
    EXPECT_EQ(roster->rows[1].id, 2);
    EXPECT_EQ(roster->lead.title, "Purser");
    EXPECT_FLOAT_EQ(crew->GetComponent<Door>()->openAngle, 42);

    // Unknown names inside a data file are warnings that name the data file as well as the scene.
    const std::string at = "scene \"" + (root_ / "scenes" / "crew.json").string() +
                           "\": object \"Crew\": field \"rows\" of Roster (data file \"" +
                           (root_ / "data" / "crew" / "rows.json").string() + "\"): ";
    // One line for the unknown field and one for the unknown object, both from the second record.
    // The first record must add none.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, at + "unknown field \"colour\""));
    EXPECT_TRUE(log.Has(LogLevel::Warning, at + "unknown object \"Nowhere\""));

    // Read straight from a file, a scene finds its data folder beside its scenes folder; parsed
    // from text with no data folder, a data reference cannot be followed.
    SceneFile scene;
    std::string error;
    ASSERT_TRUE(ReadSceneFile((root_ / "scenes" / "crew.json").string(), scene, error)) << error;
    // Size 2 is the two records of rows.json: the reference is already followed when the scene is
    // read, before any component exists.
    EXPECT_EQ(scene.objects[1].components[0].fields["rows"].size(), 2u);
    // An angle.json was written above, yet the call fails, because the parser is given only text
    // and a name to quote in its message.
    EXPECT_FALSE(ParseScene(R"({"format": 1, "objects": [{"name": "A", "components": [
                              {"type": "Door", "openAngle": {"data": "angle.json"}}]}]})",
                            "a.json", scene, error));
    EXPECT_EQ(error, "scene \"a.json\": object \"A\": field \"openAngle\" of Door: data file \"angle.json\" "
                     "cannot be read: no data folder was given");
}

TEST_F(SceneManagerTest, UnknownSceneNameIsAClearErrorAndChangesNothing) {
    Write("good", kGood);
    ASSERT_TRUE(scenes_->LoadSceneNow("good"));
    LogCapture log;
    auto op = scenes_->LoadSceneAsync("Missing");
    world_.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(op->error().find("Scene 'Missing' couldn't be loaded: there is no file"), std::string::npos) << op->error();
    EXPECT_NE(op->error().find("scenes/Missing.json\" in the content folder"), std::string::npos) << op->error();
    EXPECT_TRUE(log.Has(LogLevel::Error, op->error()));
    EXPECT_NE(world_.Find("Cabin/Door"), nullptr);
    EXPECT_EQ(scenes_->ActiveSceneName(), "good");

    std::string error;
    // The immediate load hands back through its out parameter the same text that the queued load
    // left in its operation.
    EXPECT_FALSE(scenes_->LoadSceneNow("Missing", &error));
    EXPECT_EQ(error, op->error());

    // A scene beside the scenes folder is not loaded by name.
    std::ofstream(root_ / "outside.json") << kGood;
    // Joined to the scenes folder, this name would reach the outside.json just written. That file
    // exists, so the refusal has to come from the name and not from a failed open.
    EXPECT_FALSE(scenes_->LoadSceneNow("../outside", &error));
    EXPECT_EQ(error, "Scene '../outside' couldn't be loaded: scene names are relative to the scenes folder");
    EXPECT_EQ(scenes_->ActiveSceneName(), "good");
}

// A held load may prepare the next scene but not touch the current one. Progress climbs to 0.9 and
// waits there; it reaches 1 when the scenes have been swapped.
TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndHoldsUntilActivationIsAllowed) {
    Write("good", kGood);
    Write("other", kOther);
    ASSERT_TRUE(scenes_->LoadSceneNow("good"));
    Ref<GameObject> cabin = world_.Find("Cabin");

    auto op = scenes_->LoadSceneAsync("other");
    // Set before the first Step, so no frame runs in which the switch is still allowed.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0);
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        world_.Step();
        seen.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_TRUE(cabin != nullptr);
        EXPECT_EQ(world_.Find("Galley"), nullptr);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_LT(seen[0], 0.9f);  // the load takes more than one frame
    // Equal neighbours count as sorted, so the repeated 0.9 of the waiting frames passes while any
    // drop fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_EQ(scenes_->ActiveSceneName(), "good");

    op->allowSceneActivation = true;
    // The load is already waiting at 0.9, so a single frame has to finish the switch.
    world_.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_TRUE(cabin == nullptr);
    EXPECT_NE(world_.Find("Galley"), nullptr);
    EXPECT_EQ(scenes_->ActiveSceneName(), "other");

    // Allowed from the start, it still spans a few frames before the scene changes.
    auto again = scenes_->LoadSceneAsync("good");
    int frames = 0;
    // The limit of 10 turns a load that does not finish into a failed check instead of an endless
    // loop.
    while (!again->isDone() && frames < 10) {
        world_.Step();
        ++frames;
    }
    EXPECT_TRUE(again->isDone());
    EXPECT_GE(frames, 2);
    EXPECT_NE(world_.Find("Cabin/Door"), nullptr);
}

// Covers two ways to survive a load: the "persistent" key in a scene file and DontDestroyOnLoad
// from code. Cabin has neither and must go.
TEST_F(SceneManagerTest, PersistentObjectsSurviveLoadsAndCanBeReferenced) {
    Write("first", R"({"format": 1, "objects": [
        {"name": "Keeper", "persistent": true, "components": [{"type": "Lamp"}]},
        {"name": "Cabin"}]})");
    Write("second", R"({"format": 1, "objects": [
        {"name": "Door", "components": [{"type": "Door", "light": "Keeper"}]}]})");
    ASSERT_TRUE(scenes_->LoadSceneNow("first"));
    GameObject* made = world_.CreateGameObject("MadeInCode");
    world_.DontDestroyOnLoad(made);
    Ref<GameObject> keeper = world_.Find("Keeper");
    // Keeper's Lamp is the only one in the world at this point, so the search by type cannot pick
    // another.
    Ref<Lamp> keeperLamp = world_.FindObjectOfType<Lamp>();
    Ref<GameObject> cabin = world_.Find("Cabin");
    // A raw pointer cannot tell whether its object still exists; the Ref can be compared with null
    // after the load.
    Ref<GameObject> madeRef = made;

    scenes_->LoadScene("second");
    world_.Step();
    EXPECT_TRUE(keeper != nullptr);
    EXPECT_TRUE(madeRef != nullptr);
    EXPECT_TRUE(cabin == nullptr);
    Door* door = world_.Find("Door")->GetComponent<Door>();
    // The second file has no Keeper, so the path must be resolved against the survivors too. Two
    // empty Refs could also compare equal, hence the null check beside the comparison.
    EXPECT_TRUE(door->light == keeperLamp && keeperLamp != nullptr);

    // The scene that made it, loaded again, makes a second one; survivors are not de-duplicated.
    scenes_->LoadScene("first");
    world_.Step();
    EXPECT_TRUE(keeper != nullptr);
    // One Lamp is on the surviving Keeper, the other on the Keeper made by loading "first" again.
    EXPECT_EQ(world_.FindObjectsOfType<Lamp>().size(), 2u);
}
