#include "game/bot/BlockChoice.h"

namespace Game {

namespace {

// Keeps a block right under the hole from scoring without bound, and lets a much bigger number
// a little further away win over a small one close by.
constexpr float kDistanceBias = 0.5f;

float DistanceToSegment(const platform::Vector2& p, const platform::Vector2& a,
                        const platform::Vector2& b) {
    const platform::Vector2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t =
        lengthSquared > 0.0f ? glm::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

bool RouteHitsDanger(const BotHole& hole, const BotBlock& target,
                     std::span<const BotBlock> blocks) {
    for (const BotBlock& other : blocks) {
        if (!other.danger || !FitsOpening(other, hole.openingRadius)) {
            continue;
        }
        // The opening sweeps a band as wide as itself; a block whose centre enters it falls.
        if (DistanceToSegment(other.position, hole.position, target.position) <
            hole.openingRadius + other.halfDiagonal) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool FitsOpening(const BotBlock& block, float openingRadius) {
    return block.halfDiagonal <= openingRadius;
}

int ChooseBlock(const BotHole& hole, std::span<const BotBlock> blocks) {
    int best = -1;
    float bestValue = 0.0f;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BotBlock& block = blocks[i];
        if (block.danger || block.number <= 0 || !FitsOpening(block, hole.openingRadius)) {
            continue;
        }
        const float distance = glm::length(block.position - hole.position);
        const float value = static_cast<float>(block.number) / (distance + kDistanceBias);
        if (best >= 0 && value <= bestValue) {
            continue;
        }
        if (RouteHitsDanger(hole, block, blocks)) {
            continue;
        }
        best = static_cast<int>(i);
        bestValue = value;
    }
    return best;
}

}  // namespace Game
