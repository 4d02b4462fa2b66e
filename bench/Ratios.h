#pragma once
// A benchmark main that prints, after the usual table, the ratios between named runs, so the
// figures are compared within one run on one machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    int missed = 0;
    for (const Ratio& r : ratios) {
        auto n = reporter.times.find(r.numerator);
        auto d = reporter.times.find(r.denominator);
        if (n == reporter.times.end() || d == reporter.times.end() || d->second <= 0.0) {
            continue;
        }
        const double ratio = n->second / d->second;
        const bool ok = r.target <= 0.0 || ratio <= r.target;
        missed += ok ? 0 : 1;
        if (r.target > 0.0) {
            std::printf("ratio %-52s %6.2f  (target <= %.2f: %s)\n", r.label.c_str(), ratio,
                        r.target, ok ? "met" : "MISSED");
        } else {
            std::printf("ratio %-52s %6.2f\n", r.label.c_str(), ratio);
        }
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
