#pragma once
// Hands out its items in turn, wrapping to the first after the last. The index wraps by the
// count at the time of each call, so an item added meanwhile joins the round.
#include <functional>
#include <vector>

#include "platform/core/Log.h"

template <class T>
class RingBuffer {
  public:
    RingBuffer() = default;
    // Works on the given list itself, not a copy.
    explicit RingBuffer(std::vector<T>* items) : _items(items != nullptr ? items : &_ownItems) {}
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    int Count() const { return static_cast<int>(_items->size()); }
    std::vector<T>& Items() { return *_items; }
    void AddItem(T item) { _items->push_back(std::move(item)); }

    // The item at the current index, then the index moves on. An empty buffer has none: a
    // warning and the absent value, the index left alone.
    T GetItem() {
        if (_items->empty()) {
            platform::Log::Warning("[RingBuffer.GetItem] the buffer is empty");
            return T{};
        }
        if (_currentIndex >= Count()) {
            _currentIndex %= Count();
        }
        T item = (*_items)[static_cast<std::size_t>(_currentIndex)];
        _currentIndex = (_currentIndex + 1) % Count();
        return item;
    }
    T GetItemIterate() { return GetItem(); }

    // action(item) or action(item, index), in order.
    template <class Action>
    void Batch(Action action) const {
        for (std::size_t i = 0; i < _items->size(); ++i) {
            if constexpr (std::is_invocable_v<Action&, const T&, int>) {
                action((*_items)[i], static_cast<int>(i));
            } else {
                action((*_items)[i]);
            }
        }
    }

  private:
    std::vector<T> _ownItems;
    std::vector<T>* _items = &_ownItems;
    int _currentIndex = 0;
};
