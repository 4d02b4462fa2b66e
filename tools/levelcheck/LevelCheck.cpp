/*
 * Builds one level template in a scene, reads its figures off the live components and destroys it
 * again. MeasureLevel resets the figures, turns the engine's error logs into messages and hands
 * the Level to a Measurer, which first resolves the player, hole and settings that its later steps
 * rely on. Blocks are measured before growth and the enemy, since both of those work from the sum
 * or the largest block stored by the block step. Problems are appended to the caller's error list,
 * and a level passes when that list has not grown.
 */
#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>

#include "game/combat/EnemyController.h"
#include "game/flow/Level.h"
#include "game/numbers/NumberSetter.h"
#include "game/phases/AttackingPhaseSettings.h"
#include "game/phases/CollectingPhaseSettings.h"
#include "game/phases/PhaseControllerAttacking.h"
#include "game/phases/PhaseControllerCollecting.h"
#include "game/player/HoleController.h"
#include "game/player/HoleSettings.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSettings.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "tools/levelcheck/ComponentFields.h"
#include "tools/levelcheck/HudClearance.h"

namespace levelcheck {

using platform::Vector2;
using platform::Vector3;

namespace {

// Doubles as the cap on a score: MeasureGrowth clamps the 64-bit sum to it before narrowing to 32
// bits.
constexpr std::int32_t kMaxLevel = std::numeric_limits<std::int32_t>::max();
// Far beyond any level a score reaches; keeps a curve that barely climbs from looping for long.
constexpr int kLevelSearchLimit = 100000;
// Inclusive limit behind within25. The report spells out "within 25" in its own text, so the two
// change together.
constexpr float kNearRadius = 25.0f;
// Turns the enemy's speed per tick into a speed per second: 0.1 a tick is 5 a second.
constexpr float kSecondsPerTick = 0.02f;

// The player level a score reaches when it arrives at once, levelled up as the player does.
int ReachedLevel(const Game::PlayerSettings& settings, std::int32_t score) {
    // With thresholds 10, 30 and 60 for levels 1 to 3, a score of 35 passes 10 and 30, stops at 60
    // and gives level 3. A score equal to a threshold passes it.
    int level = 1;
    if (score < settings.GetNeedsGrowthPoint(level)) {
        return level;
    }
    // The first threshold is already met here, so the level rises once before the tests. They then
    // look at the new level, whose threshold is the one for leaving it.
    do {
        ++level;
    } while (level < kMaxLevel && level < kLevelSearchLimit &&
             score >= settings.GetNeedsGrowthPoint(level) &&
             settings.CanNeedsGrowthPointExceed(level, score));
    return level;
}

// The score at which the player arrives at a level.
std::int32_t ScoreForLevel(const Game::PlayerSettings& settings, int level) {
    // A level's threshold is the score for leaving it, so arriving at level 3 costs the threshold
    // of level 2. Level 1 is free.
    return level <= 1 ? 0 : settings.GetNeedsGrowthPoint(level - 1);
}

// The radius of the largest circle inside the outline around its origin.
float InscribedRadius(const std::vector<Vector2>& outline) {
    // Starts at the largest float so that the first edge replaces it. An empty outline would leave
    // it there, which is why the return tests for that case.
    float radius = std::numeric_limits<float>::max();
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i];
        // The modulo joins the last point back to the first, closing the outline.
        const Vector2 b = outline[(i + 1) % outline.size()];
        const Vector2 edge = b - a;
        const float length2 = glm::dot(edge, edge);
        // Places the edge's nearest point to the origin, clamped to stay between its ends. From
        // (1, -1) to (1, 1) the dot product is -2 and the squared length 4, so t is 0.5, the point
        // is (1, 0) and the distance 1. Two equal points have length 0 and take t = 0 instead of
        // dividing by it.
        const float t = length2 > 0.0f ? std::clamp(-glm::dot(a, edge) / length2, 0.0f, 1.0f) : 0;
        radius = std::min(radius, glm::length(a + edge * t));
    }
    return outline.empty() ? 0.0f : radius;
}

