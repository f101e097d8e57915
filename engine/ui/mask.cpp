/*
 * Exposes showMaskGraphic to the binder under its own name.
 */
#include "engine/ui/mask.h"

namespace engine {

void Mask::Bind(Binder<Mask>& b) { b.Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace engine
