#pragma once
// Figures from benchmark programs, one per line as "name: value unit", which bench/run collects.
//
// A benchmark whose function is called BM_<figure> reports the real time per iteration:
//     static void BM_frame_10k_components_us(benchmark::State& state) { ... }
//     BENCHMARK(BM_frame_10k_components_us);          // frame_10k_components_us: 12.34 us
// or give any function a figure name:
//     TTU_FIGURE(RunFrame, frame_10k_components_us)->Arg(10000);
// Arguments and thread counts join the name (BM_boarding/850 -> boarding_850), and each user
// counter adds a line <figure>_<counter> whose unit is "per_s" for rates or the counter's own
// time suffix (_ns, _us, _ms, _s). Runs with repetitions report their median. Benchmarks whose
// name does not start with BM_ report nothing.
// Whole-run timings measured by hand print through PrintFigure.

#include <benchmark/benchmark.h>

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#define TTU_FIGURE(fn, figure) BENCHMARK(fn)->Name("BM_" #figure)

namespace bench {

// "name: value unit" with two decimals; no unit when unit is empty.
void PrintFigure(std::ostream& out, std::string_view name, double value, std::string_view unit);
void PrintFigure(std::string_view name, double value, std::string_view unit);  // to stdout

// Figure name for a run, or "" when the run does not name a figure.
std::string FigureName(const benchmark::BenchmarkReporter::Run& run);

class FigureReporter : public benchmark::BenchmarkReporter {
public:
    explicit FigureReporter(std::ostream& out);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // A benchmark stopped with an error (SkipWithError); the program should fail.
    bool Failed() const { return failed; }

private:
    std::ostream& out;
    bool failed = false;
};

}  // namespace bench
