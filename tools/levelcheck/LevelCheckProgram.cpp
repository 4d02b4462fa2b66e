// The level check as a program: which levels to build, where the assets are, what to print.
#include <ostream>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/flow/LevelList.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "tools/levelcheck/LevelCheck.h"

namespace levelcheck {

namespace {

// Printed to the normal output for --help and to the error output after a bad argument. The
// default folder it names is the one Run starts with.
constexpr const char* kUsage =
    "usage: sinkhole_levelcheck [--assets DIR] [Levels/Name ...]\n"
    "Builds each level as the game does and prints its blocks, the sum of their numbers, the\n"
    "hole that sum grows, the largest block against it, and the enemy against the sum.\n"
    "Without names, every entry of Settings/LevelList is checked. DIR defaults to ./assets.\n";

// Asset path without its extension; ".json" is added only for messages.
constexpr const char* kLevelList = "Settings/LevelList";

// The level paths the game would build from the list, in play order.
bool ReadLevelList(std::vector<std::string>& paths, std::vector<std::string>& errors) {
    std::string error;
    const auto json = platform::AssetDatabase::LoadJson(kLevelList, &error);
    if (!json) {
        errors.push_back(error);
        return false;
    }
    LevelList list;
    platform::ReadContext context;
    context.file = std::string(kLevelList) + ".json";
    // Field errors go straight into the caller's list, so the failure return after ReadFields adds
    // no message of its own.
    context.collectErrors = &errors;
    if (!json->is_object()) {
        errors.push_back(context.file + ": expected an object with a \"Levels\" list");
        return false;
    }
    if (!platform::ReadFields(platform::FieldsOf<LevelList>(), &list, *json, context) ||
        context.errors > 0) {
        return false;
    }
    if (list.Levels.empty()) {
        errors.push_back(context.file + ": Levels: the list is empty");
        return false;
    }
    bool ok = true;
    for (const platform::TemplateRef& entry : list.Levels) {
        // The level manager builds "Levels/" + the entry's level name and refuses the rest.
        const std::string name = LevelList::LevelName(entry);
        // A refused entry does not end the loop, so one run names each bad entry. The good ones
        // are still added to paths, but the result is false and Run then builds none of them.
        if (name.empty()) {
            errors.push_back(context.file + ": Levels: entry \"" + entry.path +
                             "\" is refused: an entry names a level in Levels/");
            ok = false;
            continue;
        }
        paths.push_back("Levels/" + name);
    }
    return ok;
}

// Lets a level be given by its file name: "Levels/A.json" becomes "Levels/A". A bare ".json" is
// kept, since cutting it would leave an empty path.
std::string AssetPath(std::string name) {
    const std::string json = ".json";
    if (name.size() > json.size() && name.ends_with(json)) {
        name.resize(name.size() - json.size());
    }
    return name;
}

}  // namespace

// Call once per scene, before the first MeasureLevel.
bool PrepareScene(platform::Scene& scene, std::string& error) {
    // The player's score plate lives in the main scene's UI, outside the level.
    platform::GameObject* ui =
        platform::Templates::Instantiate(scene, "Prefabs/UI", nullptr, &error);
    if (ui == nullptr) {
        return false;
    }
    // The HUD check finds the UI by this name.
    ui->SetName("UI");
    return true;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string assets = "assets";
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        // Arguments are handled in order, so help wins only over what follows it; an unknown
        // option before it has already returned 2.
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return 0;
        }
        if (args[i] == "--assets") {
            if (i + 1 >= args.size()) {
                err << "sinkhole_levelcheck: --assets needs a directory\n" << kUsage;
                return 2;
            }
            // Steps over the value so that it is not read as a level name. The value is taken as
            // it is, even with a leading dash, and a repeated option replaces the earlier folder.
            assets = args[++i];
        } else if (args[i].starts_with("-")) {
            err << "sinkhole_levelcheck: unknown option " << args[i] << "\n" << kUsage;
            return 2;
        } else {
            paths.push_back(AssetPath(args[i]));
        }
    }

    // Component types are registered and the asset root set before anything is loaded, as both the
    // level list and the templates come from there. The cache is emptied first so that assets from
    // an earlier root are not reused.
    RegisterAllComponents();
    platform::Application::Reset();
    platform::AssetDatabase::ClearCache();
    platform::AssetDatabase::SetRoot(assets);

    std::vector<std::string> errors;
    // The list is read only when no level was named, so a broken list does not stop a check of
    // named levels.
    if (paths.empty() && !ReadLevelList(paths, errors)) {
        for (const std::string& e : errors) {
            err << e << "\n";
        }
        return 1;
    }

    // One scene with one UI serves all the levels, which MeasureLevel builds and destroys in turn.
    platform::Scene scene;
    std::string error;
    if (!PrepareScene(scene, error)) {
        err << error << "\n";
        return 1;
    }

    std::vector<LevelFigures> measured;
    bool ok = true;
    for (const std::string& path : paths) {
        LevelFigures figures;
        std::vector<std::string> levelErrors;
        // A failed level prints its messages instead of figures and stays out of the table. The
        // loop goes on, and the exit code is 1 in the end.
        if (MeasureLevel(scene, path, figures, levelErrors)) {
            out << FormatFigures(figures) << "\n";
            measured.push_back(figures);
            continue;
        }
        ok = false;
        for (const std::string& e : levelErrors) {
            err << e << "\n";
        }
    }
    // For a single level the table would only repeat the block above it.
    if (measured.size() > 1) {
        out << FormatTable(measured);
    }
    platform::AssetDatabase::ClearCache();
    return ok ? 0 : 1;
}

}  // namespace levelcheck
