/*
 * Ties the world's virtual controls to this component's enabled state.
 */
#include "engine/input/touch_rig.h"

#include "engine/input/input_system.h"

namespace engine {

void TouchRig::Bind(Binder<TouchRig>& b) { b.Method("SetRigActive", &TouchRig::SetRigActive); }

void TouchRig::OnEnable() { InputSystem::Of(world()).SetTouchRigEnabled(true); }
void TouchRig::OnDisable() { InputSystem::Of(world()).SetTouchRigEnabled(false); }
// Leaves InputSystem alone; the switch follows through OnEnable or OnDisable.
void TouchRig::SetRigActive(bool on) { gameObject().SetActive(on); }

}  // namespace engine
