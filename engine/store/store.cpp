#include "engine/store/store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/store/map_store.h"

namespace engine {
namespace {

class MemoryStore final : public MapStore {
public:
    bool Save() override { return true; }
};

struct StoreSlot {
    std::unique_ptr<Store> store;
};

// An environment path counts only when set, non-empty and absolute; a relative XDG value is
// to be ignored, and a relative HOME would put the store wherever the game was started from.
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::unique_ptr<Store> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

std::string DefaultStorePath() {
    namespace fs = std::filesystem;
    fs::path dataHome;
    if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) {
        dataHome = xdg;
    } else {
        const char* home = AbsoluteEnv("HOME");
        if (!home) {
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
        }
        dataHome = home ? fs::path(home) / ".local" / "share" : fs::path(".");
    }
    return (dataHome / "tray-tables-up" / "store.sqlite").string();
}

Store& StoreOf(World& world) {
    StoreSlot& slot = world.State<StoreSlot>();
    if (!slot.store) slot.store = MakeMemoryStore();
    return *slot.store;
}

void SetStore(World& world, std::unique_ptr<Store> store) {
    world.State<StoreSlot>().store = store ? std::move(store) : MakeMemoryStore();
}

Store& CurrentStore() { return StoreOf(World::Current()); }
void SetCurrentStore(std::unique_ptr<Store> store) { SetStore(World::Current(), std::move(store)); }

}  // namespace engine
