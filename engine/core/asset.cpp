#include "engine/core/asset.h"

namespace engine {

AssetLibrary& AssetLibrary::Get() {
    static AssetLibrary lib;
    return lib;
}

}  // namespace engine
