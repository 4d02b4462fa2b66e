#include "platform/assets/Templates.h"

#include <deque>
#include <memory>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Layers.h"

namespace platform {
namespace {

constexpr int kMaxTemplateDepth = 32;

const std::vector<std::string> kComponentReserved = {"type"};

struct Build {
    Scene& scene;
    std::deque<ReadContext> contexts;
    std::vector<std::function<void()>> deferred;
    const std::vector<Object*>* externals = nullptr;

    ReadContext& NewContext(const std::string& file, Transform* root) {
        ReadContext& c = contexts.emplace_back();
        c.file = file;
        c.root = root;
        c.scene = &scene;
        c.deferred = &deferred;
        c.externals = externals;
        return c;
    }
    int Errors() const {
        int n = 0;
        for (const ReadContext& c : contexts) {
            n += c.errors;
        }
        return n;
    }
};

void ApplyTransform(const nlohmann::json& node, GameObject& object, ReadContext& c) {
    Transform& t = object.GetTransform();
    if (auto it = node.find("position"); it != node.end()) {
        Vector3 p = t.LocalPosition();
        if (FieldCodec<Vector3>::Read(*it, p, c, "position")) {
            t.SetLocalPosition(p);
        }
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        Quaternion q = t.LocalRotation();
        if (FieldCodec<Quaternion>::Read(*it, q, c, "rotation")) {
            t.SetLocalRotation(q);
        }
    }
    if (auto it = node.find("scale"); it != node.end()) {
        if (it->is_number()) {
            t.SetLocalScale(Vector3(it->get<float>()));
        } else {
            Vector3 s = t.LocalScale();
            if (FieldCodec<Vector3>::Read(*it, s, c, "scale")) {
                t.SetLocalScale(s);
            }
        }
    }
}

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
        const std::string saved = c.fieldPrefix;
        c.fieldPrefix = typeName + ".";
        ReadFields(*type->fields, target, entry, c, kComponentReserved);
        c.fieldPrefix = saved;
    }
}

void ApplyObjectFields(const nlohmann::json& node, GameObject& object, ReadContext& c) {
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) {
            object.SetName(it->get<std::string>());
        } else {
            c.Error("name", "expected a text");
        }
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) {
            object.SetTag(it->get<std::string>());
        } else {
            c.Error("tag", "expected a text");
        }
    }
    if (auto it = node.find("layer"); it != node.end()) {
        if (it->is_string()) {
            const int layer = Layers::NameToLayer(it->get<std::string>());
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

GameObject* BuildNode(Build& build, const nlohmann::json& node, Transform* parent, ReadContext& c,
                      int depth);

void ApplyChildren(Build& build, const nlohmann::json& node, GameObject& object, ReadContext& c,
                   int depth) {
    auto it = node.find("children");
    if (it == node.end()) {
        return;
    }
    if (!it->is_array()) {
        c.Error("children", "expected a list");
        return;
    }
    for (const nlohmann::json& child : *it) {
        BuildNode(build, child, &object.GetTransform(), c, depth);
    }
}

void ApplyActive(const nlohmann::json& node, GameObject& object, ReadContext& c) {
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) {
            object.SetActive(it->get<bool>());
        } else {
            c.Error("active", "expected true or false");
        }
    }
}

void ApplyOverrides(Build& build, const nlohmann::json& node, GameObject& instance, ReadContext& c,
                    int depth) {
    auto it = node.find("overrides");
    if (it == node.end()) {
        return;
    }
    if (!it->is_object()) {
        c.Error("overrides", "expected an object of paths");
        return;
    }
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
        if (auto comps = entry->find("components"); comps != entry->end()) {
            ApplyComponents(*comps, object, c, true);
        }
        ApplyChildren(build, *entry, object, c, depth);
        ApplyActive(*entry, object, c);
        c.objectPath = savedPath;
    }
}

