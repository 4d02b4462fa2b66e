#pragma once
// Triangulations remembered by their exact input. The hole's opening keeps coming back to a
// place and size it had a moment ago (every shot swells and settles it through the same
// scales), and the same paths always give the same triangles, so those need no new run of
// the tessellator.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics2d/Tessellation.h"
#include "platform/physics2d/Tessellator.h"

namespace platform {

class TriangulationCache {
  public:
    static constexpr size_t kDefaultCapacity = 64;

    explicit TriangulationCache(size_t capacity = kDefaultCapacity);

    // What TriangulatePaths gives for the paths: the remembered result when the same paths,
    // bit for bit, came among the latest, else a new one that takes the place of the oldest.
    // Valid until the next call.
    const Triangulation& Triangulate(const std::vector<std::vector<Vector2>>& paths);

    // How many results are kept; 0 keeps none. A change forgets them all.
    void SetCapacity(size_t capacity);
    size_t Capacity() const { return capacity_; }
    // Calls answered from memory, and calls that ran the tessellator.
    std::uint64_t Hits() const { return hits_; }
    std::uint64_t Misses() const { return misses_; }

    // The one TriangulatePaths uses on this thread.
    static TriangulationCache& OfThisThread();

  private:
    struct Entry {
        std::uint64_t key = 0;
        std::vector<std::vector<Vector2>> paths;
        Triangulation result;
    };

    size_t capacity_;
    std::vector<Entry> entries_;
    size_t oldest_ = 0;
    Triangulation uncached_;
    Tessellator tessellator_;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace platform
