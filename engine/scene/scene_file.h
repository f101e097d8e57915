#pragma once
// Scene files: JSON, "format": 1.
//
//   {
//     "format": 1,
//     "objects": [
//       { "name": "Cabin", "tag": "Untagged", "layer": "Default", "active": true,
//         "persistent": false,                       // survives scene loads (root objects only)
//         "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//         "components": [
//           { "type": "Door", "enabled": true,        // registered type name
//             "openAngle": 80,                        // fields by their registered names
//             "frame": "Cabin/Frame",                 // references: object paths from the scene root
//             "onOpen": [{ "object": "Cabin/Light", "method": "TurnOn", "args": [] }] }
//         ],
//         "children": [ { "name": "Frame" } ] }
//     ]
//   }
//
// A component whose type has a field called "type" names its type with "component" instead;
// "type" is then an ordinary field: { "component": "Image", "type": "Filled", "fillAmount": 0.5 }.
//
// Any field's value may live in a data file of its own (tasks, flights, equipment):
// "Tasks": { "data": "tasks.json" } reads the JSON in <content>/data/tasks.json (a list, an object,
// any value) and takes it as the field's value, exactly as if it were written inline. Data names
// are relative to the data folder and cannot leave it (no absolute paths, no ".."); a data file
// that is missing or not JSON refuses the scene like any other malformed value.
//
// Rotation is Euler degrees [x, y, z] (or a quaternion [x, y, z, w]). A reference names an object
// by its path ("Cabin/Row1/SeatA") or, when only one object of the scene has it, by its bare name;
// objects that survived an earlier load can be named too.
//
// Two kinds of problem, kept apart:
//   - A malformed file (not JSON, no or another format, an object without a name, a value of the
//     wrong type) is refused as a whole with one error line; nothing of it is created.
//   - A name the file uses that does not exist (component type, field, object, method, asset) is
//     a warning naming the file and the object's path; the rest of the scene loads.
#include <map>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

struct SceneComponent {
    std::string type;
    bool enabled = true;
    Json fields = Json::object();  // field name -> value; only known fields of known types
    std::map<std::string, std::string> dataFiles;  // field name -> the data file its value came from
};

struct SceneObject {
    std::string name;
    std::string path;  // from the scene root, for messages
    std::string tag = "Untagged";
    Layer layer;            // when given as a number
    std::string layerName;  // when given as a name: numbered in the world it is created in
    bool active = true;
    bool persistent = false;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    std::vector<SceneComponent> components;
    std::vector<SceneObject> children;
};

// A parsed and checked scene, ready to be created in a world (any number of times).
struct SceneFile {
    std::string source;  // the file as messages name it
    std::vector<SceneObject> objects;
    std::vector<std::string> warnings;  // unknown names found while parsing, already located
    int ObjectCount() const;
};

// Parses text and checks every value against the registered types. On a malformed file returns
// false and sets error to one line naming the source; `out` is then left unchanged. Data
// references are read from dataDir (with none given, a scene that uses one is refused).
bool ParseScene(const std::string& text, const std::string& source, SceneFile& out, std::string& error,
                const std::string& dataDir = "");

// The data folder of a scene file: <content>/scenes/X.json reads its data from <content>/data.
std::string DataFolderFor(const std::string& scenePath);

// Reads the file at path and parses it, with DataFolderFor(path) as its data folder; `source`
// (default: path) is how messages name it.
bool ReadSceneFile(const std::string& path, SceneFile& out, std::string& error, const std::string& source = "");

// Creates the scene's objects in the world, inside one batch: every object, field and reference
// is set before the first Awake runs. Logs the scene's warnings and any reference that does not
// resolve. Returns the root objects in file order.
std::vector<GameObject*> InstantiateScene(const SceneFile& scene, World& world);

}  // namespace engine
