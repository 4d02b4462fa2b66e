#pragma once
#include "platform/assets/Fields.h"

// The persisted record: the level to start with.
class SaveDataModelBase {
  public:
    virtual ~SaveDataModelBase() = default;
    virtual void Log() {}

    int LevelIndex = 0;

    static void Describe(platform::Fields<SaveDataModelBase>& f) {
        f.Field("LevelIndex", &SaveDataModelBase::LevelIndex);
    }
};

class SaveDataModel : public SaveDataModelBase {
  public:
    static void Describe(platform::Fields<SaveDataModel>& f) { f.Inherit<SaveDataModelBase>(); }
};
