#pragma once
#include <optional>
#include <string>

#include "platform/core/Object.h"

namespace platform {
class Scene;
}
class Main;

// Counts the levels the run has ended by watching the game's state after every frame: each
// entry into Completed or Failed is one result. With a limit it asks the run to stop once that
// many results have shown and the game has moved on, so the record already holds the next level.
class LevelTally {
  public:
    LevelTally(platform::Scene& scene, std::optional<int> stopAfter);

    void AfterFrame();

    int Cleared() const { return cleared_; }
    int Failed() const { return failed_; }
    // "sinkhole: 3 levels played: 2 cleared, 1 failed"
    std::string Summary() const;

  private:
    platform::Scene& scene_;
    std::optional<int> stopAfter_;
    platform::Ref<Main> main_;
    bool inResult_ = false;
    int cleared_ = 0;
    int failed_ = 0;
};
