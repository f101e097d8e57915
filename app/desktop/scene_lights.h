#pragma once
// Light sets from the content folder (lights.json) for scenes that bring no sun of their own:
// the cabin's soft overhead light with its shadows and the lamps along the aisle. They are
// drawing data only: no objects join the scene.
//
// lights.json: {"format": 1, "sets": [{"scenes": ["Gameplay", ...], "lights": [LIGHT...]}]}
//   LIGHT: "type": "Directional" | "Point"; "color": "#rrggbb"; "intensity": from 0;
//   Directional: "direction": [x, y, z] the way the light travels, "shadows": true/false,
//       "shadowsFrom": the name of the lowest quality preset that draws its shadows (default:
//       every preset that draws shadows at all);
//   Point: "position": [x, y, z], "range": metres above 0.
// A set's directional light only shines where the scene has none; its lamps join the scene's.
#include <map>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace desktop {

struct SceneLight {
    bool directional = false;
    engine::Color color = engine::Color::white();
    float intensity = 1;
    engine::Vector3 position{};
    engine::Vector3 direction{0, -1, 0};
    float range = 10;
    bool shadows = false;
    int shadowsFromLevel = 0;  // quality level
};

using LightSets = std::map<std::string, std::vector<SceneLight>>;  // by scene name

// False with `error` naming the set, the light and what was wrong; `sets` is left as it was.
bool ParseLightSets(const std::string& text, LightSets& sets, std::string& error);
// CONTENT/lights.json; no file is no sets. A broken file is logged and gives no sets.
LightSets LoadLightSets(const std::string& contentRoot);

}  // namespace desktop
