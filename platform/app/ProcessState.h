#pragma once
// The engine's process-wide state in one place: the clocks, the shared random generator, the
// log's level and sinks, input, the layer names and the layer collision matrix, the component
// registry, the loaded assets, the active render pipeline and target, the current saved-record
// store, the screen size and the run state. Layers above the platform add resets of their own state
// here, so that one call puts the whole process back.
#include <functional>

namespace platform {

class ProcessState {
  public:
    // Everything as a fresh process has it, then the added resets in the order they were added.
    // Tests call it between tests; the game never needs to.
    static void Reset();
    // The same, keeping the loaded asset files and what was made of them (meshes, materials):
    // for many short games in one process over assets that stay as they are, such as a
    // fuzzer's; a file that changes is dropped with AssetDatabase::Forget.
    static void ResetKeepingAssets();
    // For state kept above the platform. Returns true, so that a file can add its reset while
    // its statics are made.
    static bool AddReset(std::function<void()> reset);
};

}  // namespace platform
