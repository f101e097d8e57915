/*
 * Gathers the per-module setup calls behind two functions, one registering component types and one
 * setting the asset loaders' folders; neither sets the root the scene manager reads from.
 */
#include "engine/setup/engine_setup.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/register_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/register_types.h"
#include "engine/input/register_types.h"
#include "engine/nav/register_types.h"
#include "engine/physics/physics.h"
#include "engine/render/model_description.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterInputTypes();
    RegisterRenderTypes();
    RegisterUITypes();
}

// Folders are joined as plain text: "content" gives "content/anim/clips", and an empty root gives
// "/audio", at the top of the file system.
void UseContentFolder(const std::string& contentRoot) {
    AudioClip::SetFolder(contentRoot + "/audio");
    AnimationClip::SetFolder(contentRoot + "/anim/clips");
    AnimatorController::SetFolder(contentRoot + "/anim/controllers");
    UseModelFolder(contentRoot + "/models");
}

}  // namespace engine
