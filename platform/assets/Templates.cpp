/*
 * Builds trees of game objects from JSON and writes live trees back to JSON for cloning. The
 * public calls set up one Build, which holds the contexts, queued reference lookups, template
 * chain and counters shared by all nested templates. BuildNode recurses through the data, creating
 * an object or expanding a template, then applying fields, components, overrides and children. The
 * work runs between BeginBatch and EndBatch, and references resolve before the batch ends. Clone
 * serialises the original and sends the result through the same builder.
 */
#include "platform/assets/Templates.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <new>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Bounds how many templates may sit inside one another, measured by the length of Build's chain;
// nesting and number of objects have their own limits in AssetLimits.
constexpr int kMaxTemplateDepth = 32;

// Member names as strings: looked up with their length known, once per object each.
constexpr std::string_view kActiveKey = "active";
constexpr std::string_view kChildrenKey = "children";
constexpr std::string_view kComponentsKey = "components";
constexpr std::string_view kLayerKey = "layer";
constexpr std::string_view kNameKey = "name";
constexpr std::string_view kOverridesKey = "overrides";
constexpr std::string_view kPositionKey = "position";
constexpr std::string_view kRotationKey = "rotation";
constexpr std::string_view kScaleKey = "scale";
constexpr std::string_view kTagKey = "tag";
constexpr std::string_view kTemplateKey = "template";

// Handed to ReadFields with a component entry, because "type" selects the component and is not one
// of its fields.
const std::vector<std::string> kComponentReserved = {"type"};

struct Build {
    explicit Build(Scene& into, const std::vector<Object*>* outside = nullptr)
        : scene(into), externals(outside) {}
    Scene& scene;
    // A deque because adding a context at the end leaves the others where they are: BuildNode
    // holds references to outer contexts while inner ones are added, and deferred lookups keep
    // pointers to them.
    std::deque<ReadContext> contexts;
    // Reference lookups waiting for the whole tree. They hold raw pointers to contexts and to
    // fields of built components, so they must run while both exist, or be dropped.
    std::vector<std::function<void()>> deferred;
    const std::vector<Object*>* externals = nullptr;
    // The templates being built, outermost first: one that is already here is a cycle.
    std::vector<std::string> chain;
    // Every context points at these two lists, so an asset missed deep inside a nested template is
    // seen by the check at the end of the build.
    std::vector<std::string> missingAssets;
    std::vector<std::string> missingMessages;
    // Copied into each context when it is made, so it has to be set before the first NewContext.
    bool quietMissingAssets = false;
    AssetLimits limits = AssetLimits::Get();
    // Counts the objects BuildNode creates itself; a template instance is counted through the
    // nodes of its own file.
    int objects = 0;
    // The root: the first object a build creates.
    GameObject* first = nullptr;
    // Each limit is reported once per build, however many objects run into it.
    bool reportedDepth = false;
    // Makes the message appear once; nodes past the limit are still left out.
    bool reportedObjects = false;
    std::vector<std::string> reportedCycles;

    // The root is usually unknown at this point. The caller fills it in once the object exists,
    // which is early enough because deferred lookups read it through the context when they run.
    ReadContext& NewContext(const std::string& file, Transform* root) {
        ReadContext& c = contexts.emplace_back();
        c.file = file;
        c.root = root;
        c.scene = &scene;
        c.deferred = &deferred;
        c.externals = externals;
        c.missingAssets = &missingAssets;
        c.missingMessages = &missingMessages;
        c.quietMissingAssets = quietMissingAssets;
        return c;
    }
    // Adds up all contexts, nested templates included. Failed reference lookups raise these counts
    // too, so the sum is complete only after the deferred work has run.
    int Errors() const {
        int n = 0;
        for (const ReadContext& c : contexts) {
            n += c.errors;
        }
        return n;
    }
};

