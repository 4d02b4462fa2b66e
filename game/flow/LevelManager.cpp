/*
 * Owns the level index and the one level instance built from it. LoadLevel clears the old level,
 * brings the index into range, checks the list entry and instantiates its template under the root.
 * NextLevel only moves the index, so a LoadLevel call must follow before the new level exists.
 */
#include "game/flow/LevelManager.h"

#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using platform::Format;
using platform::Log;

void LevelManager::Describe(platform::Fields<LevelManager>& f) {
    f.Field("_levelRoot", &LevelManager::_levelRoot).Field("_levelList", &LevelManager::_levelList);
}

int LevelManager::LevelCount() const {
    return _levelList ? static_cast<int>(_levelList->Levels.size()) : 0;
}

bool LevelManager::LoadLevel() {
    platform::Scene& scene = GetScene();
    // Without a level root the manager's own transform is used, and then its own children are the
    // ones destroyed below.
    platform::Transform* root = _levelRoot ? _levelRoot.Get() : &GetTransform();
    const auto children = root->Children();
    for (platform::Transform* child : children) {
        scene.DestroyImmediate(&child->GetGameObject());
    }
    // Cleared before anything can fail, so after a failed load CurrentLevel returns null rather
    // than the destroyed level.
    _currentLevel.Reset();

    const int count = LevelCount();
    if (count == 0) {
        Log::Error("[LevelManger] LoadLevel - the level list is empty; there is no level to build");
        platform::Application::Fail(2);
        return false;
    }
    if (_currentLevelIndex < 0 || _currentLevelIndex >= count) {
        // The remainder keeps the sign of the index, so count is added before the second
        // remainder. With 3 levels, -1 gives -1, then 2, then 2; 7 gives 1, then 4, then 1.
        const int wrapped = ((_currentLevelIndex % count) + count) % count;
        Log::Warning(
            Format("[LevelManger] LoadLevel - level index {0} is outside the {1} levels; "
                   "using {2}",
                   _currentLevelIndex, count, wrapped));
        _currentLevelIndex = wrapped;
    }
    Log::Info(Format("[LevelManger] LoadLevel - level index: {0}, level count: {1}",
                     _currentLevelIndex, count));

    const platform::TemplateRef& ref = _levelList->Levels[static_cast<size_t>(_currentLevelIndex)];
    const std::string entry = LevelList::LevelName(ref);
    // An empty name means the entry was refused; the log shows the raw path, as the name has
    // nothing to show.
    if (entry.empty()) {
        Log::Error(
            Format("[LevelManger] LoadLevel - level list entry {0} \"{1}\" is refused: an "
                   "entry names a level in Levels/, without other folders or dots",
                   _currentLevelIndex, ref.path));
        platform::Application::Fail(2);
        return false;
    }
    const std::string path = "Levels/" + entry;
    std::string error;
    // A level that misses an asset cannot be played: one line, and the run stops.
    platform::BuildReport report;
    report.failOnMissingAsset = true;
    platform::GameObject* instance =
        platform::Templates::Instantiate(scene, path, root, &error, &report);
    LevelBase* level = instance != nullptr ? instance->GetComponent<LevelBase>() : nullptr;
    // Two failures meet here: no instance was built, or its root object has no LevelBase. In the
    // second case the message is written here and the instance destroyed, so no unusable level
    // stays in the scene.
    if (level == nullptr) {
        if (instance != nullptr) {
            error = path + ".json has no level component on its root object";
            scene.DestroyImmediate(instance);
        }
        Log::Error(
            Format("[LevelManger] LoadLevel - cannot build level {0} \"{1}\" from \"{2}\": {3}",
                   _currentLevelIndex, entry, path, error));
        platform::Application::Fail(2);
        return false;
    }
    _currentLevel = level;
    Log::Info("[LevelManger] LoadLevel - current level obj name: " + instance->Name());
    return true;
}

void LevelManager::NextLevel() {
    const int count = LevelCount();
    if (count == 0) {
        Log::Error("[LevelManger] NextLevel - the level list is empty");
        return;
    }
    // After the last level play returns to the first: with 3 levels, index 2 becomes 0.
    _currentLevelIndex = (_currentLevelIndex + 1) % count;
    Log::Info(Format("[LevelManger] NextLevel - level index: {0}, level count: {1}",
                     _currentLevelIndex, count));
}
