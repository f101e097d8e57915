#pragma once
// Persistent key-value store: string keys to int, float or string values.
//
// A key holds exactly one type at a time; writing a key with another type replaces it. Reading a
// key that is absent, or that holds another type, gives the caller's default. Writes are kept in
// memory until Save(); Save() makes every write so far durable (a process killed right after
// Save() returns loses nothing that was saved).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class Store {
public:
    virtual ~Store() = default;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Returns false (and logs why) when the values could not be made durable.
    virtual bool Save() = 0;

    // Every key, in sorted order.
    virtual std::vector<std::string> Keys() const = 0;
};

// In-memory store for tests and headless runs; Save() always succeeds and keeps nothing.
std::unique_ptr<Store> MakeMemoryStore();

// SQLite-backed store at `path`. The file and its folders are created when missing; values are
// read once here and written at Save(); writes not saved when the store is destroyed are lost.
// A file that is corrupt or not a store is reported with its path, renamed aside to
// "<path>.corrupt-<unix time>" (".1", ".2", ... appended if that name is taken; never deleted),
// and a fresh store is started in its place. When the location cannot be used (a directory in
// the way, no permission, a file from a newer version) that is reported, nothing on disk is
// touched, the store keeps its values in memory for the run and every Save() returns false.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);

// "$XDG_DATA_HOME/tray-tables-up/store.sqlite", falling back to "~/.local/share/...".
std::string DefaultStorePath();

// The store a world's game uses. The app installs one at start-up; until then (and after a
// null one is installed) the world has a memory store of its own, so two worlds never share
// values unless they are given the same file.
Store& StoreOf(World& world);
void SetStore(World& world, std::unique_ptr<Store> store);
// The same for the current world.
Store& CurrentStore();
void SetCurrentStore(std::unique_ptr<Store> store);

}  // namespace engine
