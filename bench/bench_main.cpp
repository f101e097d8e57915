// Shared main of the benchmark programs: Google Benchmark with the figure reporter on stdout.
#include "bench/bench_report.h"

#include <cctype>
#include <cstdio>
#include <iostream>

namespace bench {
namespace {

// Lower case, runs of anything else folded into one '_', no '_' at either end.
std::string Sanitize(std::string_view text) {
    std::string name;
    for (char c : text) {
        // The cast comes first because std::isalnum and std::tolower are undefined for negative
        // values, which a plain char may hold.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += static_cast<char>(std::tolower(u));
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// The accumulated time covers the whole run, so it is divided by the iteration count; a count of
// zero returns the total undivided rather than dividing by zero.
double SecondsPerIteration(const benchmark::BenchmarkReporter::Run& run) {
    if (run.iterations <= 0) return run.real_accumulated_time;
    return run.real_accumulated_time / static_cast<double>(run.iterations);
}

// The rate flag wins over the name. Otherwise the suffix decides: "worst_frame_us" gives "us",
// since its ending "_us" does not match "_s", and "frames" gives no unit.
std::string CounterUnit(const std::string& counter, const benchmark::Counter& value) {
    if (value.flags & benchmark::Counter::kIsRate) return "per_s";
    for (const char* unit : {"ns", "us", "ms", "s"}) {
        std::string suffix = std::string("_") + unit;
        if (counter.size() > suffix.size() &&
            counter.compare(counter.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return unit;
        }
    }
    return "";
}

}  // namespace

void PrintFigure(std::ostream& out, std::string_view name, double value, std::string_view unit) {
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", value);
    out << name << ": " << number;
    if (!unit.empty()) out << ' ' << unit;
    // Flushing each line keeps finished figures visible if a later benchmark aborts.
    out << '\n' << std::flush;
}

void PrintFigure(std::string_view name, double value, std::string_view unit) {
    PrintFigure(std::cout, name, value, unit);
}

// An empty result tells ReportRuns to print nothing, so a benchmark without the BM_ prefix must
// print its own figures, as AutopilotThreeFlights does. Iteration and timing settings stay out of
// the name.
std::string FigureName(const benchmark::BenchmarkReporter::Run& run) {
    const std::string& function = run.run_name.function_name;
    if (function.rfind("BM_", 0) != 0) return "";
    std::string full = function.substr(3);
    if (!run.run_name.args.empty()) full += "_" + run.run_name.args;
    if (!run.run_name.threads.empty()) full += "_" + run.run_name.threads;
    return Sanitize(full);
}

FigureReporter::FigureReporter(std::ostream& stream) : out(stream) {}

// Returning false here would stop the benchmarks from running.
bool FigureReporter::ReportContext(const Context&) { return true; }

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Checked before the repetition filter, so one failed repetition is enough to make main
        // return 1. The message goes to stderr, leaving stdout to the figures.
        if (run.error_occurred) {
            std::cerr << run.benchmark_name() << " failed: " << run.error_message << '\n';
            failed = true;
            continue;
        }
        // A repeated benchmark reports its repetitions and then their statistics: keep the median.
        bool repeated = run.repetitions > 1;
        if (repeated ? run.run_type != Run::RT_Aggregate || run.aggregate_name != "median"
                     : run.run_type != Run::RT_Iteration) {
            continue;
        }
        std::string name = FigureName(run);
        if (name.empty()) continue;
        // Always microseconds, whatever Unit() the benchmark chose: 0.0025 s prints as 2500.00 us.
        PrintFigure(out, name, SecondsPerIteration(run) * 1e6, "us");
        for (const auto& [counter, value] : run.counters) {
            PrintFigure(out, name + "_" + Sanitize(counter), value.value, CounterUnit(counter, value));
        }
    }
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left over is a mistake and
    // ends the program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FigureReporter reporter(std::cout);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}
