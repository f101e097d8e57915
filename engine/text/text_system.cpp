/*
 * Finds a world's text system and creates its font library on the first fonts() call.
 */
#include "engine/text/text_system.h"

namespace engine {

TextSystem& TextSystem::Of(World& world) { return world.System<TextSystem>(); }

FontLibrary& TextSystem::fonts() {
    if (!fonts_) fonts_ = std::make_shared<FontLibrary>();
    return *fonts_;
}

}  // namespace engine
