/*
 * Answers repeated triangulation requests from a small store that is searched from front to back.
 * A 64-bit key weeds out entries quickly and a full comparison of the paths settles the match, so
 * a key collision costs time but never gives a wrong result. Entries are replaced in the order
 * they were stored; a hit doesn't make an entry younger.
 */
#include "platform/physics2d/TriangulationCache.h"

#include <cstring>

namespace platform {
namespace {

// FNV-1a over the shape of the input and the bits of every coordinate.
std::uint64_t KeyOf(const std::vector<std::vector<Vector2>>& paths) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t word) {
        h ^= word;
        h *= 1099511628211ull;
    };
    // Mixing in the counts lets the same points split differently, such as 3 + 4 and 4 + 3, give
    // different input to the hash.
    mix(paths.size());
    for (const auto& path : paths) {
        mix(path.size());
        for (const Vector2& p : path) {
            std::uint32_t x = 0;
            std::uint32_t y = 0;
            std::memcpy(&x, &p.x, sizeof x);
            std::memcpy(&y, &p.y, sizeof y);
            mix((static_cast<std::uint64_t>(x) << 32) | y);
        }
    }
    return h;
}

// Bit for bit: 0 and -0 differ, and a NaN equals the same NaN.
bool SamePaths(const std::vector<std::vector<Vector2>>& a,
               const std::vector<std::vector<Vector2>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Sizes are compared first so memcmp stays within both arrays, and empty paths skip it
        // because their data() may be null.
        if (a[i].size() != b[i].size() ||
            (!a[i].empty() &&
             std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(Vector2)) != 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

TriangulationCache::TriangulationCache(size_t capacity) : capacity_(capacity) {}

// oldest_ goes back to 0 with the entries, as it must index a filled slot once the store is full.
// The hit and miss counts carry on.
void TriangulationCache::SetCapacity(size_t capacity) {
    entries_.clear();
    oldest_ = 0;
    capacity_ = capacity;
}

const Triangulation& TriangulationCache::Triangulate(
    const std::vector<std::vector<Vector2>>& paths) {
    const std::uint64_t key = KeyOf(paths);
    for (const Entry& entry : entries_) {
        if (entry.key == key && SamePaths(entry.paths, paths)) {
            ++hits_;
            return entry.result;
        }
    }
    ++misses_;
    // Returning here also keeps the modulo below from dividing by zero.
    if (capacity_ == 0) {
        uncached_ = TriangulatePaths(paths, tessellator_);
        return uncached_;
    }
    // With a capacity of 3 the first results fill slots 0, 1 and 2; the fourth overwrites slot 0
    // and moves oldest_ to 1.
    size_t slot = oldest_;
    if (entries_.size() < capacity_) {
        slot = entries_.size();
        entries_.emplace_back();
    } else {
        oldest_ = (oldest_ + 1) % capacity_;
    }
    Entry& entry = entries_[slot];
    entry.key = key;
    entry.paths = paths;
    entry.result = TriangulatePaths(paths, tessellator_);
    return entry.result;
}

TriangulationCache& TriangulationCache::OfThisThread() {
    thread_local TriangulationCache cache;
    return cache;
}

}  // namespace platform
