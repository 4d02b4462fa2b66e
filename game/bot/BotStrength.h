#pragma once

namespace Game {

// How well the bot plays: Full collects what it can reach; Weak hesitates (it drags one second in
// three) and goes only after blocks that keep it within a third of what the level's blocks are
// worth, so that the same level can be shown won and lost.
enum class BotStrength { Full, Weak };

}  // namespace Game