// Values that are absent or fail to read leave the transform as it was, which lets a template
// instance override its position alone.
void ApplyTransform(const nlohmann::json& node, GameObject& object, ReadContext& c) {
    Transform& t = object.GetTransform();
    if (auto it = node.find(kPositionKey); it != node.end()) {
        Vector3 p = t.LocalPosition();
        if (FieldCodec<Vector3>::Read(*it, p, c, "position")) {
            t.SetLocalPosition(p);
        }
    }
    if (auto it = node.find(kRotationKey); it != node.end()) {
        Quaternion q = t.LocalRotation();
        if (FieldCodec<Quaternion>::Read(*it, q, c, "rotation")) {
            t.SetLocalRotation(q);
        }
    }
    if (auto it = node.find(kScaleKey); it != node.end()) {
        // A single number scales all axes: 2 becomes (2, 2, 2).
        if (it->is_number()) {
            float uniform = t.LocalScale().x;
            if (FieldCodec<float>::Read(*it, uniform, c, "scale")) {
                t.SetLocalScale(Vector3(uniform));
            }
        } else {
            Vector3 s = t.LocalScale();
            if (FieldCodec<Vector3>::Read(*it, s, c, "scale")) {
                t.SetLocalScale(s);
            }
        }
    }
}

// With merge an entry changes the component the object already has and adds one only when there is
// none; without it each valid entry adds a new component. A bad entry is reported and skipped, and
// the rest still apply.
void ApplyComponents(const nlohmann::json& list, GameObject& object, ReadContext& c, bool merge) {
    if (!list.is_array()) {
        c.Error("components", "expected a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            c.Error(where, "expected an object with a \"type\"");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (type == nullptr) {
            c.Error(where + ".type", "unknown component type '" + typeName + "'");
            continue;
        }
        Component* target = nullptr;
        if (merge) {
            // Picks the first live component of exactly this type, not of a derived one. With two
            // of the same type on the object, entries in a merge both land on the first.
            for (const auto& existing : object.Components()) {
                const Component& candidate = *existing;
                if (candidate.IsAlive() && std::type_index(typeid(candidate)) == type->type) {
                    target = existing.get();
                    break;
                }
            }
        }
        if (target == nullptr) {
            target = object.AddComponent(type->create());
        }
        // Puts the type name in front of field names in messages, so a bad "speed" on a Mover
        // reads "Mover.speed"; restored so that later messages do not inherit it.
        const std::string saved = c.fieldPrefix;
        c.fieldPrefix = typeName + ".";
        ReadFields(*type->fields, target, entry, c, kComponentReserved);
        c.fieldPrefix = saved;
    }
}

// Members that are absent change nothing, so the same function serves new objects, template
// instances and override entries.
void ApplyObjectFields(const nlohmann::json& node, GameObject& object, ReadContext& c) {
    if (auto it = node.find(kNameKey); it != node.end()) {
        if (it->is_string()) {
            object.SetName(it->get<std::string>());
        } else {
            c.Error("name", "expected a text");
        }
    }
    if (auto it = node.find(kTagKey); it != node.end()) {
        if (it->is_string()) {
            object.SetTag(it->get<std::string>());
        } else {
            c.Error("tag", "expected a text");
        }
    }
    if (auto it = node.find(kLayerKey); it != node.end()) {
        if (it->is_string()) {
            const int layer = Layers::NameToLayer(it->get<std::string>());
            // A negative result means the name is unknown; the object then keeps its current
            // layer.
            if (layer < 0) {
                c.Error("layer", "unknown layer '" + it->get<std::string>() + "'");
            } else {
                object.SetLayer(layer);
            }
        } else if (it->is_number_integer() && it->get<int>() >= 0 &&
                   it->get<int>() < Layers::Count) {
            object.SetLayer(it->get<int>());
        } else {
            c.Error("layer", "expected a layer name or a number from 0 to 31");
        }
    }
    ApplyTransform(node, object, c);
}

// Declared ahead because BuildNode and ApplyChildren call each other. The siblings and index are
// passed for children of a list, so messages can tell equal names apart.
GameObject* BuildNode(Build& build, const nlohmann::json& node, Transform* parent, ReadContext& c,
                      int depth, const SiblingNames* siblings = nullptr, size_t index = 0);

// The limits are met by damaged data only; their lines stay out of the builder's hot path.
[[gnu::cold]] void ReportDepthLimit(Build& build, ReadContext& c) {
    if (!build.reportedDepth) {
        build.reportedDepth = true;
        c.Error("children", Format("objects nest deeper than {0} levels; the deeper ones are left "
                                   "out",
                                   build.limits.maxNestingDepth));
    }
}

[[gnu::cold]] void ReportObjectLimit(Build& build, ReadContext& c) {
    if (!build.reportedObjects) {
        build.reportedObjects = true;
        c.Error("", Format("the build reaches the limit of {0} objects; the rest is left out",
                           build.limits.maxObjectsPerBuild));
    }
}

