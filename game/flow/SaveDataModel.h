#pragma once
#include "platform/assets/FieldsFwd.h"

// The persisted record: the level to start with.
class SaveDataModelBase {
  public:
    virtual ~SaveDataModelBase() = default;
    virtual void Log() {}

    int LevelIndex = 0;

    static void Describe(platform::Fields<SaveDataModelBase>& f);
};

class SaveDataModel : public SaveDataModelBase {
  public:
    static void Describe(platform::Fields<SaveDataModel>& f);
};
