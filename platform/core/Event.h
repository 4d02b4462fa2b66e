#pragma once
// Ordered multicast events. Handlers run in the order they were added; a raise runs the
// handlers that were subscribed when it began (handlers added during a raise wait for the next
// one, handlers removed during a raise are skipped). Removing an absent handler does nothing.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

using HandlerId = std::uint64_t;

template <class... Args>
class Event {
  public:
    using Function = std::function<void(Args...)>;

    HandlerId Add(Function fn, const void* owner = nullptr) {
        return Insert(std::move(fn), owner, nullptr);
    }

    // A member function handler, removable later by the same owner and method.
    template <class C>
    HandlerId Add(C* owner, void (C::*method)(Args...)) {
        const Key key = KeyOf(method);
        return Insert([owner, method](Args... args) { (owner->*method)(args...); }, owner, &key);
    }

    void Remove(HandlerId id) {
        for (Handler& h : handlers_) {
            if (h.id == id) {
                Drop(h);
            }
        }
        Compact();
    }

    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        const Key key = KeyOf(method);
        for (Handler& h : handlers_) {
            if (h.owner == owner && h.hasKey && h.key == key) {
                Drop(h);
                break;
            }
        }
        Compact();
    }

    // Every handler an owner added, whatever its function.
    void RemoveOwner(const void* owner) {
        for (Handler& h : handlers_) {
            if (owner != nullptr && h.owner == owner) {
                Drop(h);
            }
        }
        Compact();
    }

    void Clear() {
        for (Handler& h : handlers_) {
            Drop(h);
        }
        Compact();
    }

    void Raise(Args... args) {
        const size_t count = handlers_.size();
        ++raising_;
        for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
            if (handlers_[i].fn) {
                // Copy so that a handler that removes itself does not destroy the running one.
                Function fn = handlers_[i].fn;
                fn(args...);
            }
        }
        --raising_;
        Compact();
    }

    void operator()(Args... args) { Raise(args...); }

    size_t Count() const {
        size_t n = 0;
        for (const Handler& h : handlers_) {
            n += h.fn ? 1 : 0;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }

  private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Handler {
        HandlerId id;
        const void* owner;
        bool hasKey;
        Key key;
        Function fn;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    HandlerId Insert(Function fn, const void* owner, const Key* key) {
        Handler h{nextId_++, owner, key != nullptr, key ? *key : Key{}, std::move(fn)};
        handlers_.push_back(std::move(h));
        return handlers_.back().id;
    }
    void Drop(Handler& h) {
        h.fn = nullptr;
        h.owner = nullptr;
        h.hasKey = false;
    }

    void Compact() {
        if (raising_ == 0) {
            std::erase_if(handlers_, [](const Handler& h) { return !h.fn; });
        }
    }

    std::vector<Handler> handlers_;
    HandlerId nextId_ = 1;
    int raising_ = 0;
};

using Action = Event<>;

}  // namespace platform