void ApplyChildren(Build& build, const nlohmann::json& node, GameObject& object, ReadContext& c,
                   int depth) {
    auto it = node.find(kChildrenKey);
    if (it == node.end()) {
        return;
    }
    if (!it->is_array()) {
        c.Error("children", "expected a list");
        return;
    }
    // Leaves before the sibling names are gathered, as there is nothing to build.
    if (it->empty()) {
        return;
    }
    // Checked before going down, so no data can run the builder out of stack.
    if (depth + 1 > build.limits.maxNestingDepth) [[unlikely]] {
        ReportDepthLimit(build, c);
        return;
    }
    // Where siblings share a name, paths in messages say which one: "Obstacles/NumberBlock[7]".
    const SiblingNames siblings(*it);
    // The siblings object must outlive this loop's calls, since the context keeps a pointer to it
    // while a child is being built. A child that cannot be built returns null and the loop goes on
    // with the next.
    for (size_t i = 0; i < it->size(); ++i) {
        BuildNode(build, (*it)[i], &object.GetTransform(), c, depth + 1, &siblings, i);
    }
}

void ApplyActive(const nlohmann::json& node, GameObject& object, ReadContext& c) {
    if (auto it = node.find(kActiveKey); it != node.end()) {
        if (it->is_boolean()) {
            object.SetActive(it->get<bool>());
        } else {
            c.Error("active", "expected true or false");
        }
    }
}

// Each key is a path below the instance's root. Entries are read with the including file's
// context, so references in them resolve from that file's root rather than the template's.
void ApplyOverrides(Build& build, const nlohmann::json& node, GameObject& instance, ReadContext& c,
                    int depth) {
    auto it = node.find(kOverridesKey);
    if (it == node.end()) {
        return;
    }
    if (!it->is_object()) {
        c.Error("overrides", "expected an object of paths");
        return;
    }
    // JSON objects iterate in key order, so "Arm" is applied before "Arm/Hand", which can
    // therefore reach a Hand that the first entry added.
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        Transform* target = instance.GetTransform().Find(entry.key());
        if (target == nullptr) {
            c.Error("overrides", "no object at '" + entry.key() + "' in the instance");
            continue;
        }
        if (!entry->is_object()) {
            c.Error("overrides." + entry.key(), "expected an object");
            continue;
        }
        GameObject& object = target->GetGameObject();
        const std::string savedPath = c.objectPath;
        c.objectPath = savedPath + "/" + entry.key();
        ApplyObjectFields(*entry, object, c);
        if (auto comps = entry->find(kComponentsKey); comps != entry->end()) {
            ApplyComponents(*comps, object, c, true);
        }
        // Gives the target's real depth, so children added through overrides obey the nesting
        // limit: "Arm/Hand" has one slash and lies two levels below the instance, and its new
        // children are built at depth + 3.
        const auto steps = std::count(entry.key().begin(), entry.key().end(), '/') + 1;
        ApplyChildren(build, *entry, object, c, depth + static_cast<int>(steps));
        ApplyActive(*entry, object, c);
        c.objectPath = savedPath;
    }
}

// A template that includes itself, directly or through others, is left out at the first repeat
// (A -> B -> A), so two templates that include each other twice cannot double the build at
// every level.
[[gnu::noinline]] bool ReportsCycle(Build& build, const std::string& path, ReadContext& c) {
    // The cycle text starts at the first occurrence, not at the outermost template: with Level, A,
    // B in the chain, meeting A again gives "A -> B -> A".
    auto first = std::find(build.chain.begin(), build.chain.end(), path);
    if (first == build.chain.end()) {
        return false;
    }
    std::string cycle;
    for (auto it = first; it != build.chain.end(); ++it) {
        cycle += *it + " -> ";
    }
    cycle += path;
    if (std::find(build.reportedCycles.begin(), build.reportedCycles.end(), cycle) ==
        build.reportedCycles.end()) {
        build.reportedCycles.push_back(cycle);
        c.Error("template", "templates include each other (" + cycle + "); left out");
    } else {
        // A cycle already described is still counted as an error, without logging it again.
        ++c.errors;
    }
    return true;
}

