#pragma once
#include <memory>
#include <string>

#include "game/flow/SaveDataUtilities.h"

// The game's saved record under one storage key.
template <class T>
class SaveData {
  public:
    static constexpr const char* SAVE_DATA_KEY = "SAVE_DATA_KEY";

    explicit SaveData(std::shared_ptr<T> saveDataModel)
        : _saveDataModel(std::move(saveDataModel)) {}

    // Never returns null: a missing or unreadable record gives a fresh one, stored at once.
    static std::unique_ptr<SaveData> Load() {
        std::shared_ptr<T> data;
        if (SaveDataUtilities<T>::TryLoad(SAVE_DATA_KEY, data)) {
            return std::make_unique<SaveData>(std::move(data));
        }
        auto fresh = std::make_unique<SaveData>(std::make_shared<T>());
        fresh->Save();
        return fresh;
    }

    static void Delete() { SaveDataUtilities<T>::Delete(SAVE_DATA_KEY); }

    bool Save() { return SaveDataUtilities<T>::Save(SAVE_DATA_KEY, *_saveDataModel); }

    T& SaveDataModel() const { return *_saveDataModel; }

  private:
    std::shared_ptr<T> _saveDataModel;
};
