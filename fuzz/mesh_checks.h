#pragma once
// What every mesh a loader hands out promises the renderer: one normal, colour and texture
// coordinate per position, and triangles that name positions only.
#include "engine/render/mesh.h"
#include "fuzz/fuzz_util.h"

namespace fuzz {

inline void CheckMesh(const engine::Mesh& mesh) {
    const size_t n = mesh.positions.size();
    FUZZ_CHECK(n > 0);
    FUZZ_CHECK(mesh.normals.empty() || mesh.normals.size() == n);
    FUZZ_CHECK(mesh.colors.empty() || mesh.colors.size() == n);
    FUZZ_CHECK(mesh.uvs.empty() || mesh.uvs.size() == n);
    for (const auto& triangles : mesh.submeshes) {
        FUZZ_CHECK(triangles.size() % 3 == 0);
        for (uint32_t i : triangles) FUZZ_CHECK(i < n);
    }
}

}  // namespace fuzz