// Measures the box along the object's own x and z axes, so a turn about the vertical does not
// change the diagonal. Without a box collider it returns false and leaves the footprint as it was.
bool MeasureFootprint(const platform::GameObject& object, Footprint& footprint) {
    const auto* box = object.GetComponent<platform::BoxCollider>();
    if (box == nullptr) {
        return false;
    }
    const Vector3 scale = object.GetTransform().LossyScale();
    footprint.name = object.Name();
    // A mirrored object has a negative scale, hence the absolute value.
    footprint.width = std::abs(box->Size().x * scale.x);
    footprint.depth = std::abs(box->Size().z * scale.z);
    return true;
}

// Length on the ground plane; height is ignored, so a raised block is no farther from the hole
// than one on the floor.
float Horizontal(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Serves one MeasureLevel call. It keeps references to the scene, figures and errors, so it must
// not outlive them, and the private steps may use the settings only after Measure has checked
// them.
class Measurer {
  public:
    Measurer(platform::Scene& scene, const std::string& levelPath, LevelFigures& figures,
             std::vector<std::string>& errors)
        : scene_(scene), file_(levelPath + ".json"), figures_(figures), errors_(errors) {}

    void Measure(const Level& level) {
        const Game::PlayerController* player = level.PlayerControllerOf();
        if (player == nullptr) {
            Fail("Level._playerController", "names no player controller");
            return;
        }
        // The player and the hole are needed to look up everything below, so a missing one ends
        // the measuring at once. The settings and the outline are instead all checked before
        // giving up, so one run reports each that is missing.
        const auto* hole = RefField<Hole::HoleController>(*player, "_holeController");
        if (hole == nullptr) {
            Fail("Player: PlayerController._holeController", "names no hole");
            return;
        }
        playerSettings_ = SettingsField<Game::PlayerSettings>(*player, "_playerSettings");
        holeSettings_ = SettingsField<Hole::HoleSettings>(*hole, "_holeSettings");
        if (!playerSettings_) {
            Fail("Player: PlayerController._playerSettings", "no player settings assigned");
        }
        if (!holeSettings_) {
            Fail("Player/Hole: HoleController._holeSettings", "no hole settings assigned");
        }
        const auto* outline = RefField<platform::PolygonCollider2D>(*hole, "_holeCollider2D");
        // Only the first path of the collider is measured. A missing collider and an empty path
        // list both give radius 0, reported just below.
        openingRadius_ = outline != nullptr && !outline->Paths().empty()
                             ? InscribedRadius(outline->Paths()[0])
                             : 0.0f;
        if (openingRadius_ <= 0.0f) {
            Fail("Player/Hole: HoleController._holeCollider2D", "the opening has no outline");
        }
        if (!playerSettings_ || !holeSettings_ || openingRadius_ <= 0.0f) {
            return;
        }
        // Has to be set before MeasureBlocks, which takes its distances from here.
        start_ = hole->WorldPosition();
        // MeasureBlocks goes first: MeasureGrowth needs its sum and largest block, and
        // MeasureEnemy its sum. A problem reported in one step does not keep the next from
        // running.
        MeasureBlocks(level);
        MeasureHudClearance(level);
        MeasureGrowth();
        MeasureEnemy(level);
    }

  private:
    // Adding a message is also what fails the level, because MeasureLevel compares the size of the
    // list before and after.
    void Fail(const std::string& field, const std::string& message) {
        errors_.push_back(file_ + ": " + field + ": " + message);
    }

    // The opening's diameter in world units, to be compared with a footprint's diagonal. A radius
    // of 0.5 at scale 3 with correction 1 gives 3.
    float Opening(int level) const {
        return 2.0f * openingRadius_ * holeSettings_->GetTargetScale(level) *
               holeSettings_->ScaleCorrection();
    }

    void MeasureBlocks(const Level& level) {
        const auto* root = RefField<platform::GameObject>(level, "_obstaclesAnchorRoot");
        if (root == nullptr) {
            Fail("Level._obstaclesAnchorRoot", "names no obstacle root");
            return;
        }
        const int obstaclesLayer = platform::Layers::NameToLayer("Obstacles");
        const float startOpening = Opening(1);
        bool first = true;
        // Only direct children of the root are looked at. A child on the wrong layer is reported
        // but still measured, so its other problems show up in the same run.
        for (const platform::Transform* child : root->GetTransform().Children()) {
            const platform::GameObject& object = child->GetGameObject();
            const std::string where = root->Name() + "/" + object.Name();
            if (object.Layer() != obstaclesLayer) {
                // The hole only lets objects of this layer fall.
                Fail(where, "is on layer '" + platform::Layers::LayerToName(object.Layer()) +
                                "', not 'Obstacles', so it can never fall");
            }
            Footprint footprint;
            const bool hasFootprint = MeasureFootprint(object, footprint);
            const auto* block = object.GetComponent<NumberSetter>();
            if (block == nullptr) {
                // Without a NumberSetter the child must be able to fall as a plain obstacle, which
                // takes both a collider and a rigid body.
                if (object.GetComponent<platform::Collider>() == nullptr ||
                    object.GetComponent<platform::Rigidbody>() == nullptr) {
                    Fail(where,
                         "is neither a number block nor an obstacle with a collider and "
                         "a rigid body");
                    continue;
                }
                ++figures_.obstacles;
                // An obstacle with another kind of collider is counted but has no footprint, so it
                // cannot become the largest.
                if (hasFootprint && footprint.Diagonal() > figures_.largestObstacle.Diagonal()) {
                    figures_.largestObstacle = footprint;
                }
                continue;
            }
            if (!hasFootprint) {
                Fail(where + ": NumberSetter._boxCollider", "the block has no box collider");
                continue;
            }
            const std::int32_t number = block->CurrentNumber();
            if (number <= 0) {
                Fail(where + ": NumberSetter._currentNumber", "0 scores nothing");
                continue;
            }
            footprint.number = number;
            ++figures_.numberBlocks;
            // Dangerous numbers are summed apart as positive magnitudes and stay out of Sum().
            // Special is a separate trait, counted below for dangerous and other blocks alike.
            if (block->IsDanger()) {
                ++figures_.dangerBlocks;
                figures_.dangerSum += number;
            } else {
                figures_.positiveSum += number;
            }
            figures_.specialBlocks += block->IsSpecial() ? 1 : 0;
            const float distance = Horizontal(object.GetTransform().Position() - start_);
            // The first block sets the nearest distance outright; the field's initial 0 would
            // otherwise win every comparison. The farthest can start from 0, as no distance is
            // negative.
            figures_.nearest = first ? distance : std::min(figures_.nearest, distance);
            figures_.farthest = std::max(figures_.farthest, distance);
            figures_.within25 += distance <= kNearRadius ? 1 : 0;
            figures_.fitAtStart += footprint.Diagonal() <= startOpening ? 1 : 0;
            if (first || footprint.Diagonal() > figures_.largest.Diagonal()) {
                figures_.largest = footprint;
            }
            // Cleared only by a block that passed the checks above, so a rejected child never sets
            // the nearest or the largest.
            first = false;
        }
        if (figures_.numberBlocks == 0) {
            Fail(root->Name(), "holds no number block to swallow");
        }
        figures_.startOpening = startOpening;
    }

    // A block that starts under a HUD pill is one the player cannot see until the hole moves.
    void MeasureHudClearance(const Level& level) {
        // Kept apart from errors_ so that a camera or UI problem can be told from a covered block
        // when the checked shapes are counted below.
        std::vector<std::string> problems;
        const auto* phase =
            level.GetGameObject().GetComponentInChildren<Game::PhaseControllerCollecting>(true);
        const auto collecting = phase != nullptr ? SettingsField<Game::CollectingPhaseSettings>(
                                                       *phase, "_collectingPhaseSettings")
                                                 : nullptr;
        // The starting hole is level 1, so its target scale picks the camera offset. Without
        // collecting settings the offset is left as it is, at factor 1.
        const float factor =
            collecting ? collecting->CameraOffsetFactorAt(holeSettings_->GetTargetScale(1)) : 1.0f;
        const std::vector<HudCover> covers =
            BlocksUnderHud(scene_, level, factor, HudCheckShapes(), problems);
        for (const std::string& problem : problems) {
            errors_.push_back(file_ + ": " + problem);
        }
        const auto* root = RefField<platform::GameObject>(level, "_obstaclesAnchorRoot");
        const std::string rootName = root != nullptr ? root->Name() : "Obstacles";
        for (const HudCover& cover : covers) {
            Fail(rootName + "/" + cover.block, "starts under the HUD's " + cover.part + " at " +
                                                   std::to_string(cover.shape.width) + " x " +
                                                   std::to_string(cover.shape.height));
        }
        // Any problem sets the count to 0, so an incomplete check is not shown as a full one.
        figures_.hudShapesChecked = problems.empty() ? HudCheckShapes().size() : 0;
        figures_.blocksUnderHud = static_cast<int>(covers.size());
    }

    void MeasureGrowth() {
        // The sum is 64-bit while levels are reached by 32-bit scores, so a larger sum counts as
        // the largest score.
        const std::int64_t sum = std::min<std::int64_t>(figures_.Sum(), kMaxLevel);
        figures_.reachLevel = ReachedLevel(*playerSettings_, static_cast<std::int32_t>(sum));
        figures_.reachScale = holeSettings_->GetTargetScale(figures_.reachLevel);
        figures_.reachOpening = Opening(figures_.reachLevel);
        // Looks up to 200 levels past the reach, so that a block just out of range still gets a
        // level and a score. With a reach of 12 the last level tried is 212; if none fits, both
        // fields stay 0.
        for (int level = 1; level <= figures_.reachLevel + 200; ++level) {
            if (Opening(level) >= figures_.largest.Diagonal()) {
                figures_.largestFitsFromLevel = level;
                figures_.largestFitsFromScore = ScoreForLevel(*playerSettings_, level);
                break;
            }
        }
    }

    void MeasureEnemy(const Level& level) {
        const Game::EnemyController* enemy = level.EnemyControllerOf();
        if (enemy == nullptr) {
            Fail("Level._enemyController", "names no enemy");
            return;
        }
        figures_.enemyHitPoints = enemy->CurrentNumber();
        if (figures_.enemyHitPoints <= 0) {
            Fail("Enemy: EnemyNumber NumberSetter._currentNumber",
                 "the enemy needs positive hit points");
        }
        figures_.enemySpeedPerTick = enemy->CurrentSpeed();
        // A speed of 0 would divide by zero in the arrival time, so the remaining enemy figures
        // stay at 0.
        if (figures_.enemySpeedPerTick <= 0.0f) {
            Fail("Enemy: EnemySettings._defaultMoveSpeed", "the enemy never arrives");
            return;
        }
        // The enemy starts this far in front of the failed bounds.
        figures_.enemyDistance = Horizontal(enemy->GetTransform().LocalPosition());
        // At 0.1 a tick the enemy covers 5 units a second, so a distance of 50 takes 10 seconds.
        figures_.arrivalSeconds =
            figures_.enemyDistance / (figures_.enemySpeedPerTick / kSecondsPerTick);

        const auto* phase =
            level.GetGameObject().GetComponentInChildren<Game::PhaseControllerAttacking>(true);
        const auto attacking = phase != nullptr ? SettingsField<Game::AttackingPhaseSettings>(
                                                      *phase, "_attackingPhaseSettings")
                                                : nullptr;
        if (!attacking) {
            Fail("Phases: PhaseControllerAttacking._attackingPhaseSettings",
                 "no attacking phase with settings");
            return;
        }
        figures_.lockSeconds = attacking->LockInputDuration();
        figures_.shotInterval = playerSettings_->ShootNumberInterval();
        // The interval is a divisor below, so it has to be above 0.
        if (figures_.shotInterval <= 0.0f) {
            Fail("PlayerSettings._shootNumberInterval", "must be positive");
            return;
        }
        // Arriving after 10 s with a 2 s lock leaves 8 s of firing, or 16 shots at one per 0.5 s.
        // Part of an interval gives no shot, and a lock that outlasts the approach gives 0.
        const float firing = figures_.arrivalSeconds - figures_.lockSeconds;
        figures_.shotsAvailable =
            firing > 0.0f ? static_cast<int>(std::floor(firing / figures_.shotInterval)) : 0;
        // A bullet kills once the hit points left would drop below one.
        const auto shots = [this](std::int64_t bullet) -> std::int64_t {
            // Integer division rounded up: 100 hit points against 30 take 99 / 30 + 1 = 4 shots,
            // and against 100 just one. A bullet of 0 can never kill, so here 0 means no number of
            // shots will do.
            return bullet > 0 ? (figures_.enemyHitPoints - 1) / bullet + 1 : 0;
        };
        figures_.shotsAtSum = shots(figures_.Sum());
        // The third is rounded down, so a sum of 1 or 2 gives a bullet of 0 and no kill.
        figures_.shotsAtThird = shots(figures_.Sum() / 3);
    }

    platform::Scene& scene_;
    std::string file_;
    LevelFigures& figures_;
    std::vector<std::string>& errors_;
    std::shared_ptr<const Game::PlayerSettings> playerSettings_;
    std::shared_ptr<const Hole::HoleSettings> holeSettings_;
    float openingRadius_ = 0.0f;
    Vector3 start_{0.0f};
};

}  // namespace

