#pragma once
// References to objects and components: {"ref": "Path/From/Root", "component": "Type"}, or
// null; "/Root/Path" names an object of the scene outside the template. They resolve after the
// whole tree exists; a path that finds nothing is an error that leaves the reference empty.
#include <string>
#include <type_traits>

#include "platform/assets/Codecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

namespace ref_detail {
// The object at a path from the context's root (or the scene's roots, also for a path that
// starts with "/"), or null.
GameObject* FindTarget(const ReadContext& context, const std::string& path);
// The path of an object below the root ("" for the root itself), or false when outside it.
bool RelativePath(const Transform* root, const GameObject& object, std::string& path);
bool ReadRefNode(const nlohmann::json& v, ReadContext& c, const std::string& f, std::string& path,
                 std::string& component, Object*& external);
Object* PickComponent(GameObject& object, const std::string& component,
                      const std::function<Object*(Component*)>& cast);
}  // namespace ref_detail

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& v, Ref<T>& out, ReadContext& c, const std::string& f) {
        std::string path;
        std::string component;
        Object* external = nullptr;
        if (v.is_null()) {
            out.Reset();
            return true;
        }
        if (!ref_detail::ReadRefNode(v, c, f, path, component, external)) {
            return false;
        }
        if (external != nullptr) {
            out = Ref<T>(dynamic_cast<T*>(external));
            return true;
        }
        if (c.deferred == nullptr) {
            c.Error(f, "references are only allowed inside templates");
            return false;
        }
        ReadContext* context = &c;
        const std::string where = c.Where(f);
        Ref<T>* slot = &out;
        c.deferred->push_back([context, slot, path, component, where] {
            auto fail = [&](const std::string& message) {
                ++context->errors;
                Log::Error(where + ": " + message);
            };
            GameObject* target = ref_detail::FindTarget(*context, path);
            if (target == nullptr) {
                fail("no object at reference path '" + path + "'");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = Ref<T>(target);
            } else if constexpr (std::is_same_v<T, Transform>) {
                *slot = Ref<T>(&target->GetTransform());
            } else {
                Object* found = ref_detail::PickComponent(
                    *target, component,
                    [](Component* cand) -> Object* { return dynamic_cast<T*>(cand); });
                if (found == nullptr) {
                    fail("object '" + path + "' has no matching component" +
                         (component.empty() ? "" : " '" + component + "'"));
                    return;
                }
                *slot = Ref<T>(dynamic_cast<T*>(found));
            }
        });
        return true;
    }

    static nlohmann::json Write(const Ref<T>& ref, WriteContext& c) {
        T* target = ref.Get();
        if (target == nullptr) {
            return nullptr;
        }
        GameObject* object = nullptr;
        std::string component;
        if constexpr (std::is_same_v<T, GameObject>) {
            object = target;
        } else {
            object = &target->GetGameObject();
            if constexpr (!std::is_same_v<T, Transform>) {
                component = target->TypeName();
            }
        }
        std::string path;
        if (c.root != nullptr && ref_detail::RelativePath(c.root, *object, path)) {
            nlohmann::json node = {{"ref", path}};
            if (!component.empty()) {
                node["component"] = component;
            }
            return node;
        }
        c.externals.push_back(target);
        return {{"external", c.externals.size() - 1}};
    }
};

}  // namespace platform
