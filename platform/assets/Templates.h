#pragma once
// Object trees from JSON templates. A node has a name, tag, layer, active flag, position,
// rotation (Euler degrees), scale, components (type plus fields) and children; a node with
// "template" instances another template and then applies its own fields on top; "overrides"
// maps a path inside the instance to fields applied there. Building creates every object, sets
// fields, resolves references, then runs Awake and OnEnable in creation order. A build is bounded
// by AssetLimits (nesting depth, objects), and a template that includes itself is left out at
// the first repeat; each with one line.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Scene.h"

namespace platform {

struct BuildReport {
    int errors = 0;
    // Assets the data names that are missing or broken, each path once.
    std::vector<std::string> missingAssets;
    // Set by a caller that cannot go on without every asset (a level): a build that misses one
    // logs nothing of it, leaves nothing behind (the partial tree goes before any Awake) and
    // returns null with the first miss as the error, for the caller's one line.
    bool failOnMissingAsset = false;
};

class Templates {
  public:
    // The template at an asset path, as a child of parent with its own local placement.
    // Returns null, with the error, when the file cannot be read or is not a template; errors
    // inside a readable template are logged and the rest still builds.
    static GameObject* Instantiate(Scene& scene, std::string_view path, Transform* parent,
                                   std::string* error = nullptr, BuildReport* report = nullptr);
    static GameObject* Build(Scene& scene, const nlohmann::json& node, const std::string& file,
                             Transform* parent, std::string* error = nullptr,
                             BuildReport* report = nullptr);
    // A scene file: {"objects": [node, ...]}; reference paths start at a root object's name.
    static bool LoadScene(Scene& scene, std::string_view path, std::string* error = nullptr,
                          BuildReport* report = nullptr);

    // A copy of an object tree through the registered fields. References inside the tree point
    // into the copy, references outside it stay. The copy takes the original's world placement;
    // with a parent it keeps it (worldPositionStays) or the original's local one.
    static GameObject* Clone(const GameObject& original, Transform* parent = nullptr,
                             bool worldPositionStays = true);
    static nlohmann::json Serialize(const GameObject& root, struct WriteContext& context);
};

}  // namespace platform