// A block 3 wide and 4 deep needs an opening of 5.
float Footprint::Diagonal() const {
    return std::sqrt(width * width + depth * depth);
}

double LevelFigures::HitPointsPerSum() const {
    // 300 hit points against a sum of 120 give 2.5. A level with nothing to score gives 0 instead
    // of dividing by zero.
    return Sum() > 0 ? static_cast<double>(enemyHitPoints) / static_cast<double>(Sum()) : 0.0;
}

bool MeasureLevel(platform::Scene& scene, const std::string& levelPath, LevelFigures& figures,
                  std::vector<std::string>& errors) {
    // Clears whatever the caller's figures held. After a failure they may be partly filled.
    figures = LevelFigures{};
    figures.path = levelPath;
    // The list may already hold messages from earlier, so success means that none were added, not
    // that it is empty.
    const size_t before = errors.size();
    platform::GameObject* instance = nullptr;
    {
        // What goes wrong while building is logged by the engine, naming file and field.
        platform::LogCapture log;
        // The log is read before the capture goes out of scope. An error logged while building
        // fails the level even when an instance came back, though that instance is still measured.
        std::string error;
        instance = platform::Templates::Instantiate(scene, levelPath, nullptr, &error);
        if (instance == nullptr) {
            errors.push_back(error);
        }
        for (const std::string& line : log.Texts(platform::LogLevel::Error)) {
            errors.push_back(line);
        }
    }
    if (instance != nullptr) {
        if (const auto* level = instance->GetComponent<Level>()) {
            Measurer(scene, levelPath, figures, errors).Measure(*level);
        } else {
            errors.push_back(levelPath + ".json: the root object has no Level component");
        }
        // Runs whether or not a Level was found, so the next level is not built beside this one.
        // The figures hold copies of names and numbers and stay usable.
        scene.DestroyImmediate(instance);
    }
    return errors.size() == before;
}

}  // namespace levelcheck
