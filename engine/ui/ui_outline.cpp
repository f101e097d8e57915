/*
 * Names the outline's settings for the binder; UISystem::BuildDrawList reads them to draw the
 * copies.
 */
#include "engine/ui/ui_outline.h"

namespace engine {

void UIOutline::Bind(Binder<UIOutline>& b) {
    b.Field("effectColor", &UIOutline::effectColor);
    b.Field("effectDistance", &UIOutline::effectDistance);
    b.Field("useGraphicAlpha", &UIOutline::useGraphicAlpha);
}

}  // namespace engine
