#pragma once
// Records of a SlotMap in the order they were added, for passes whose order is part of the
// result. A record is in the list while its mark (a member of the record) equals the one it was
// added with: leaving costs nothing but clearing the mark (do it before erasing the record), and
// the gaps are closed, order kept, once they outnumber the members.
#include <cstdint>
#include <vector>

#include "platform/core/SlotMap.h"

namespace platform {

template <class T, std::uint64_t T::*Mark>
class SlotOrder {
  public:
    using Handle = SlotHandle<T>;

    // Adds the record at the end (again at the end when it was already in).
    void Add(Handle handle, T& record) {
        if (record.*Mark != 0) {
            ++gaps_;
        }
        record.*Mark = ++marks_;
        entries_.push_back(Entry{handle, record.*Mark});
    }
    void Remove(T& record) {
        if (record.*Mark != 0) {
            record.*Mark = 0;
            ++gaps_;
        }
    }

    // Calls f for every member in order; members added meanwhile are visited too.
    template <class F>
    void ForEach(SlotMap<T>& slots, F&& f) {
        if (gaps_ * 2 > entries_.size()) {
            std::erase_if(entries_, [&slots](const Entry& e) { return !Live(slots, e); });
            gaps_ = 0;
        }
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry e = entries_[i];
            if (T* record = slots.Get(e.handle); record != nullptr && record->*Mark == e.mark) {
                f(*record);
            }
        }
    }

  private:
    struct Entry {
        Handle handle;
        std::uint64_t mark;
    };
    static bool Live(SlotMap<T>& slots, const Entry& e) {
        const T* record = slots.Get(e.handle);
        return record != nullptr && record->*Mark == e.mark;
    }
    std::vector<Entry> entries_;
    std::uint64_t marks_ = 0;
    size_t gaps_ = 0;
};

}  // namespace platform
