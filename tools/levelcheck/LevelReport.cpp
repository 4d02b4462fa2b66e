// The check's printed figures: a block of lines per level, a line per level for a list.
#include <cstdio>
#include <sstream>
#include <string>

#include "tools/levelcheck/LevelCheck.h"

namespace levelcheck {

namespace {

// Fixed(2.5) gives "2.50" and Fixed(2.5, 1) gives "2.5". The buffer bounds the text, so a longer
// number would be cut off.
std::string Fixed(double value, int decimals = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Dimensions(const Footprint& f) {
    return Fixed(f.width) + " x " + Fixed(f.depth) + ", diagonal " + Fixed(f.Diagonal());
}

// Text that fills its column or overruns it still gets one space, so neighbouring cells never run
// together: at width 5, "abc" gets two spaces and "abcdef" one.
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

}  // namespace

// Each label is padded to the same 13 characters, indent included, so that the values line up; a
// new line should keep to that.
std::string FormatFigures(const LevelFigures& f) {
    std::ostringstream out;
    out << f.path << "\n";
    out << "  blocks     " << f.numberBlocks << " numbers (" << f.dangerBlocks << " dangerous, "
        << f.specialBlocks << " special), " << f.obstacles << " obstacles\n";
    out << "  sum        " << f.Sum() << " to score; " << f.dangerSum
        << " more in dangerous blocks, which take their number off\n";
    out << "  distance   " << Fixed(f.nearest, 1) << " to " << Fixed(f.farthest, 1)
        << " from the start; " << f.within25 << " of " << f.numberBlocks << " within 25\n";
    // Each covered block is also an error in MeasureLevel, so a level that passed shows 0 blocks
    // here.
    out << "  hud        " << f.blocksUnderHud << " blocks start under it, at "
        << f.hudShapesChecked << " window shapes\n";
    out << "  start      opening " << Fixed(f.startOpening) << " at level 1; " << f.fitAtStart
        << " of " << f.numberBlocks << " blocks fit\n";
    out << "  reach      level " << f.reachLevel << " on the whole sum: scale "
        << Fixed(f.reachScale) << ", opening " << Fixed(f.reachOpening) << "\n";
    out << "  largest    " << f.largest.name << " (" << f.largest.number
        << "): " << Dimensions(f.largest);
    // Level 0 means that the search found no opening wide enough. A block that fits from level 14
    // when the sum reaches only 12 is marked as beyond reach.
    if (f.largestFitsFromLevel > 0) {
        out << ", fits from level " << f.largestFitsFromLevel << " (score "
            << f.largestFitsFromScore << ")"
            << (f.largestFitsFromLevel > f.reachLevel ? ", beyond the sum's reach" : "");
    } else {
        out << ", fits no opening";
    }
    out << "\n";
    if (f.obstacles > 0) {
        // If no obstacle has a box collider, the name is empty and the sizes are 0.00.
        out << "  obstacles  largest " << f.largestObstacle.name << ": "
            << Dimensions(f.largestObstacle) << "\n";
    }
    out << "  enemy      " << f.enemyHitPoints << " hit points = " << Fixed(f.HitPointsPerSum(), 1)
        << " x the sum; d " << Fixed(f.enemyDistance, 1) << ", arrival "
        << Fixed(f.arrivalSeconds, 1) << " s\n";
    // The first two counts are the shots needed and the third is the shots there is time for. A
    // need of 0 means that the bullet would be 0 and cannot kill.
    out << "  shots      " << f.shotsAtSum << " at the sum, " << f.shotsAtThird << " at a third; "
        << f.shotsAvailable << " in time (" << Fixed(f.lockSeconds, 1) << " s lock, one per "
        << Fixed(f.shotInterval) << " s)\n";
    return out.str();
}

std::string FormatTable(const std::vector<LevelFigures>& levels) {
    // One width per column, indexed by cell without a bounds check, so a new column needs an entry
    // here, a heading and a cell in each row. The last is 0 because the final cell is not padded.
    static const size_t widths[] = {16, 8, 13, 7, 9, 14, 10, 8, 7, 9, 0};
    const auto row = [](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            line += i + 1 < cells.size() ? Padded(cells[i], widths[i]) : cells[i];
        }
        return line + "\n";
    };
    std::string out = row({"level", "blocks", "sum (danger)", "reach", "opening", "largest fits",
                           "enemy", "hp/sum", "d", "arrival", "shots sum/third/time"});
    for (const LevelFigures& f : levels) {
        // Reads like "L14 (5200)": the first level that fits and the score for arriving there.
        const std::string fits = f.largestFitsFromLevel > 0
                                     ? "L" + std::to_string(f.largestFitsFromLevel) + " (" +
                                           std::to_string(f.largestFitsFromScore) + ")"
                                     : "never";
        // The cells must follow the order of the headings, since nothing but position ties them
        // together.
        out += row({f.path, std::to_string(f.numberBlocks),
                    std::to_string(f.Sum()) + " (" + std::to_string(f.dangerSum) + ")",
                    "L" + std::to_string(f.reachLevel), Fixed(f.reachOpening), fits,
                    std::to_string(f.enemyHitPoints), Fixed(f.HitPointsPerSum(), 1),
                    Fixed(f.enemyDistance, 1), Fixed(f.arrivalSeconds, 1) + " s",
                    std::to_string(f.shotsAtSum) + "/" + std::to_string(f.shotsAtThird) + "/" +
                        std::to_string(f.shotsAvailable)});
    }
    return out;
}

}  // namespace levelcheck
