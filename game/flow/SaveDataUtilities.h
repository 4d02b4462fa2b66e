#pragma once
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/JsonUtility.h"
#include "platform/storage/KeyValueStore.h"

namespace save_data_detail {
platform::KeyValueStore* Store();
// Keeps text that could not be read under a key of its own, so nothing stored is lost.
std::string BackUpUnreadable(const std::string& key, const std::string& text);
}  // namespace save_data_detail

// The thin layer between a saved record and the key-value storage.
template <class T>
class SaveDataUtilities {
  public:
    // False when nothing is stored. Text that is not a readable record is logged, kept under a
    // backup key and reported as absent, so the caller starts from a fresh record.
    static bool TryLoad(const std::string& saveDataKey, std::shared_ptr<T>& data) {
        platform::KeyValueStore* store = save_data_detail::Store();
        const std::string text = store != nullptr ? store->GetString(saveDataKey, "") : "";
        if (text.empty()) {
            data.reset();
            return false;
        }
        auto parsed = std::make_shared<T>();
        std::string error;
        if (!platform::JsonUtility::FromJson(text, *parsed, &error)) {
            const std::string backup = save_data_detail::BackUpUnreadable(saveDataKey, text);
            platform::Log::Error("[SaveDataUtilities.TryLoad] unreadable record under key \"" +
                                 saveDataKey + "\" (" + error + "); kept it under \"" + backup +
                                 "\" and starting from a new record");
            data.reset();
            return false;
        }
        data = std::move(parsed);
        return true;
    }

    static bool Save(const std::string& saveDataKey, const T& content) {
        platform::KeyValueStore* store = save_data_detail::Store();
        if (store == nullptr) {
            platform::Log::Error("[SaveDataUtilities.Save] no storage is open; \"" + saveDataKey +
                                 "\" was not saved");
            return false;
        }
        store->SetString(saveDataKey, platform::JsonUtility::ToJson(content));
        return store->Save();
    }

    static void Delete(const std::string& saveDataKey) {
        if (platform::KeyValueStore* store = save_data_detail::Store()) {
            store->DeleteKey(saveDataKey);
        }
    }
};
