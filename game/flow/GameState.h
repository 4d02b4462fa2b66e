/*
 * Defines the states of the game's flow and a compile-time table that pairs each state with its
 * name.
 */
#pragma once
#include <array>

#include "toolkit/core/EnumMembers.h"

enum class GameState : int { None = 0, Loading = 1, Playing = 2, Completed = 3, Failed = 4 };

namespace Utilities {
template <>
struct EnumMembers<GameState> {
    // The size is written by hand: a new state needs both an entry and a larger count, as too many
    // entries fail to compile.
    static constexpr std::array<EnumMember<GameState>, 5> members{
        {{GameState::None, "None"},
         {GameState::Loading, "Loading"},
         {GameState::Playing, "Playing"},
         {GameState::Completed, "Completed"},
         {GameState::Failed, "Failed"}}};
};
}  // namespace Utilities
