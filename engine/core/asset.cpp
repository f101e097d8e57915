#include "engine/core/asset.h"

#include <cstdlib>

#include "engine/core/world.h"

namespace engine {

std::string DefaultAssetFolder(const std::string& sub) {
    const char* env = std::getenv("TTU_CONTENT_DIR");
    return std::string(env && *env ? env : "content") + "/" + sub;
}

AssetLibrary& AssetLibrary::Of(World& world) { return world.State<AssetLibrary>(); }
AssetLibrary& AssetLibrary::Get() { return Of(World::Current()); }

std::map<std::type_index, AssetLibrary::Loader>& AssetLibrary::DefaultLoaders() {
    static std::map<std::type_index, Loader> loaders;
    return loaders;
}

}  // namespace engine
