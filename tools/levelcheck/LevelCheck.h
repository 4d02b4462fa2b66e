#pragma once
// The level check: builds each level template the way the game does and reads what its
// components hold, to show whether a level's numbers add up: what there is to swallow, how far
// the hole can grow on it, whether its largest block fits by then, and how the enemy compares.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace levelcheck {

// A block's collider seen from above, in world units.
struct Footprint {
    std::string name;
    std::int32_t number = 0;
    float width = 0.0f;
    float depth = 0.0f;
    // A rectangle fits a round opening when its diagonal does.
    float Diagonal() const;
};

struct LevelFigures {
    std::string path;
    int numberBlocks = 0;
    int dangerBlocks = 0;
    int specialBlocks = 0;
    // Falling things that score nothing.
    int obstacles = 0;
    // Number magnitudes, as the game adds them to the score.
    std::int64_t positiveSum = 0;
    std::int64_t dangerSum = 0;
    // What a player can score: every block but the dangerous ones, which take their number off.
    std::int64_t Sum() const { return positiveSum; }

    // Distances of the number blocks from where the hole starts.
    float nearest = 0.0f;
    float farthest = 0.0f;
    int within25 = 0;

    // Window shapes the start was checked at, and the blocks found under a HUD pill there.
    size_t hudShapesChecked = 0;
    int blocksUnderHud = 0;

    float startOpening = 0.0f;
    int fitAtStart = 0;
    int reachLevel = 1;
    float reachScale = 0.0f;
    float reachOpening = 0.0f;

    Footprint largest;
    // The first player level whose opening takes the largest block, and the score it needs; 0
    // when no level up to the cap does.
    int largestFitsFromLevel = 0;
    std::int32_t largestFitsFromScore = 0;
    Footprint largestObstacle;

    std::int32_t enemyHitPoints = 0;
    float enemyDistance = 0.0f;
    float enemySpeedPerTick = 0.0f;
    float arrivalSeconds = 0.0f;
    float lockSeconds = 0.0f;
    float shotInterval = 0.0f;
    // Shots the player can fire between the end of the input lock and the enemy's arrival.
    int shotsAvailable = 0;
    // Shots that kill the enemy with the whole sum, and with a third of it.
    std::int64_t shotsAtSum = 0;
    std::int64_t shotsAtThird = 0;
    double HitPointsPerSum() const;
};

// What a level needs of the main scene around it: the UI its player writes the score to.
bool PrepareScene(platform::Scene& scene, std::string& error);

// Builds the level at the asset path under a new root of the scene, measures it and destroys
// it again. False, with messages naming the file and field, when the level, its settings or
// one of its blocks cannot be used.
bool MeasureLevel(platform::Scene& scene, const std::string& levelPath, LevelFigures& figures,
                  std::vector<std::string>& errors);

// One block of lines per level, and one line per level for a whole list.
std::string FormatFigures(const LevelFigures& figures);
std::string FormatTable(const std::vector<LevelFigures>& levels);

// The program: `[--assets DIR] [Levels/Name ...]`; without names, every entry of
// Settings/LevelList. Returns the exit code: 0, 1 for bad data, 2 for bad arguments.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levelcheck
