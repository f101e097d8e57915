// Our own model files (content/models/NAME.json): refused with an error naming the model, or
// built into a mesh whose triangles name its own vertices, near and far.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/render/model_description.h"
#include "fuzz/mesh_checks.h"

namespace {
std::filesystem::path Folder() { return fuzz::ScratchFolder() / "models"; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    std::filesystem::create_directories(Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(Folder() / "Fuzz.json", data, size);
    for (float detail : {1.0f, engine::kFarModelDetail}) {
        std::string error;
        auto mesh = engine::LoadModel(Folder().string(), "Fuzz", error, detail);
        if (!mesh) {
            FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
            return 0;
        }
        fuzz::CheckMesh(*mesh);
    }
    return 0;
}
