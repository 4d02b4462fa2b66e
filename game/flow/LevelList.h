#pragma once
#include <string>
#include <vector>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"

// The levels in play order. Only each entry's name is used: the level built is the template
// at "Levels/" + that name.
struct LevelList {
    std::vector<platform::TemplateRef> Levels;

    // The level's name: the entry itself, or what follows "Levels/". Empty for an entry that
    // names anything else (other folders, "..", dots, separators), which is refused.
    static std::string LevelName(const platform::TemplateRef& entry);

    static void Describe(platform::Fields<LevelList>& f);
};