// A node is either a plain object or an instance of a template with changes on top. Null means the
// node and all it contains are left out, with the reason passed to the context. The early returns
// come before the context's path is changed, so they have nothing to restore.
GameObject* BuildNode(Build& build, const nlohmann::json& node, Transform* parent, ReadContext& c,
                      int depth, const SiblingNames* siblings, size_t index) {
    if (!node.is_object()) {
        c.Error("", "an object node must be a JSON object");
        return nullptr;
    }
    GameObject* object = nullptr;
    const std::string savedPath = c.objectPath;
    if (auto tmpl = node.find(kTemplateKey); tmpl != node.end()) {
        if (!tmpl->is_string()) {
            c.Error("template", "expected a template path");
            return nullptr;
        }
        const std::string path = tmpl->get<std::string>();
        // Tested before loading, so a repeated template is neither read nor expanded.
        if (ReportsCycle(build, path, c)) {
            return nullptr;
        }
        if (static_cast<int>(build.chain.size()) >= kMaxTemplateDepth) {
            c.Error("template", "templates nest too deep");
            return nullptr;
        }
        std::string error;
        auto json = AssetDatabase::LoadJson(path, &error);
        if (!json) {
            // Goes to the lists shared by the whole build, where Finish looks for missing assets.
            c.MissingAsset("template", path, error);
            return nullptr;
        }
        // The inner template resolves its own references from its own root.
        ReadContext& inner = build.NewContext(path + ".json", nullptr);
        // The path stays on the chain only while its content is being built. Two instances of one
        // template side by side are therefore fine; only a template inside itself counts as a
        // cycle.
        build.chain.push_back(path);
        // The depth is not raised, because the template's root takes the place of this node.
        // Sibling names are not passed on, as the inner context starts a path of its own.
        object = BuildNode(build, *json, parent, inner, depth);
        build.chain.pop_back();
        if (object == nullptr) {
            return nullptr;
        }
        // Set before any deferred lookup runs; the inner template's references would otherwise be
        // searched among the scene's roots.
        inner.root = &object->GetTransform();
        // Uses the name from the template, since a "name" in this node is applied only further
        // down.
        c.objectPath = savedPath.empty() ? object->Name() : savedPath + "/" + object->Name();
        if (siblings != nullptr) {
            // The path's length marks where this object's name ends, the place its index belongs
            // in a message. The entry is popped at the end of this function.
            c.pathIndexes.push_back({c.objectPath.size(), index, siblings});
        }
        ApplyObjectFields(node, *object, c);
        if (auto comps = node.find(kComponentsKey); comps != node.end()) {
            // Merges, so listing a type the template already has adjusts that component rather
            // than adding a second.
            ApplyComponents(*comps, *object, c, true);
        }
        ApplyOverrides(build, node, *object, c, depth);
    } else {
        if (build.objects >= build.limits.maxObjectsPerBuild) [[unlikely]] {
            ReportObjectLimit(build, c);
            return nullptr;
        }
        ++build.objects;
        // The name is needed to create the object. One that is not a text falls back to this
        // default here and is reported by ApplyObjectFields below.
        std::string name = "GameObject";
        if (auto it = node.find(kNameKey); it != node.end() && it->is_string()) {
            name = it->get<std::string>();
        }
        object = build.scene.CreateObject(name, parent);
        if (build.first == nullptr) {
            // Remembered because an exception from deeper in the recursion means the caller gets
            // no return value and has no other handle on the partial tree.
            build.first = object;
        }
        c.objectPath = savedPath.empty() ? name : savedPath + "/" + name;
        if (siblings != nullptr) {
            c.pathIndexes.push_back({c.objectPath.size(), index, siblings});
        }
        ApplyObjectFields(node, *object, c);
        if (auto comps = node.find(kComponentsKey); comps != node.end()) {
            // The object is new, so nothing is merged and a list may hold several components of
            // one type.
            ApplyComponents(*comps, *object, c, false);
        }
    }
    // Runs after the overrides, so children this node adds to an instance are not reachable by its
    // override paths. The active state comes last, once components and children are attached.
    ApplyChildren(build, node, *object, c, depth);
    ApplyActive(node, *object, c);
    if (siblings != nullptr) {
        c.pathIndexes.pop_back();
    }
    c.objectPath = savedPath;
    return object;
}

