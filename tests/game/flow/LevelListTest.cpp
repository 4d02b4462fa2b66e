#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/LevelList.h"

namespace {

// An entry names a level in Levels/; anything that could reach another file is refused.
TEST(LevelList, AnEntryIsALevelNameOrNothing) {
    struct Case {
        std::string entry;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"Levels/Level02", "Level02"},
        {"Level02", "Level02"},
        {"../Levels/Level02", ""},
        {"Levels/../Level02", ""},
        {"/etc/passwd", ""},
        {"Prefabs/Player", ""},
        {"Levels/Sub/Level02", ""},
        {"Levels\\Level02", ""},
        {"Level.02", ""},
        {"Levels/", ""},
        {"C:Level02", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelList::LevelName(platform::TemplateRef{c.entry}), c.name) << c.entry;
    }
}

}  // namespace
