#include "game/flow/LevelList.h"

#include "platform/assets/Fields.h"

void LevelList::Describe(platform::Fields<LevelList>& f) {
    f.Field("Levels", &LevelList::Levels);
}
