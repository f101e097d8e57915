// Cost of one write made durable: set an int key and save the SQLite store, per operation.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/bench_report.h"
#include "engine/store/store.h"

namespace {

void BM_store_set_save_us(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "ttu-bench-store-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temp folder");
        return;
    }
    {
        auto store = engine::OpenSqliteStore((fs::path(dir) / "store.sqlite").string());
        int value = 0;
        for (auto _ : state) {
            store->SetInt("Money", ++value);
            if (!store->Save()) {
                state.SkipWithError("save failed");
                break;
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_store_set_save_us);

}  // namespace