// Resolves references and runs the creation hooks. A build that misses an asset when its caller
// asked to fail on one is removed first, so nothing of it wakes and nothing more is logged.
void Finish(Build& build, GameObject*& root, BuildReport* report) {
    const bool abandon =
        report != nullptr && report->failOnMissingAsset && !build.missingAssets.empty();
    // The queued lookups are skipped here because their slots lie in components of the tree being
    // destroyed.
    if (abandon) {
        if (root != nullptr) {
            build.scene.DestroyImmediate(root);
            root = nullptr;
        }
    } else {
        // References resolve before any Awake, so creation hooks see a complete tree.
        for (auto& resolve : build.deferred) {
            resolve();
        }
    }
    // Closes the batch on both paths; every BeginBatch needs its matching end even when nothing
    // was built.
    build.scene.EndBatch();
    if (report != nullptr) {
        // Read after the lookups above, since each one that fails adds to its context's count.
        report->errors = build.Errors();
        report->missingAssets = build.missingAssets;
    }
}

// One tree from one node: the root, or null. Running out of memory part way names the file
// and leaves nothing half built.
GameObject* BuildTree(Build& build, const nlohmann::json& node, const std::string& file,
                      Transform* parent, std::string* error, BuildReport* report,
                      const std::function<void(GameObject&)>& beforeFinish = nullptr) {
    // Has to come before NewContext, which copies the flag.
    build.quietMissingAssets = report != nullptr && report->failOnMissingAsset;
    build.scene.BeginBatch();
    ReadContext& context = build.NewContext(file, nullptr);
    GameObject* root = nullptr;
    try {
        root = BuildNode(build, node, parent, context, 0);
    } catch (const std::bad_alloc&) {
        // The exception kept root from being assigned, so the first created object stands in for
        // it; it is null when memory ran out before any object existed.
        if (build.first != nullptr) {
            build.scene.DestroyImmediate(build.first);
        }
        // These lookups point into the objects just destroyed and must not run.
        build.deferred.clear();
        build.scene.EndBatch();
        Log::Error(Format("[Template] {0}: out of memory after {1} objects; nothing is built", file,
                          build.objects));
        if (error != nullptr) {
            *error = file + ": out of memory while building";
        }
        return nullptr;
    }
    if (root != nullptr) {
        // References in the outermost file resolve from here. The path is cleared because building
        // is over and later messages concern the tree as a whole.
        context.root = &root->GetTransform();
        context.objectPath.clear();
        if (beforeFinish) {
            // Lets the caller move the finished tree before references resolve and creation hooks
            // run, so the hooks see it in its final place.
            beforeFinish(*root);
        }
    }
    Finish(build, root, report);
    // Names the missing asset only when the caller asked to fail on one; in other cases a null
    // root means the top node itself could not be built, and the context holds the details.
    if (root == nullptr && error != nullptr) {
        *error = !build.missingMessages.empty() && report != nullptr && report->failOnMissingAsset
                     ? build.missingMessages.front()
                     : file + ": the template could not be built";
    }
    return root;
}

}  // namespace

GameObject* Templates::Build(Scene& scene, const nlohmann::json& node, const std::string& file,
                             Transform* parent, std::string* error, BuildReport* report) {
    if (!node.is_object()) {
        if (error != nullptr) {
            *error = file + ": a template must be a JSON object";
        }
        return nullptr;
    }
    // The word struct is needed because a plain Build inside this class means the member function.
    struct Build build(scene);
    // Puts the file itself on the chain in the form that "template" values use: "ui/menu.json"
    // becomes "ui/menu". A template that includes itself is then caught at its first inclusion,
    // without being loaded again.
    if (file.size() > 5 && file.ends_with(".json")) {
        build.chain.push_back(file.substr(0, file.size() - 5));
    }
    return BuildTree(build, node, file, parent, error, report);
}

GameObject* Templates::Instantiate(Scene& scene, std::string_view path, Transform* parent,
                                   std::string* error, BuildReport* report) {
    std::string loadError;
    auto json = AssetDatabase::LoadJson(path, &loadError);
    // A file that fails to load is told through error alone; the report is left as the caller
    // passed it.
    if (!json) {
        if (error != nullptr) {
            *error = loadError;
        }
        return nullptr;
    }
    return Build(scene, *json, std::string(path) + ".json", parent, error, report);
}

