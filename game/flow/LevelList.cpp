/*
 * Turns list entries into bare level names and refuses those that could lead outside the levels
 * folder.
 */
#include "game/flow/LevelList.h"

#include "platform/assets/Fields.h"

std::string LevelList::LevelName(const platform::TemplateRef& entry) {
    std::string_view name = entry.path;
    if (name.starts_with("Levels/")) {
        name.remove_prefix(7);
    }
    // "Levels/A/B" leaves "A/B" and is refused for its slash. NUL needs its own search because the
    // character list ends at one.
    if (name.empty() || name.find_first_of("/\\.:") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return {};
    }
    return std::string(name);
}

void LevelList::Describe(platform::Fields<LevelList>& f) {
    f.Field("Levels", &LevelList::Levels);
}
