// glTF models (.gltf text or .glb binary, told by the binary's magic): refused with an error
// naming the file, or read into a mesh whose triangles name its own vertices.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gltf_loader.h"
#include "fuzz/mesh_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const auto file = fuzz::ScratchFolder() / (binary ? "model.glb" : "model.gltf");
    fuzz::WriteFile(file, data, size);
    std::string error;
    auto mesh = engine::LoadGltfMesh(file.string(), "Fuzz", error);
    if (!mesh) {
        FUZZ_CHECK(!error.empty() && error.find(file.string()) == 0 && error.find('\n') == std::string::npos);
        return 0;
    }
    fuzz::CheckMesh(*mesh);
    return 0;
}
