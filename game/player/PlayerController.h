#pragma once
#include "platform/core/Component.h"

namespace Game {

// The player: steers the hole, scores what it swallows and levels up.
class PlayerController : public platform::Component {};

}  // namespace Game
