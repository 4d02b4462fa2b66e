#pragma once
// A benchmark main that prints, after the usual table, the ratios between named runs, so the
// figures are compared within one run on one machine. A name is a benchmark's time, or
// "Benchmark:counter" for one of its counters (in the benchmark's time unit, per iteration, to
// compare with a time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/Verdict.h"

namespace bench {

struct Ratio {
    std::string label;
    std::string numerator;
    std::string denominator;
    double target;  // the ratio should stay at or below this; 0 for none
};

class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                const std::string name = run.run_name.function_name;
                times[name] = run.GetAdjustedRealTime();
                for (const auto& [key, counter] : run.counters) {
                    counters[name + ":" + key] = counter.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> counters;

    const double* Find(const std::string& name) const {
        const auto& figures = name.find(':') == std::string::npos ? times : counters;
        auto found = figures.find(name);
        return found == figures.end() ? nullptr : &found->second;
    }
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Ratio& r : ratios) {
        const double* n = reporter.Find(r.numerator);
        const double* d = reporter.Find(r.denominator);
        if (n == nullptr || d == nullptr || *d <= 0.0) {
            continue;
        }
        const Target target{r.target > 0.0 ? Bound::AtMost : Bound::None, r.target};
        PrintVerdict("ratio", r.label, *n / *d, "", target);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