// Builds every entry of "objects" as a root of the scene. True means the file was read and
// processed; entries that could not be built are counted in the report and do not change the
// result.
bool Templates::LoadScene(Scene& scene, std::string_view path, std::string* error,
                          BuildReport* report) {
    std::string loadError;
    auto json = AssetDatabase::LoadJson(path, &loadError);
    const std::string file = std::string(path) + ".json";
    if (!json) {
        if (error != nullptr) {
            *error = loadError;
        }
        return false;
    }
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        if (error != nullptr) {
            *error = file + ": a scene needs an \"objects\" list";
        }
        return false;
    }
    struct Build build(scene);
    build.chain.emplace_back(path);
    scene.BeginBatch();
    // All entries share this one context, whose root stays null, so a plain reference path starts
    // with the name of a scene root and may lead from one entry to another.
    ReadContext& context = build.NewContext(file, nullptr);
    try {
        for (const nlohmann::json& node : (*json)["objects"]) {
            BuildNode(build, node, nullptr, context, 0);
        }
    } catch (const std::bad_alloc&) {
        build.deferred.clear();
        scene.EndBatch();
        if (error != nullptr) {
            *error = Format("{0}: out of memory after {1} objects", file, build.objects);
        }
        return false;
    }
    // A scene has many roots, so there is no single tree to hand to Finish.
    GameObject* none = nullptr;
    Finish(build, none, report);
    return true;
}

// Writes the form BuildNode reads, children included, with transform values relative to the
// parent. The context's root decides which references become paths and which become external
// entries.
nlohmann::json Templates::Serialize(const GameObject& object, WriteContext& context) {
    const Transform& t = object.GetTransform();
    nlohmann::json node = {{"name", object.Name()},
                           {"tag", object.Tag()},
                           {"layer", object.Layer()},
                           {"active", object.ActiveSelf()}};
    node["position"] = FieldCodec<Vector3>::Write(t.LocalPosition(), context);
    node["rotation"] = FieldCodec<Quaternion>::Write(t.LocalRotation(), context);
    node["scale"] = FieldCodec<Vector3>::Write(t.LocalScale(), context);
    nlohmann::json components = nlohmann::json::array();
    for (size_t i = 1; i < object.Components().size(); ++i) {
        const Component& c = *object.Components()[i];
        if (!c.IsAlive()) {
            continue;
        }
        // Looked up by the component's real type, as the same registry has to create it again from
        // the name written below.
        const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(c)));
        if (type == nullptr) {
            Log::Warning("[Templates.Clone] " + object.Name() + ": component " + c.TypeName() +
                         " is not registered and is left out of the copy");
            continue;
        }
        nlohmann::json entry = WriteFields(*type->fields, &c, context);
        entry["type"] = type->name;
        components.push_back(std::move(entry));
    }
    node["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const Transform* child : t.Children()) {
        children.push_back(Serialize(child->GetGameObject(), context));
    }
    node["children"] = std::move(children);
    return node;
}

// References within the tree are written as paths and so point into the copy, while those leading
// outside become indexes into the writer's externals and keep their original targets.
GameObject* Templates::Clone(const GameObject& original, Transform* parent,
                             bool worldPositionStays) {
    WriteContext writer;
    writer.root = &original.GetTransform();
    nlohmann::json node = Serialize(original, writer);
    const Transform& source = original.GetTransform();
    // Serialize wrote values relative to the original's parent. They hold only when the copy goes
    // under a new parent with its local values kept; otherwise world values replace them, as the
    // copy is built without a parent.
    if (parent == nullptr || worldPositionStays) {
        node["position"] = FieldCodec<Vector3>::Write(source.Position(), writer);
        node["rotation"] = FieldCodec<Quaternion>::Write(source.Rotation(), writer);
        node["scale"] = FieldCodec<Vector3>::Write(source.LossyScale(), writer);
    }
    Scene& scene = original.GetScene();
    // The build refers to the writer's list rather than copying it, so the writer has to live
    // until the build is done. The chain stays empty, as Serialize writes no templates.
    struct Build build(scene, &writer.externals);
    return BuildTree(build, node, "<copy of " + original.Name() + ">", nullptr, nullptr, nullptr,
                     [&](GameObject& copy) {
                         if (parent != nullptr) {
                             // For an original at world x 5 and a parent at x 2, both unrotated
                             // and unscaled, keeping the world position gives the copy a local x
                             // of 3.
                             copy.GetTransform().SetParent(parent, worldPositionStays);
                         }
                     });
}

}  // namespace platform
