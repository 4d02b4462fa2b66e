// The saved record over a real store. Text is stored under the record's key and loaded as the
// game starts, then saved and loaded again; bytes that start like a database file become the
// store's file before it is opened. Nothing stored is ever lost: a record that cannot be read is
// kept under a backup key as it was, and one that loads saves and loads again the same.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataModel.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

using fuzzsupport::Check;
using platform::KeyValueStore;

namespace {

constexpr std::string_view kDatabaseStart("SQLite format 3\0", 16);

std::string DataDir() {
    return (fuzzsupport::Scratch() / "data").string();
}

void OpenStore() {
    KeyValueStore::SetCurrent(nullptr);
    std::string error;
    auto store = KeyValueStore::Open(DataDir(), &error);
    Check(store != nullptr, "a store opens over any file, moving a bad one aside");
    KeyValueStore::SetCurrent(std::move(store));
}

void StoreFileFrom(std::string_view bytes) {
    KeyValueStore::SetCurrent(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(DataDir(), ec);
    std::filesystem::create_directories(DataDir(), ec);
    fuzzsupport::WriteFile(std::filesystem::path(DataDir()) / KeyValueStore::kFileName, bytes);
    OpenStore();
    KeyValueStore& store = *KeyValueStore::Current();
    store.SetString("probe", "written");
    Check(store.GetString("probe") == "written", "the opened store reads what it wrote");
    auto record = SaveData<SaveDataModel>::Load();
    Check(record != nullptr, "a record always loads");
}

void RecordFrom(std::string_view text) {
    if (KeyValueStore::Current() == nullptr) {
        OpenStore();
    }
    KeyValueStore& store = *KeyValueStore::Current();
    store.DeleteAll();
    const std::string stored(text);
    store.SetString(SaveData<SaveDataModel>::SAVE_DATA_KEY, stored);
    auto record = SaveData<SaveDataModel>::Load();
    Check(record != nullptr, "a record always loads");
    if (stored.empty() || store.GetString(SaveData<SaveDataModel>::SAVE_DATA_KEY) != stored) {
        // Unreadable (or nothing): the text is kept under the first backup key.
        Check(
            stored.empty() || store.GetString(std::string(SaveData<SaveDataModel>::SAVE_DATA_KEY) +
                                              ".unreadable-1") == stored,
            "an unreadable record is kept as it was");
    }
    const int level = record->SaveDataModel().LevelIndex;
    Check(record->Save(), "a loaded record saves");
    auto again = SaveData<SaveDataModel>::Load();
    Check(again->SaveDataModel().LevelIndex == level, "a saved record loads the same");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    platform::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, kDatabaseStart.size()) == kDatabaseStart) {
        StoreFileFrom(bytes);
    } else {
        RecordFrom(bytes);
    }
    return 0;
}
