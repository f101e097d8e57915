// Scene files with data-file references: a damaged scene or data file is refused with one error
// line, or the scene is created in a fresh world.
//
// An input is a scene's text, optionally followed by a NUL byte and the text of a data file the
// scene can name as "fuzz.json". The content's own data files sit beside it under their names.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_file.h"
#include "fuzz/fuzz_util.h"
#include "game/register_types.h"

namespace fs = std::filesystem;

namespace {
fs::path DataFolder() { return fuzz::ScratchFolder() / "data"; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    RegisterAllTypes();
    fs::create_directories(DataFolder());
    // The content's data files, so scenes that name them find them.
    std::error_code ec;
    const fs::path content = fs::path(TTU_SOURCE_DIR) / "content" / "data";
    for (const auto& entry : fs::directory_iterator(content, ec))
        fs::copy_file(entry.path(), DataFolder() / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* end = data + size;
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::string text(reinterpret_cast<const char*>(data), split ? static_cast<size_t>(split - data) : size);
    if (split) fuzz::WriteFile(DataFolder() / "fuzz.json", split + 1, static_cast<size_t>(end - split - 1));
    else fs::remove(DataFolder() / "fuzz.json");

    engine::SceneFile scene;
    std::string error;
    if (!engine::ParseScene(text, "fuzz.json", scene, error, DataFolder().string())) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    engine::World world;
    world.MakeCurrent();
    engine::InstantiateScene(scene, world);
    return 0;
}
