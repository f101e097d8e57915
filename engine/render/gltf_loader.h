#pragma once
// glTF 2.0 models (.gltf with its buffers, or .glb) as mesh assets: every mesh primitive of
// the default scene's nodes, placed by the node transforms, one material slot per glTF
// material. Positions, normals, vertex colours and the first texture coordinates are read;
// pictures and animation are not. glTF's right-handed axes become ours by mirroring z.
#include <memory>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

// Null with an error naming the file and what was wrong.
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& path, const std::string& name, std::string& error);

}  // namespace engine
