/*
 * Makes the touch rig component known to the registry by name.
 */
#include "engine/input/register_types.h"

#include "engine/input/touch_rig.h"

namespace engine {

void RegisterInputTypes() { RegisterComponent<TouchRig>("TouchRig"); }

}  // namespace engine
