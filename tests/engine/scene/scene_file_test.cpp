// Scene files: what a load builds, what it reports, and what it refuses.
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "scene_test_util.h"

using namespace engine;
using namespace scene_test;

namespace {

// Scene text is loaded in two stages: ParseScene turns it into a SceneFile, then InstantiateScene
// builds the objects in a World. RegisterTypes comes before each load so that component names in
// the text can be resolved. Mistakes in the content do not stop a load; they come out as logged
// warnings during InstantiateScene, which is why LogCapture is set up just before it. This text is
// the well-formed case, with references by full path and by bare name, a disabled component and an
// inactive object.
const char* kCabin = R"({
  "format": 1,
  "objects": [
    { "name": "Cabin", "tag": "Aircraft", "layer": "Water",
      "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
      "children": [
        { "name": "Frame" },
        { "name": "Door",
          "components": [
            { "type": "Door", "openAngle": 75.5, "label": "L1", "swing": "Outward",
              "frame": "Cabin/Frame", "light": "Lamp2",
              "lamps": ["Cabin/Lamps/Lamp1", "Cabin/Lamps/Lamp2"],
              "onOpen": [ { "object": "Cabin/Lamps/Lamp1", "method": "TurnOn" } ],
              "onLevel": [ { "object": "Lamp2", "method": "SetLevel" },
                           { "object": "Cabin/Lamps/Lamp1", "method": "SetLevel", "args": [7] } ] }
          ] },
        { "name": "Lamps", "children": [
            { "name": "Lamp1", "components": [ { "type": "Lamp" } ] },
            { "name": "Lamp2", "components": [ { "type": "Lamp", "enabled": false } ] } ] },
        { "name": "Stowed", "active": false, "components": [ { "type": "Lamp", "on": true } ] }
      ] }
  ]
})";

}  // namespace

