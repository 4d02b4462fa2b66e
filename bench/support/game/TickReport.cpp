/*
 * Reduces the totals of several runs of one case to two printed table rows. One shared list of
 * columns drives both the heading line and the rows, so the two stay aligned. Each column reads a
 * figure from one run's totals, and the runs' figures are then reduced to a median and a minimum.
 * NaN stands for a figure that does not apply and is carried from the column to the printed dash.
 */
#include "bench/support/game/TickReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {

namespace {
constexpr double kNone = NAN;

// A zero denominator, as in a run without fixed steps, gives NaN instead of infinity, so the
// reductions can drop it.
double Ratio(double n, double d) {
    return d > 0.0 ? n / d : kNone;
}
}  // namespace

// Built on the first call and shared afterwards; the order here is the order across the page.
const std::vector<TickColumn>& TickColumns() {
    static const std::vector<TickColumn> columns = {
        {"frame", [](const TickTotals& t) { return t.FrameMicros(); }},
        {"tick", [](const TickTotals& t) { return t.TickMicros(); }},
        {"physics", [](const TickTotals& t) { return t.PhysicsMicros(); }},
        {"Bullet", [](const TickTotals& t) { return t.BulletMicros(); }},
        {"engine", [](const TickTotals& t) { return t.EngineMicros(); }},
        {"tick/phys", [](const TickTotals& t) { return Ratio(t.TickMicros(), t.PhysicsMicros()); }},
        {"tick/Bult", [](const TickTotals& t) { return Ratio(t.TickMicros(), t.BulletMicros()); }},
        {"frame/Bult",
         [](const TickTotals& t) { return Ratio(t.FrameMicros(), t.BulletMicros()); }},
        {"us/awake",
         [](const TickTotals& t) { return t.Awake() >= 1.0 ? t.TickMicros() / t.Awake() : kNone; }},
        {"awake", [](const TickTotals& t) { return t.Awake(); }},
        {"left", [](const TickTotals& t) { return static_cast<double>(t.blocksLeft); }},
    };
    return columns;
}

double Median(std::vector<double> values) {
    // This has to come before the sort: NaN compares false with everything, which breaks the
    // ordering std::sort requires.
    std::erase_if(values, [](double v) { return std::isnan(v); });
    if (values.empty()) {
        return kNone;
    }
    std::sort(values.begin(), values.end());
    // For 1, 2, 4, 9 mid is 2 and the result is (2 + 4) / 2 = 3; for three values it is the one at
    // index 1.
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

double Least(std::vector<double> values) {
    std::erase_if(values, [](double v) { return std::isnan(v); });
    return values.empty() ? kNone : *std::min_element(values.begin(), values.end());
}

double MedianOf(const std::vector<TickTotals>& runs,
                const std::function<double(const TickTotals&)>& value) {
    std::vector<double> values;
    for (const TickTotals& run : runs) {
        values.push_back(value(run));
    }
    return Median(std::move(values));
}

void PrintTickHeader(const std::string& caseHeading) {
    std::printf("%-28s %-6s", caseHeading.c_str(), "runs");
    for (const TickColumn& column : TickColumns()) {
        std::printf(" %10s", column.heading);
    }
    std::printf("\n");
}

void PrintTickRows(const std::string& label, const std::vector<TickTotals>& runs) {
    // A frame of the fixed delta owes one fixed step, give or take the clocks' rounding.
    for (const TickTotals& run : runs) {
        if (run.fixedSteps != run.frames) {
            std::printf("%s: %d fixed steps in %d frames; every figure is per fixed step\n",
                        label.c_str(), run.fixedSteps, run.frames);
            break;
        }
    }
    // Every column is reduced on its own, so the figures in one row can come from different runs,
    // and a printed ratio need not equal the quotient of the printed figures.
    for (const bool median : {true, false}) {
        std::printf("%-28s %-6s", label.c_str(),
                    (std::to_string(runs.size()) + (median ? " med" : " min")).c_str());
        for (const TickColumn& column : TickColumns()) {
            std::vector<double> values;
            for (const TickTotals& run : runs) {
                values.push_back(column.value(run));
            }
            const double shown = median ? Median(values) : Least(values);
            if (std::isnan(shown)) {
                std::printf(" %10s", "-");
            } else {
                std::printf(" %10.2f", shown);
            }
        }
        std::printf("\n");
    }
}

// The loop stops one short of the end so that a value always follows the flag; a trailing "--runs"
// is ignored. Text that atoi reads as 0, like a negative count, gives the fallback.
int RunsFromArgs(int argc, char** argv, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--runs") {
            const int runs = std::atoi(argv[i + 1]);
            return runs > 0 ? runs : fallback;
        }
    }
    return fallback;
}

}  // namespace bench
