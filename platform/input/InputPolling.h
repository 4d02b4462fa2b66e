#pragma once
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace platform {

// Polls Input at the start of every frame, before any fixed step or Update reads it.
class InputPolling final : public SceneSystem {
  public:
    InputPolling() = default;
    explicit InputPolling(Scene& /*scene*/) {}
    void BeginFrame() override { Input::Poll(); }
};

}  // namespace platform
