#pragma once
#include <cstdint>
#include <span>

#include "platform/math/Vector.h"

namespace Game {

// A number block as the bot sees it from above: ground positions are (x, z) in world units.
struct BotBlock {
    platform::Vector2 position{0.0f};
    // Half the diagonal of the collider's footprint: the block falls through an opening at
    // least this wide whatever way it is turned.
    float halfDiagonal = 0.0f;
    std::int32_t number = 0;
    bool danger = false;
};

struct BotHole {
    platform::Vector2 position{0.0f};
    float openingRadius = 0.0f;
};

bool FitsOpening(const BotBlock& block, float openingRadius);

// The block worth going after now: one that fits the opening, is not dangerous, and whose
// straight route passes no dangerous block that would fall in on the way; among those the best
// number per distance, so a block being swallowed keeps the hole under it. Blocks already
// falling are the caller's to leave out. -1 when there is none.
int ChooseBlock(const BotHole& hole, std::span<const BotBlock> blocks);

}  // namespace Game