TEST(SceneFile, BuildsHierarchyFieldsReferencesAndBindings) {
    RegisterTypes();
    SceneFile scene;
    std::string error;
    ASSERT_TRUE(ParseScene(kCabin, "cabin.json", scene, error)) << error;
    EXPECT_TRUE(scene.warnings.empty());
    // Cabin, Frame, Door, Lamps, Lamp1, Lamp2 and Stowed make 7; the inactive object counts too.
    EXPECT_EQ(scene.ObjectCount(), 7);

    World w;
    LogCapture log;
    std::vector<GameObject*> roots = InstantiateScene(scene, w);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    ASSERT_EQ(roots.size(), 1u);

    GameObject* cabin = roots[0];
    EXPECT_EQ(cabin->tag(), "Aircraft");
    // The file says "Water", which is a built-in layer name with number 4.
    EXPECT_EQ(cabin->layer(), Layer(4));
    EXPECT_NEAR(cabin->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(cabin->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(cabin->transform().childCount(), 4);
    EXPECT_EQ(cabin->transform().GetChild(1)->gameObject().name(), "Door");  // file order

    GameObject* doorObj = w.Find("Cabin/Door");
    ASSERT_NE(doorObj, nullptr);
    // Children take their pose from the parent: Frame's local origin is the cabin's position.
    EXPECT_EQ(w.Find("Cabin/Frame")->transform().position(), Vector3(1, 2, 3));
    Door* door = doorObj->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->openAngle, 75.5f);
    EXPECT_EQ(door->label, "L1");
    EXPECT_EQ(door->swing, Swing::Outward);

    Lamp* lamp1 = w.Find("Cabin/Lamps/Lamp1")->GetComponent<Lamp>();
    Lamp* lamp2 = w.Find("Cabin/Lamps/Lamp2")->GetComponent<Lamp>();
    // The text names an object in each case. The field's type decides what the reference holds:
    // the object itself for frame, but its Lamp component for light and lamps.
    EXPECT_EQ(door->frame.get(), w.Find("Cabin/Frame"));
    EXPECT_EQ(door->light.get(), lamp2);  // a bare name that only one object has
    ASSERT_EQ(door->lamps.size(), 2u);
    EXPECT_EQ(door->lamps[0].get(), lamp1);
    EXPECT_EQ(door->lamps[1].get(), lamp2);

    // Awake ran once every reference was set.
    EXPECT_TRUE(door->awoken);
    // Door stands before Lamps in the file, so its Awake can find both lamps only if the whole
    // scene is built and linked before anything wakes.
    EXPECT_TRUE(door->frameInAwake);
    EXPECT_EQ(door->lampsInAwake, 2);

    // Switches: a disabled component and an inactive object (found by path, never woken).
    EXPECT_FALSE(lamp2->enabled());
    EXPECT_TRUE(lamp1->isActiveAndEnabled());
    EXPECT_EQ(w.Find("Cabin/Stowed"), nullptr);
    // Find passes over inactive objects, so Stowed is reached through its parent. It is the fourth
    // child, at index 3.
    GameObject& stowed = cabin->transform().GetChild(3)->gameObject();
    EXPECT_FALSE(stowed.activeSelf());
    // Fields are filled in even on a component that has not woken.
    EXPECT_TRUE(stowed.GetComponent<Lamp>()->on);
    EXPECT_FALSE(stowed.GetComponent<Lamp>()->awoken);

    // Bindings call methods by name: with no "args" the event's own argument is passed on.
    door->Open();
    EXPECT_TRUE(lamp1->on);
    // The Lamp2 binding has no "args" and receives the 3. The Lamp1 binding carries [7], which
    // replaces the event's argument.
    door->onLevel.Invoke(3);
    // Lamp2's component is disabled, yet the binding still calls its method.
    EXPECT_EQ(lamp2->level, 3);
    EXPECT_EQ(lamp1->level, 7);
}

TEST(SceneFile, ReportsEveryUnknownNameWithFileAndObjectPath) {
    RegisterTypes();
    // Almost every line holds a deliberate mistake. "Seat" exists both under Cabin and under Row,
    // so the bare name is ambiguous, while "Cabin/Frame" exists but lacks the component that light
    // needs.
    const char* text = R"({
      "format": 1, "version": 3,
      "objects": [
        { "name": "Cabin", "colour": "blue",
          "transform": { "position": [0, 0, 0], "skew": 1 },
          "components": [ { "type": "Nope" } ],
          "children": [
            { "name": "Frame" },
            { "name": "Seat" }, { "name": "Row", "children": [ { "name": "Seat" } ] },
            { "name": "Door", "persistent": true, "components": [
              { "type": "Door", "speeed": 3, "openAngle": 10,
                "frame": "Cabin/Gone", "light": "Cabin/Frame", "lamps": ["Seat"], "clip": "chime",
                "onOpen": [ { "object": "Frame", "method": "Explode" },
                            { "object": "Nowhere", "method": "TurnOn" } ] } ] }
          ] }
      ]
    })";
    SceneFile scene;
    std::string error;
    // None of these mistakes makes the text unreadable as a scene, so parsing succeeds and the
    // problems are reported as warnings.
    ASSERT_TRUE(ParseScene(text, "content/scenes/demo.json", scene, error)) << error;
    World w;
    LogCapture log;
    InstantiateScene(scene, w);

    // The prefixes mirror how a message is built up: file first, then the object's full path, then
    // the field.
    const std::string at = "scene \"content/scenes/demo.json\": ";
    const std::string door = at + "object \"Cabin/Door\": ";
    const std::string field = door + "field ";
    // The ambiguous "Seat" accounts for two lines, one giving the reason and one for the reference
    // left unresolved. A plain missing path such as "Cabin/Gone" gives one.
    std::vector<std::string> expected = {
        at + "unknown key \"version\"",
        at + "object \"Cabin\": unknown key \"colour\"",
        at + "object \"Cabin\": unknown key \"skew\" in \"transform\"",
        at + "object \"Cabin\": unknown component type \"Nope\"",
        door + "only root objects can survive scene loads; \"persistent\" is ignored",
        door + "unknown field \"speeed\" on Door",
        field + "\"clip\" of Door: unknown asset \"chime\"",
        field + "\"frame\" of Door: unknown object \"Cabin/Gone\"",
        field + "\"lamps\" of Door: 2 objects are named \"Seat\"; name the one meant by its path",
        field + "\"lamps\" of Door: unknown object \"Seat\"",
        field + "\"light\" of Door: object \"Cabin/Frame\" has no component of the referenced type",
        field + "\"onOpen\" of Door: unknown method \"Explode\" on object \"Frame\"",
        field + "\"onOpen\" of Door: binding to unknown object \"Nowhere\" (method TurnOn)",
    };
    std::vector<std::string> got;
    for (auto& l : log.Lines()) {
        EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
        got.push_back(l.text);
    }
    // Sorting both lists leaves the order of reports open, while a missing, extra or repeated
    // message still fails the comparison.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);

    // The rest of the scene is there.
    Door* d = w.Find("Cabin/Door")->GetComponent<Door>();
    // A valid field is still applied when its neighbours on the same component are rejected.
    EXPECT_FLOAT_EQ(d->openAngle, 10);
    EXPECT_FALSE(w.Find("Cabin/Door")->persistent());
    // A component of unknown type is skipped altogether, with nothing put in its place.
    EXPECT_EQ(w.Find("Cabin")->components().size(), 0u);
}

