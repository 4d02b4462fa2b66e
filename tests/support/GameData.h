#pragma once
// The game's data as tests use it: a writable copy of the shipped assets, so a test can add its
// own fixtures beside them, and a saved-record store of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace testsupport {

inline void CopyShippedAssets(const TempDir& into) {
    std::filesystem::copy(std::string(SINKHOLE_SOURCE_DIR) + "/assets", into.Path(),
                          std::filesystem::copy_options::recursive);
}

// Opens the saved-record store kept under `dir` (empty on first use) and makes it current.
inline void OpenStoreIn(const TempDir& dir) {
    // One store owns a directory at a time: a store still open there is closed first.
    platform::KeyValueStore::SetCurrent(nullptr);
    std::string error;
    auto store = platform::KeyValueStore::Open((dir.Path() / "data").string(), &error);
    ASSERT_TRUE(store) << error;
    platform::KeyValueStore::SetCurrent(std::move(store));
}

// The shipped game over a copy of its assets, as the asset root, with a store of its own.
inline void UseShippedAssets(const TempDir& assets, const TempDir& data) {
    CopyShippedAssets(assets);
    platform::AssetDatabase::SetRoot(assets.Path());
    OpenStoreIn(data);
}

// The level list cut to the one level most scene tests play.
inline void PlayLevel01Only(const TempDir& assets) {
    assets.Write("Settings/LevelList.json", R"({"Levels": ["Levels/Level01"]})");
}

}  // namespace testsupport
