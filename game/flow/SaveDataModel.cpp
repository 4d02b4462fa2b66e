/*
 * Describes the save record's fields; the derived record inherits them and adds none.
 */
#include "game/flow/SaveDataModel.h"

#include "platform/assets/Fields.h"

void SaveDataModelBase::Describe(platform::Fields<SaveDataModelBase>& f) {
    f.Field("LevelIndex", &SaveDataModelBase::LevelIndex);
}

void SaveDataModel::Describe(platform::Fields<SaveDataModel>& f) {
    f.Inherit<SaveDataModelBase>();
}