GameObject* BuildNode(Build& build, const nlohmann::json& node, Transform* parent, ReadContext& c,
                      int depth) {
    if (!node.is_object()) {
        c.Error("", "an object node must be a JSON object");
        return nullptr;
    }
    if (depth > kMaxTemplateDepth) {
        c.Error("template", "templates nest too deep (a template that contains itself?)");
        return nullptr;
    }
    GameObject* object = nullptr;
    const std::string savedPath = c.objectPath;
    if (auto tmpl = node.find("template"); tmpl != node.end()) {
        if (!tmpl->is_string()) {
            c.Error("template", "expected a template path");
            return nullptr;
        }
        const std::string path = tmpl->get<std::string>();
        std::string error;
        auto json = AssetDatabase::LoadJson(path, &error);
        if (!json) {
            c.Error("template", error);
            return nullptr;
        }
        // The inner template resolves its own references from its own root.
        ReadContext& inner = build.NewContext(path + ".json", nullptr);
        object = BuildNode(build, *json, parent, inner, depth + 1);
        if (object == nullptr) {
            return nullptr;
        }
        inner.root = &object->GetTransform();
        c.objectPath = savedPath.empty() ? object->Name() : savedPath + "/" + object->Name();
        ApplyObjectFields(node, *object, c);
        if (auto comps = node.find("components"); comps != node.end()) {
            ApplyComponents(*comps, *object, c, true);
        }
        ApplyOverrides(build, node, *object, c, depth);
    } else {
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end() && it->is_string()) {
            name = it->get<std::string>();
        }
        object = build.scene.CreateObject(name, parent);
        c.objectPath = savedPath.empty() ? name : savedPath + "/" + name;
        ApplyObjectFields(node, *object, c);
        if (auto comps = node.find("components"); comps != node.end()) {
            ApplyComponents(*comps, *object, c, false);
        }
    }
    ApplyChildren(build, node, *object, c, depth);
    ApplyActive(node, *object, c);
    c.objectPath = savedPath;
    return object;
}

void Finish(Build& build, BuildReport* report) {
    // References resolve before any Awake, so creation hooks see a complete tree.
    for (auto& resolve : build.deferred) {
        resolve();
    }
    build.scene.EndBatch();
    if (report != nullptr) {
        report->errors = build.Errors();
    }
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
    struct Build build {
        scene, {}, {}, nullptr
    };
    scene.BeginBatch();
    ReadContext& context = build.NewContext(file, nullptr);
    GameObject* root = BuildNode(build, node, parent, context, 0);
    if (root != nullptr) {
        context.root = &root->GetTransform();
        context.objectPath.clear();
    }
    Finish(build, report);
    if (root == nullptr && error != nullptr) {
        *error = file + ": the template could not be built";
    }
    return root;
}

GameObject* Templates::Instantiate(Scene& scene, std::string_view path, Transform* parent,
                                   std::string* error, BuildReport* report) {
    std::string loadError;
    auto json = AssetDatabase::LoadJson(path, &loadError);
    if (!json) {
        if (error != nullptr) {
            *error = loadError;
        }
        return nullptr;
    }
    return Build(scene, *json, std::string(path) + ".json", parent, error, report);
}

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
    struct Build build {
        scene, {}, {}, nullptr
    };
    scene.BeginBatch();
    ReadContext& context = build.NewContext(file, nullptr);
    for (const nlohmann::json& node : (*json)["objects"]) {
        BuildNode(build, node, nullptr, context, 0);
    }
    Finish(build, report);
    return true;
}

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

GameObject* Templates::Clone(const GameObject& original, Transform* parent,
                             bool worldPositionStays) {
    WriteContext writer;
    writer.root = &original.GetTransform();
    nlohmann::json node = Serialize(original, writer);
    const Transform& source = original.GetTransform();
    if (parent == nullptr || worldPositionStays) {
        node["position"] = FieldCodec<Vector3>::Write(source.Position(), writer);
        node["rotation"] = FieldCodec<Quaternion>::Write(source.Rotation(), writer);
        node["scale"] = FieldCodec<Vector3>::Write(source.LossyScale(), writer);
    }
    Scene& scene = original.GetScene();
    struct Build build {
        scene, {}, {}, &writer.externals
    };
    scene.BeginBatch();
    ReadContext& context = build.NewContext("<copy of " + original.Name() + ">", nullptr);
    GameObject* copy = BuildNode(build, node, nullptr, context, 0);
    if (copy != nullptr) {
        context.root = &copy->GetTransform();
        context.objectPath.clear();
        if (parent != nullptr) {
            copy->GetTransform().SetParent(parent, worldPositionStays);
        }
    }
    Finish(build, nullptr);
    return copy;
}

}  // namespace platform
