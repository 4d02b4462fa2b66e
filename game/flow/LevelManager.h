#pragma once
#include "game/flow/LevelBase.h"
#include "game/flow/LevelList.h"
#include "platform/assets/AssetRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

// Builds the level at the current index from the level list and advances the index.
class LevelManager : public platform::Component {
  public:
    LevelBase* CurrentLevel() const { return _currentLevel.Get(); }
    int CurrentLevelIndex() const { return _currentLevelIndex; }
    int LevelCount() const;

    void SetLevelIndex(int levelIndex) { _currentLevelIndex = levelIndex; }
    // Replaces whatever level exists with a fresh instance. Returns false, after one error line
    // naming the list entry and the path, when no level could be built.
    bool LoadLevel();
    void NextLevel();

    static void Describe(platform::Fields<LevelManager>& f);

  private:
    platform::Ref<platform::Transform> _levelRoot;
    platform::SettingsRef<LevelList> _levelList;
    platform::Ref<LevelBase> _currentLevel;
    int _currentLevelIndex = 0;
};
