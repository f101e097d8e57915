#pragma once
// The outline highlighter: draws an outline around its object's renderers while its component
// is enabled (the highlight switch), and an overlay tint of OverlayColor at OverlayStrength
// (0..1) whether or not the outline is on.
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class Outline : public Component {
public:
    enum class Mode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };
    static void Bind(Binder<Outline>& b);

    Mode OutlineMode = Mode::OutlineAll;
    Color OutlineColor = Color::white();
    float OutlineWidth = 2.0f;  // pixels
    Color OverlayColor = Color::white();
    float OverlayStrength = 0.0f;  // read clamped to 0..1

    // The highlight switch, by another name.
    bool highlighted() const { return enabled(); }
    void SetHighlighted(bool on) { SetEnabled(on); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::Outline::Mode, "OutlineAll", "OutlineVisible", "OutlineHidden", "OutlineAndSilhouette",
               "SilhouetteOnly");
