#pragma once
// The fonts of a world. The library is made on first use (the first text a renderer draws or
// measures), so a headless run that never draws never opens a font.
#include <memory>

#include "engine/core/world.h"
#include "engine/text/font_library.h"

namespace engine {

class TextSystem : public WorldSystem {
public:
    static TextSystem& Of(World& world);

    // The system's fonts, opened on the first call.
    FontLibrary& fonts();
    bool hasFonts() const { return fonts_ != nullptr; }

private:
    std::shared_ptr<FontLibrary> fonts_;
};

}  // namespace engine
