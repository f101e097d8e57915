#pragma once
// Assets (sound clips, sprites, materials, data records...) are shared, named, and looked up by
// type and name. Scene fields that hold an asset are written as its name.
//
// Each world has its own library (AssetLibrary::Of(world)): what one world loaded or added is
// never seen by another. How a type is loaded from its name is registered once for the process
// (SetDefaultLoader, with the type registrations); a world may override it with SetLoader.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
public:
    Asset() = default;
    explicit Asset(std::string n) { SetName(std::move(n)); }
};

// The folder a kind of asset is loaded from by default: $TTU_CONTENT_DIR/<sub> when that is
// set, else "content/<sub>" (relative to the working folder).
std::string DefaultAssetFolder(const std::string& sub);

// Names that are relative paths staying inside their folder ("Sounds/Door", not "../x" or
// "/etc/x"). Names of assets loaded from files and of data files must be such names.
bool IsNameInsideFolder(const std::string& name);

class World;

class AssetLibrary {
public:
    static AssetLibrary& Of(World& world);
    // The current world's library.
    static AssetLibrary& Get();

    // How every world loads this type by name unless its library has a loader of its own.
    template <class T>
    static void SetDefaultLoader(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        DefaultLoaders()[typeid(T)] = Wrap(std::move(loader));
    }

    template <class T>
    void Add(std::shared_ptr<T> asset) {
        assets_[{typeid(T), asset->name()}] = asset;
    }
    // A loader makes an asset of this type from its name when it is first asked for.
    template <class T>
    void SetLoader(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        loaders_[typeid(T)] = Wrap(std::move(loader));
    }
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) {
        auto it = assets_.find({typeid(T), name});
        if (it != assets_.end()) return std::static_pointer_cast<T>(it->second);
        auto l = loaders_.find(typeid(T));
        if (l == loaders_.end()) {
            l = DefaultLoaders().find(typeid(T));
            if (l == DefaultLoaders().end()) return nullptr;
        }
        if (!MayLoad(name)) return nullptr;
        auto made = l->second(name);
        if (!made) return nullptr;
        assets_[{typeid(T), name}] = made;
        return std::static_pointer_cast<T>(made);
    }
    void Clear() { assets_.clear(); }

private:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string&)>;
    template <class T>
    static Loader Wrap(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        return [loader = std::move(loader)](const std::string& n) -> std::shared_ptr<Asset> { return loader(n); };
    }
    static std::map<std::type_index, Loader>& DefaultLoaders();
    // Loaders read files named after the asset: a name leaving the asset's folder is refused
    // (with an error line) before any loader sees it.
    static bool MayLoad(const std::string& name);

    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets_;
    std::map<std::type_index, Loader> loaders_;
};

}  // namespace engine
