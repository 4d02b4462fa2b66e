#pragma once
#include <vector>

#include "platform/assets/AssetDatabase.h"

// The levels in play order. Only each entry's name is used: the level built is the template
// at "Levels/" + that name.
struct LevelList {
    std::vector<platform::TemplateRef> Levels;

    static void Describe(platform::Fields<LevelList>& f) { f.Field("Levels", &LevelList::Levels); }
};
