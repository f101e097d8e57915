#pragma once
// Low-poly models described as data (content/models/NAME.json) and built into mesh assets:
//   {"format": 1, "name": "SeatRow",
//    "parts": [
//      {"shape": "box", "center": [0, 0.25, 0], "size": [1.5, 0.12, 0.5], "color": "#2E56A0"},
//      {"shape": "bevelBox", "center": [..], "size": [..], "bevel": 0.04, "color": [r, g, b, a]},
//      {"shape": "cylinder", "center": [..], "radius": 0.05, "height": 0.4, "sides": 12},
//      {"shape": "frustum", "center": [..], "bottomRadius": 0.1, "topRadius": 0.05, "height": 0.2},
//      {"shape": "sphere", "center": [..], "size": [0.3, 0.3, 0.3]},
//      {"shape": "capsule", "center": [..], "radius": 0.2, "height": 1.2},
//      {"shape": "quad", "center": [..], "size": [0.4, 0.6]},
//      ... each part may add "rotation": [x, y, z] (degrees), "slot": n (material slot) and
//      "nearOnly": true (a detail the far version leaves out)
//    ]}
// A posed body adds its joints, "bones": [{"name": "Hips", "pivot": [0, 0, 0]},
//   {"name": "ThighL", "pivot": [-0.09, 0, 0], "parent": "Hips"}, ...] (at most 15), and each of
//   its parts names the bone it follows ("bone": "ThighL"; none: the model itself). The
//   renderer poses the bones from animation clips (see app/desktop/body_pose.h).
// Colours are "#RRGGBB", "#RRGGBBAA" or 3-4 numbers 0..1. A glTF file (NAME.gltf or NAME.glb)
// next to the descriptions takes the place of a description of the same name.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/mesh.h"

namespace engine {

// Builds the mesh a description names; null with an error naming the part and the key.
// `detail` below 1 builds round shapes with that share of their sides and rings (never fewer
// than a shape needs to stay round), for a model seen from afar; the slots stay as they are.
std::shared_ptr<Mesh> BuildModel(const nlohmann::json& description, const std::string& name, std::string& error,
                                 float detail = 1.0f);

// Loads NAME from a folder: NAME.gltf / NAME.glb first, then NAME.json. Null with an error
// naming the file when it is missing or malformed, or nested deeper than other content files
// may be. `detail` is BuildModel's (a glTF model has only its own).
std::shared_ptr<Mesh> LoadModel(const std::string& folder, const std::string& name, std::string& error,
                                float detail = 1.0f);

// Makes mesh assets load from the folder (AssetLibrary::Get().Find<Mesh>(name)); a model
// that cannot be loaded logs one error naming it and its file.
void UseModelFolder(const std::string& folder);

// The far version of a model from that folder (built once, at kFarModelDetail), or null where
// there is none: no folder in use, a glTF model, or one that cannot be loaded.
constexpr float kFarModelDetail = 0.5f;
std::shared_ptr<Mesh> FindFarModel(const std::string& name);

}  // namespace engine
