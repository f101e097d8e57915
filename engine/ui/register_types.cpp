/*
 * Ties each interface component class to the text name it is registered under.
 */
#include "engine/ui/register_types.h"

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_outline.h"

namespace engine {

// The names are literals, separate from the C++ class names: renaming a class leaves scene files
// valid, while changing a string here breaks the scenes that use it.
void RegisterUITypes() {
    RegisterComponent<RectTransform>("RectTransform");
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<CanvasScaler>("CanvasScaler");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    // Graphic is a base whose bound fields Text takes over through Inherit; Selectable below
    // serves Slider in the same way.
    RegisterComponent<Graphic>("Graphic");
    RegisterComponent<Image>("Image");
    RegisterComponent<RawImage>("RawImage");
    RegisterComponent<Text>("Text");
    RegisterComponent<Selectable>("Selectable");
    RegisterComponent<Button>("Button");
    RegisterComponent<Slider>("Slider");
    RegisterComponent<Toggle>("Toggle");
    RegisterComponent<ScrollRect>("ScrollRect");
    RegisterComponent<UIOutline>("UIOutline");
    RegisterComponent<Mask>("Mask");
    RegisterComponent<RectClip>("RectClip");
    // Only the concrete layout groups are listed; LayoutGroup itself is abstract, and the column
    // and row share their base's fields through Inherit.
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    RegisterComponent<TouchJoystick>("TouchJoystick");
    RegisterComponent<TouchLookArea>("TouchLookArea");
    RegisterComponent<TouchButton>("TouchButton");
}

}  // namespace engine
