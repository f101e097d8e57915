// Store files: a damaged file is set aside and a fresh store starts, or the file opens and keeps
// its promises: a deleted key stays deleted and a saved value comes back after a reopen.
//
// TTU_FUZZ_SEEDS=DIR makes the first run write a few healthy store files into DIR and exit, so
// the corpus starts from files this store wrote.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "fuzz/fuzz_util.h"

namespace fs = std::filesystem;

namespace {
void WriteSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    {
        auto store = engine::OpenSqliteStore((dir / "empty.sqlite").string());
        store->SetInt("Money", 0);
        store->DeleteKey("Money");
        store->Save();
    }
    {
        auto store = engine::OpenSqliteStore((dir / "profile.sqlite").string());
        store->SetInt("Money", 1250);
        store->SetInt("Experience", 40);
        store->SetFloat("Volume", 0.8f);
        store->SetString("Name", "Crew");
        for (int i = 0; i < 20; ++i) store->SetInt("TaskAssigned" + std::to_string(i), i);
        store->Save();
    }
    {
        auto store = engine::OpenSqliteStore((dir / "long.sqlite").string());
        for (int i = 0; i < 60; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        store->Save();
    }
}

void RemoveAll(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    if (const char* seeds = std::getenv("TTU_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fuzz::ScratchFolder() / "store";
    fs::create_directories(dir);
    RemoveAll(dir);
    const std::string path = (dir / "store.sqlite").string();
    fuzz::WriteFile(path, data, size);
    {
        auto store = engine::OpenSqliteStore(path);
        std::vector<std::string> keys = store->Keys();
        for (const std::string& key : keys) FUZZ_CHECK(store->HasKey(key));
        const std::string gone = keys.empty() ? std::string("Money") : keys.front();
        store->DeleteKey(gone);
        store->SetInt("Fuzz", 7);
        if (!store->Save()) return 0;  // a location that cannot be written says so
        store.reset();

        auto again = engine::OpenSqliteStore(path);
        FUZZ_CHECK(!again->HasKey(gone));
        FUZZ_CHECK(again->GetInt("Fuzz", -1) == 7);
        for (size_t i = 1; i < keys.size(); ++i) FUZZ_CHECK(again->HasKey(keys[i]));
    }
    return 0;
}
