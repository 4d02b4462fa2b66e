#include "game/bot/BlockChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::BotBlock;
using Game::BotHole;
using Game::ChooseBlock;
using platform::Vector2;

namespace {

// A one-digit block: 0.35 x 0.3 footprint.
constexpr float kSmall = 0.23f;
// What no opening of radius 0.5 takes.
constexpr float kHuge = 0.8f;

BotBlock Block(float x, float z, int number, float halfDiagonal = kSmall, bool danger = false) {
    return BotBlock{Vector2(x, z), halfDiagonal, number, danger};
}

TEST(BlockChoice, PicksTheBestFittingSafeBlockForItsDistance) {
    const BotHole hole{Vector2(0.0f), 0.5f};
    struct Case {
        std::string what;
        std::vector<BotBlock> blocks;
        int expected;
    };
    const std::vector<Case> cases = {
        {"nothing to take", {}, -1},
        {"the nearer of equal numbers", {Block(0, 4, 3), Block(1, 1, 3), Block(-3, 0, 3)}, 1},
        {"a bigger number a little further", {Block(0, 1, 2), Block(0, 2, 9)}, 1},
        {"a small number close over a big one far", {Block(0, 0.5f, 2), Block(0, 9, 9)}, 0},
        {"too big for the opening now", {Block(0, 1, 50, kHuge), Block(0, 3, 1)}, 1},
        {"only blocks too big", {Block(0, 1, 50, kHuge)}, -1},
        {"exactly as wide as the opening fits", {Block(0, 2, 1, 0.5f)}, 0},
        {"a dangerous block is never the target", {Block(0, 1, 9, kSmall, true)}, -1},
        {"nor a block worth nothing", {Block(0, 1, 0)}, -1},
        // The 9 lies straight behind a dangerous block that would fall in on the way.
        {"a route over a dangerous block is left",
         {Block(0, 2, 1, kSmall, true), Block(0, 4, 9), Block(3, 0, 2)},
         2},
        // The dangerous block lies off the route, beyond the band the opening sweeps.
        {"a dangerous block beside the route is no matter",
         {Block(1.0f, 2, 1, kSmall, true), Block(0, 4, 9)},
         1},
        // Too big to fall, so driving over it costs nothing.
        {"a dangerous block too big to fall does not block",
         {Block(0, 2, 1, kHuge, true), Block(0, 4, 9)},
         1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseBlock(hole, c.blocks), c.expected) << c.what;
    }
}

TEST(BlockChoice, TheHolesPlaceAndSizeCount) {
    const std::vector<BotBlock> blocks = {Block(-4, 0, 5), Block(4, 0, 5, 0.7f)};
    EXPECT_EQ(ChooseBlock(BotHole{Vector2(-3, 0), 0.5f}, blocks), 0);
    // Grown, the hole takes the bigger block, which is now nearer.
    EXPECT_EQ(ChooseBlock(BotHole{Vector2(3, 0), 0.75f}, blocks), 1);
    EXPECT_EQ(ChooseBlock(BotHole{Vector2(3, 0), 0.5f}, blocks), 0);
}

}  // namespace
