#pragma once
#include "platform/attribution/AttributionSdk.h"
#include "platform/core/Scene.h"

namespace platform {

// Ticks the process's attribution SDK at the start of every frame, so its sends progress and
// its callbacks reach the game on the game's thread before any component runs.
class AttributionPolling : public SceneSystem {
  public:
    void BeginFrame() override { IAttributionSdk::Current().Update(); }
};

}  // namespace platform