TEST(SceneFile, LayerNamesBeyondTheBuiltInOnesGetNumbersFromEight) {
    // The static LayerMask calls work on the current world's names, so a World has to exist before
    // the first of them.
    World w;
    EXPECT_EQ(LayerMask::NameToLayer("Default"), Layer(0));
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), Layer(2));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), Layer(5));
    EXPECT_EQ(LayerMask::LayerToName(Layer(3)), "");
    EXPECT_FALSE(LayerMask::NameToLayer("").valid());

    RegisterTypes();
    SceneFile scene;
    std::string error;
    ASSERT_TRUE(ParseScene(R"({"format": 1, "objects": [{"name": "A", "layer": "Interactable"},
                                                         {"name": "B", "layer": 9}]})",
                           "l.json", scene, error))
        << error;
    std::vector<GameObject*> roots = InstantiateScene(scene, w);
    ASSERT_EQ(roots.size(), 2u);
    // Loading the scene is what gave this name its number; no code registered it beforehand.
    Layer interactable = roots[0]->layer();
    EXPECT_EQ(interactable, Layer(8)) << "the first name beyond the built-in ones";
    EXPECT_EQ(LayerMask::NameToLayer("Interactable"), interactable);  // same number for code
    EXPECT_EQ(LayerMask::LayerToName(interactable), "Interactable");
    // A layer given as a number is used as it stands.
    EXPECT_EQ(roots[1]->layer(), Layer(9));

    World other;  // another world numbers its own names
    EXPECT_EQ(other.layers().NameToLayer("Hologram"), Layer(8));
    // The same number 8 means "Interactable" in w and "Hologram" here, so a layer number has to be
    // read with the world it came from.
    EXPECT_EQ(other.layers().LayerToName(interactable), "Hologram");
    // Constructing the other world made it current. Without this call GetMask would look up
    // "Interactable" among that world's names.
    w.MakeCurrent();
    // Each layer contributes the bit at its number: layers 0, 4 and 8 give 1 + 16 + 256 = 273.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Water", "Interactable"}).value, 1 | 1 << 4 | 1 << 8);

    {
        LayerMask m;
        // The context ties the reading of layer names to w.
        WorldReadContext ctx(w);
        std::string err;
        ASSERT_TRUE(Codec<LayerMask>::Read(Json::parse(R"(["UI", "Water"])"), m, ctx, err));
        EXPECT_EQ(m.value, 1 << 5 | 1 << 4);
        // Writing goes by layer number, not by the order read: Water is 4 and UI is 5, so they
        // come back swapped.
        EXPECT_EQ(Codec<LayerMask>::Write(m), Json::parse(R"(["Water", "UI"])"));
        // A mask must be an array of names, even for a single layer; a bare string is refused.
        EXPECT_FALSE(Codec<LayerMask>::Read(Json("Water"), m, ctx, err));
    }
}

TEST(SceneFile, ComponentKeyNamesTheTypeSoAFieldCanBeCalledType) {
    RegisterTypes();
    // Three cases: both keys on a Gauge, which has a field called "type"; "type" alone, naming the
    // component; and both keys on a Lamp, which has no such field.
    const char* text = R"({"format": 1, "objects": [
      {"name": "Fuel", "components": [
        {"component": "Gauge", "type": "Filled", "fillAmount": 0.5},
        {"type": "Gauge", "fillAmount": 0.25},
        {"component": "Lamp", "type": "Lamp", "on": true}]}]})";
    SceneFile scene;
    std::string error;
    ASSERT_TRUE(ParseScene(text, "fuel.json", scene, error)) << error;
    World w;
    LogCapture log;
    InstantiateScene(scene, w);

    GameObject* fuel = w.Find("Fuel");
    ASSERT_NE(fuel, nullptr);
    ASSERT_EQ(fuel->components().size(), 3u);
    // With two Gauges on one object a lookup by type could not tell them apart, so they are taken
    // by position, which follows the file.
    auto* filled = dynamic_cast<Gauge*>(fuel->components()[0].get());
    auto* plain = dynamic_cast<Gauge*>(fuel->components()[1].get());
    ASSERT_TRUE(filled && plain);
    EXPECT_EQ(filled->type, "Filled");
    EXPECT_FLOAT_EQ(filled->fillAmount, 0.5f);
    EXPECT_EQ(plain->type, "Simple");  // "type" named the component here
    EXPECT_FLOAT_EQ(plain->fillAmount, 0.25f);
    // The stray "type" costs a warning only, and the Lamp's other field is still read.
    EXPECT_TRUE(fuel->GetComponent<Lamp>()->on);
    // With "component" present, "type" is a field like any other, and Lamp has none of that name.
    ASSERT_EQ(log.Lines().size(), 1u);
    // Being the only line logged, it also shows that neither Gauge entry raised a warning.
    EXPECT_EQ(log.Lines()[0].text, "scene \"fuel.json\": object \"Fuel\": unknown field \"type\" on Lamp");
}
