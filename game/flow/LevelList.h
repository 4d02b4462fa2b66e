#pragma once
#include <vector>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"

// The levels in play order. Only each entry's name is used: the level built is the template
// at "Levels/" + that name.
struct LevelList {
    std::vector<platform::TemplateRef> Levels;

    static void Describe(platform::Fields<LevelList>& f);
};
