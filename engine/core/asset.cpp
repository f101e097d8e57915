#include "engine/core/asset.h"

#include <cstdlib>

namespace engine {

std::string DefaultAssetFolder(const std::string& sub) {
    const char* env = std::getenv("TTU_CONTENT_DIR");
    return std::string(env && *env ? env : "content") + "/" + sub;
}

AssetLibrary& AssetLibrary::Get() {
    static AssetLibrary lib;
    return lib;
}

}  // namespace engine
