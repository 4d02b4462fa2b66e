#pragma once
// The table the game benchmarks print: one case played in several runs, each run's figures
// taken from the same ticks, then the median and the least of the runs for every column.
#include <functional>
#include <string>
#include <vector>

#include "bench/support/game/HeadlessGame.h"

namespace bench {

// One column: how it reads from a run's totals.
struct TickColumn {
    const char* heading;
    std::function<double(const TickTotals&)> value;
};

// µs per tick of the frame, the fixed tick, the physics step and Bullet, the engine's overhead,
// the ratios between them, µs of tick per awake body, awake bodies and blocks left.
const std::vector<TickColumn>& TickColumns();

// Figures that do not apply to a run (a ratio to nothing, per awake body with none awake) are NaN
// and left out; with none left the result is NaN too, printed as "-".
double Median(std::vector<double> values);
double Least(std::vector<double> values);
// The median over the runs of one figure.
double MedianOf(const std::vector<TickTotals>& runs,
                const std::function<double(const TickTotals&)>& value);

void PrintTickHeader(const std::string& caseHeading);
// Two rows, "median" and "least", over the runs of one case.
void PrintTickRows(const std::string& label, const std::vector<TickTotals>& runs);

// "--runs N" from the command line, else the fallback.
int RunsFromArgs(int argc, char** argv, int fallback);

}  // namespace bench
