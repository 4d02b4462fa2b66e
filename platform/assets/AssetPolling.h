#pragma once
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Scene.h"

namespace platform {

// Completes asynchronous loads at the start of every frame.
class AssetPolling : public SceneSystem {
  public:
    void BeginFrame() override { AssetDatabase::Poll(); }
};

}  // namespace platform
