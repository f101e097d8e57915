#pragma once
// Copies a template object (a stored object, usually kept switched off) with its children and
// their registered components. Fields are copied through the type registry, so only registered
// fields travel; a reference into the template points at the matching part of the copy, any
// other reference at the same object as in the template. The copy's own components wake once
// the whole copy exists and is filled in. The copy's root is switched on; children keep the
// template's active flags.
#include "engine/core/game_object.h"

namespace Corvale {

engine::GameObject* CopyTemplate(engine::GameObject& source, engine::Transform* parent);

}  // namespace Corvale
