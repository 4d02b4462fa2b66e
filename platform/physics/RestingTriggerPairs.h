#pragma once
#include <cstdint>
#include <unordered_map>

struct btBroadphasePair;

namespace platform {

// Trigger against static collider pairs. Their overlap can change only when one of the two
// moves or changes shape, yet a trigger never sleeps, so Bullet would run their narrowphase in
// every step (a convex shape against a whole ground mesh, mostly). A pair whose two objects
// are as they were at its last narrowphase keeps its contact points instead, and the trigger
// reads the same overlap from them.
class RestingTriggerPairs {
  public:
    // True when the pair is a trigger against a static collider and neither changed since its
    // last narrowphase: the caller then skips it. Otherwise the pair is noted as tested now.
    bool Resting(const btBroadphasePair& pair);
    // Forgets the pairs the broadphase no longer has; after each dispatch.
    void EndStep();
    int Size() const { return static_cast<int>(pairs_.size()); }

  private:
    struct Tested {
        std::uint64_t stamp0 = 0;
        std::uint64_t stamp1 = 0;
        std::uint64_t lastSeen = 0;
    };
    std::unordered_map<std::uint64_t, Tested> pairs_;
    std::uint64_t step_ = 1;
    bool visited_ = false;
};

}  // namespace platform
