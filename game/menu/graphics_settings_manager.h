#pragma once
// The menu's graphics quality buttons. Button i picks quality preset i; the chosen button is
// greyed out and its mark shown. A change shows FakeLoading, a short covering panel.
//
// Lifecycle:
//   Start  applies the level stored under "GraphicsSettings" (0 when absent) and marks it.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class GraphicsSettingsManager : public engine::Component {
public:
    static void Bind(engine::Binder<GraphicsSettingsManager>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::GameObject> FakeLoading;
    std::vector<engine::Ref<engine::Button>> SettingButtons;
    std::vector<engine::Ref<engine::Image>> SelectionMarks;  // at least as many as buttons

    void Start() override;

    void SaveGraphicsSettings(int index);

private:
    void Init();
};
