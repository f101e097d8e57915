// Where the game keeps its store, and the process-wide current store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/store/store.h"

namespace {

// Sets or unsets an environment variable for one scope.
class EnvOverride {
public:
    // A later setenv may invalidate the pointer from getenv, so the old value is copied first. A
    // null value unsets the variable, while "" sets it to an empty string; the path test needs
    // both.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    // Without a value when the variable was unset before, so the destructor unsets it again
    // instead of leaving it empty.
    std::optional<std::string> old_;
};

TEST(DefaultStorePath, PrefersAnAbsoluteXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset: "relative/xdg" must give the path under
    // /home/ana.
    const Case cases[] = {
        {"/data/xdg", "/home/ana", "/data/xdg/tray-tables-up/store.sqlite"},
        {nullptr, "/home/ana", "/home/ana/.local/share/tray-tables-up/store.sqlite"},
        {"", "/home/ana", "/home/ana/.local/share/tray-tables-up/store.sqlite"},
        {"relative/xdg", "/home/ana", "/home/ana/.local/share/tray-tables-up/store.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Both overrides end with the iteration, so each case starts from the original
        // environment.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(engine::DefaultStorePath(), c.expected);
    }
}

TEST(CurrentStore, EachWorldHasItsOwnAndItIsNeverNull) {
    engine::World first;
    auto installed = engine::MakeMemoryStore();
    // Taken before the move, which leaves installed null; it identifies the store that first now
    // owns.
    engine::Store* raw = installed.get();
    engine::SetStore(first, std::move(installed));
    EXPECT_EQ(&engine::StoreOf(first), raw);
    engine::StoreOf(first).SetInt("Money", 3);
    EXPECT_EQ(raw->GetInt("Money"), 3);

    engine::World second;  // now the current one
    EXPECT_FALSE(engine::CurrentStore().HasKey("Money")) << "a second world starts with a store of its own";
    engine::CurrentStore().SetInt("Money", 9);
    // The 9 went to the second world's store, so the first still holds 3.
    EXPECT_EQ(raw->GetInt("Money"), 3);

    engine::SetStore(first, nullptr);  // falls back to a fresh memory store
    EXPECT_FALSE(engine::StoreOf(first).HasKey("Money"));
    EXPECT_TRUE(engine::StoreOf(first).Save());
}

}  // namespace
