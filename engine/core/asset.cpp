/*
 * Builds the folder path that assets load from, refuses names that would leave it, and hands out
 * the per-world library and the process-wide table of default loaders.
 */
#include "engine/core/asset.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::string DefaultAssetFolder(const std::string& sub) {
    const char* env = std::getenv("TTU_CONTENT_DIR");
    // An empty variable counts as unset.
    return std::string(env && *env ? env : "content") + "/" + sub;
}

bool IsNameInsideFolder(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Any ".." part is refused, even in "a/../b", which would stay inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool AssetLibrary::MayLoad(const std::string& name) {
    if (name.empty()) return false;
    if (IsNameInsideFolder(name)) return true;
    Log::Error("Asset name \"" + name + "\" leaves its folder; asset names are relative to their folder.");
    return false;
}

AssetLibrary& AssetLibrary::Of(World& world) { return world.State<AssetLibrary>(); }
AssetLibrary& AssetLibrary::Get() { return Of(World::Current()); }

std::map<std::type_index, AssetLibrary::Loader>& AssetLibrary::DefaultLoaders() {
    // A local static is built on first use, so loaders can be registered during static
    // initialisation.
    static std::map<std::type_index, Loader> loaders;
    return loaders;
}

}  // namespace engine
