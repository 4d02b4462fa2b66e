#pragma once
// Records in slots with generations. A handle names one occupant of a slot: once that occupant
// is erased the handle reads as absent, even after the slot holds another, so a handle kept
// anywhere can never reach the wrong record. Records never move while they live.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

template <class T>
struct SlotHandle {
    std::uint32_t index = 0;
    // Zero only in a handle that names nothing.
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

template <class T>
class SlotMap {
  public:
    using Handle = SlotHandle<T>;

    template <class... Args>
    Handle Emplace(Args&&... args) {
        std::uint32_t index = 0;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = count_++;
            if ((index >> kChunkBits) == chunks_.size()) {
                chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
            }
        }
        Slot& slot = At(index);
        slot.value.emplace(std::forward<Args>(args)...);
        ++size_;
        return Handle{index, slot.generation};
    }

    // Room for at least `count` records made ahead, so that the first ones placed later do not
    // pay for fresh memory.
    void Reserve(size_t count) {
        while (chunks_.size() * kChunkSize < count) {
            chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
        }
    }

    // False when the handle was already stale.
    bool Erase(Handle handle) {
        if (Get(handle) == nullptr) {
            return false;
        }
        Slot& slot = At(handle.index);
        slot.value.reset();
        // Zero is never a live generation.
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        free_.push_back(handle.index);
        --size_;
        return true;
    }

    T* Get(Handle handle) {
        if (handle.index >= count_) {
            return nullptr;
        }
        Slot& slot = At(handle.index);
        return slot.generation == handle.generation && slot.value ? &*slot.value : nullptr;
    }
    const T* Get(Handle handle) const { return const_cast<SlotMap*>(this)->Get(handle); }
    bool Contains(Handle handle) const { return Get(handle) != nullptr; }
    size_t Size() const { return size_; }

    // Every live record, in slot order (not the order of insertion).
    template <class F>
    void ForEach(F&& f) {
        for (std::uint32_t i = 0; i < count_; ++i) {
            if (Slot& slot = At(i); slot.value) {
                f(*slot.value);
            }
        }
    }

  private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 1;
    };
    // Fixed chunks keep records in place as the map grows.
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;
    Slot& At(std::uint32_t index) { return chunks_[index >> kChunkBits][index & kChunkMask]; }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t count_ = 0;
    std::vector<std::uint32_t> free_;
    size_t size_ = 0;
};

// Puts a record on a world's list of records to build again, once until the list is taken. The
// record keeps its own handle (`self`) and the flag that it is listed (`dirty`).
template <class T>
void QueueOnce(T& record, std::vector<SlotHandle<T>>& queue) {
    if (!record.dirty) {
        record.dirty = true;
        queue.push_back(record.self);
    }
}

}  // namespace platform
