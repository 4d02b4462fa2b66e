#pragma once
#include <cstddef>
#include <vector>

namespace platform {

// Items in the order they were added, each holding its own place in the list (the member named
// at construction, -1 while out of it), so adding, finding and removing are constant time. A
// removal leaves a hole (null): a walk by index is not disturbed by what it adds or removes
// meanwhile. Compact closes the holes once they are a quarter of the list, which keeps removals
// and compactions linear overall.
template <class T>
class PlacedList {
  public:
    explicit PlacedList(int T::*place) : place_(place) {}

    bool Contains(const T& item) const { return item.*place_ >= 0; }
    // Once: an item already in the list keeps its place.
    void Add(T& item) {
        if (Contains(item)) {
            return;
        }
        item.*place_ = static_cast<int>(items_.size());
        items_.push_back(&item);
    }
    void Remove(T& item) {
        if (!Contains(item)) {
            return;
        }
        items_[static_cast<size_t>(item.*place_)] = nullptr;
        item.*place_ = -1;
        ++holes_;
    }
    void Compact() {
        if (holes_ == 0 || holes_ * 4 < items_.size()) {
            return;
        }
        size_t kept = 0;
        for (T* item : items_) {
            if (item != nullptr) {
                item->*place_ = static_cast<int>(kept);
                items_[kept++] = item;
            }
        }
        items_.resize(kept);
        holes_ = 0;
    }

    // Slots, holes (null) included.
    size_t Size() const { return items_.size(); }
    T* At(size_t index) const { return items_[index]; }
    size_t LiveCount() const { return items_.size() - holes_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    int T::*place_;
    std::vector<T*> items_;
    size_t holes_ = 0;
};

}  // namespace platform
