#pragma once
// Shared by the fuzz targets: a private scratch folder (in memory when /dev/shm exists, so
// writes and syncs cost little) and whole-file writes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                    : std::filesystem::temp_directory_path();
        std::filesystem::path f = base / ("ttu-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        std::atexit([] { std::error_code e; std::filesystem::remove_all(ScratchFolder(), e); });
        return f;
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A promise the code under test broke: stop here so the fuzzer keeps the input.
#define FUZZ_CHECK(cond) \
    do {                  \
        if (!(cond)) __builtin_trap(); \
    } while (0)

}  // namespace fuzz
