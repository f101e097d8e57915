#pragma once
// Graphics quality presets, chosen by index. The renderer reads the current preset's values.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct QualityPreset {
    std::string name;
    int antiAliasing = 0;       // samples: 0, 2, 4, 8
    bool shadows = true;
    float shadowDistance = 40;
    float renderScale = 1.0f;   // fraction of the window's pixels rendered
};

class QualitySettings {
public:
    // Defaults: "Very Low", "Low", "Medium", "High", "Very High", "Ultra"; level 2 current.
    static std::vector<std::string> names();
    static int count();
    static int GetQualityLevel();
    // An index outside the presets is clamped to the nearest one, with a warning.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityPreset& current();

    // Configuration: replaces the presets (an empty list is refused); the level is clamped.
    static void SetPresets(std::vector<QualityPreset> presets);
    // Called after every SetQualityLevel with the new index.
    static void SetListener(std::function<void(int)> onChange);
    static void Reset();
};

}  // namespace engine
