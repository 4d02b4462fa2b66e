#pragma once
// Last in, first out.
#include <vector>

#include "platform/core/Log.h"

template <class T>
class StackBuffer {
  public:
    int Count() const { return static_cast<int>(_items.size()); }
    void Push(T item) { _items.push_back(std::move(item)); }
    // The last item pushed. An empty stack has none: a warning and the absent value.
    T Pop() {
        if (_items.empty()) {
            platform::Log::Warning("[StackBuffer.Pop] the stack is empty");
            return T{};
        }
        T item = std::move(_items.back());
        _items.pop_back();
        return item;
    }

  private:
    std::vector<T> _items;
};
