#include "game/flow/SaveDataUtilities.h"

namespace save_data_detail {

platform::KeyValueStore* Store() {
    return platform::KeyValueStore::Current();
}

std::string BackUpUnreadable(const std::string& key, const std::string& text) {
    platform::KeyValueStore* store = Store();
    // A new backup key each time, so an earlier backup is never overwritten.
    for (int n = 1;; ++n) {
        const std::string backup = key + ".unreadable-" + std::to_string(n);
        if (store == nullptr) {
            return backup;
        }
        if (!store->HasKey(backup)) {
            store->SetString(backup, text);
            store->Save();
            return backup;
        }
    }
}

}  // namespace save_data_detail
