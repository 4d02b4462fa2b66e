#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

// Components in the order they were added, each holding its own place in the list (the member
// named at construction), so removal is constant time. A removal leaves a hole: a pass that walks
// the list by index is not disturbed by what its hooks add or destroy. Compact closes the holes
// once they are a quarter of the list, which keeps removals and compactions linear overall.
class ComponentList {
  public:
    explicit ComponentList(int Component::*place) : place_(place) {}

    void Add(Component& c) {
        c.*place_ = static_cast<int>(items_.size());
        items_.push_back(&c);
    }
    void Remove(Component& c) {
        const int place = c.*place_;
        if (place < 0) {
            return;
        }
        items_[static_cast<size_t>(place)] = nullptr;
        c.*place_ = -1;
        ++holes_;
    }
    void Compact() {
        if (holes_ == 0 || holes_ * 4 < items_.size()) {
            return;
        }
        size_t kept = 0;
        for (Component* c : items_) {
            if (c != nullptr) {
                c->*place_ = static_cast<int>(kept);
                items_[kept++] = c;
            }
        }
        items_.resize(kept);
        holes_ = 0;
    }

    // Slots, holes (null) included.
    size_t Size() const { return items_.size(); }
    Component* At(size_t index) const { return items_[index]; }
    size_t LiveCount() const { return items_.size() - holes_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    int Component::*place_;
    std::vector<Component*> items_;
    size_t holes_ = 0;
};

}  // namespace platform
