/*
 * Does the type-independent work behind the reference codec. ReadRefNode checks a JSON node and
 * splits it into a path and component name, or takes a ready object from the externals. The
 * codec's deferred step later calls FindTarget and, for component types, PickComponent, once the
 * tree exists. RelativePath goes the other way when references are written.
 */
#include "platform/assets/RefCodec.h"

namespace platform::ref_detail {

GameObject* FindTarget(const ReadContext& context, const std::string& fullPath) {
    // A leading slash names an object of the scene the tree is built into, so a level can
    // point at the screen's UI that outlives it.
    const bool fromScene = !fullPath.empty() && fullPath.front() == '/';
    const std::string path = fromScene ? fullPath.substr(1) : fullPath;
    if (context.root != nullptr && !fromScene) {
        if (path.empty() || path == ".") {
            return &context.root->GetGameObject();
        }
        Transform* t = context.root->Find(path);
        return t != nullptr ? &t->GetGameObject() : nullptr;
    }
    // A plain path also arrives here when the context has no root, as in a scene file; its first
    // part then names a scene root.
    if (context.scene == nullptr || path.empty()) {
        return nullptr;
    }
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    // For "/HUD/Score/Label" the roots named "HUD" are searched for "Score/Label". Roots may share
    // a name, so a failed search moves on to the next one.
    for (Transform* root : context.scene->Roots()) {
        if (root->Name() == first) {
            if (slash == std::string::npos) {
                return &root->GetGameObject();
            }
            if (Transform* t = root->Find(std::string_view(path).substr(slash + 1))) {
                return &t->GetGameObject();
            }
        }
    }
    return nullptr;
}

// Climbs from the object towards the root, putting each name in front: Gun under Hull under the
// root gives "Hull/Gun". The path is written only on success.
bool RelativePath(const Transform* root, const GameObject& object, std::string& path) {
    std::string built;
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        if (t == root) {
            path = built;
            return true;
        }
        built = built.empty() ? t->Name() : t->Name() + "/" + built;
    }
    return false;
}

bool ReadRefNode(const nlohmann::json& v, ReadContext& c, const std::string& f, std::string& path,
                 std::string& component, Object*& external) {
    if (!v.is_object()) {
        c.Error(f, "expected a reference {\"ref\": path}");
        return false;
    }
    // An index into the context's externals, as the codec's Write produces for targets outside the
    // tree. The unsigned test rejects negative numbers before the range check.
    if (auto it = v.find("external"); it != v.end()) {
        if (c.externals == nullptr || !it->is_number_unsigned() ||
            it->get<size_t>() >= c.externals->size()) {
            c.Error(f, "broken external reference");
            return false;
        }
        external = (*c.externals)[it->get<size_t>()];
        return true;
    }
    auto ref = v.find("ref");
    if (ref == v.end() || !ref->is_string()) {
        c.Error(f, "expected a reference {\"ref\": path}");
        return false;
    }
    path = ref->get<std::string>();
    if (auto comp = v.find("component"); comp != v.end()) {
        if (!comp->is_string()) {
            c.Error(f, "'component' must be a type name");
            return false;
        }
        component = comp->get<std::string>();
    }
    return true;
}

Object* PickComponent(GameObject& object, const std::string& component,
                      const std::function<Object*(Component*)>& cast) {
    // The first live match wins. A given component name must equal TypeName exactly, while an
    // empty one leaves the choice to the cast.
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) {
            continue;
        }
        if (!component.empty() && c->TypeName() != component) {
            continue;
        }
        if (Object* typed = cast(c.get())) {
            return typed;
        }
    }
    return nullptr;
}

}  // namespace platform::ref_detail
