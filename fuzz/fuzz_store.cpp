// Store files: a damaged file is set aside and a fresh store starts, or the file opens and keeps
// its promises: a deleted key stays deleted and a saved value comes back after a reopen.
//
// An input that starts like an SQLite file is the whole file. Any other input is a list of
// damages to a healthy store file with a few dozen keys: 3 bytes each, a 2-byte offset (little
// endian, in units of 1 byte over the first 64 KB) and the byte written there. SQLite itself is
// not instrumented, so damaging real files reaches further than growing files from bytes.
//
// TTU_FUZZ_SEEDS=DIR makes the first run write a few healthy store files into DIR and exit, so
// the corpus starts from files this store wrote.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    // A damage list: one byte of the healthy file's header changed.
    std::ofstream(dir / "damage-header", std::ios::binary) << std::string("\x12\x00\x02", 3);
}

// A store file this store wrote: the base that damage lists are applied to.
const std::string& HealthyFile() {
    static const std::string bytes = [] {
        const fs::path dir = fuzz::ScratchFolder() / "healthy";
        fs::create_directories(dir);
        const std::string path = (dir / "store.sqlite").string();
        {
            auto store = engine::OpenSqliteStore(path);
            store->SetInt("Money", 1250);
            store->SetFloat("Volume", 0.8f);
            store->SetString("Name", "Crew");
            for (int i = 0; i < 40; ++i) store->SetInt("TaskAssigned" + std::to_string(i), i);
            store->Save();
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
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
    HealthyFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fuzz::ScratchFolder() / "store";
    fs::create_directories(dir);
    RemoveAll(dir);
    const std::string path = (dir / "store.sqlite").string();
    static const char kHeader[] = "SQLite format 3";
    if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0) {
        fuzz::WriteFile(path, data, size);
    } else {
        std::string file = HealthyFile();
        for (size_t i = 0; i + 3 <= size; i += 3) {
            const size_t at = data[i] | (static_cast<size_t>(data[i + 1]) << 8);
            if (at < file.size()) file[at] = static_cast<char>(data[i + 2]);
        }
        fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    }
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
