#pragma once
// A fixed number of copies of a template object, made up front under a root object of the
// pool's own and handed out in rotation. Copies are never taken back: a copy is handed out
// again when its turn comes, finished or not. The template's components must be registered,
// since copies are made through their registered fields.
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeName.h"

namespace Utilities {

template <class T>
class ObjectPool {
  public:
    using CreatedCallback = std::function<void(T*)>;

    ObjectPool(T* spawnObject, int poolNum, platform::Transform* parentTransform = nullptr,
               CreatedCallback onCreated = {})
        : _spawnObject(spawnObject), _poolNum(poolNum) {
        platform::Scene* scene = spawnObject != nullptr       ? &spawnObject->GetScene()
                                 : parentTransform != nullptr ? &parentTransform->GetScene()
                                                              : platform::Scene::Active();
        if (spawnObject == nullptr) {
            platform::Log::Error("[ObjectPool] no template object; the pool stays empty");
        }
        if (scene != nullptr) {
            const std::string name =
                spawnObject != nullptr ? spawnObject->GetGameObject().Name() + " Pool" : "Pool";
            platform::GameObject* root = scene->CreateObject(name, parentTransform);
            platform::Transform& t = root->GetTransform();
            t.SetLocalScale(platform::Vector3{1.0f});
            t.SetLocalRotation(platform::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
            t.SetLocalPosition(platform::Vector3{0.0f});
            _rootObj = root;
        }
        _onCreated = std::move(onCreated);
        SpawnObjects(_poolNum);
    }

    const std::vector<platform::Ref<T>>& PoolObjects() const { return _poolObjects; }
    platform::GameObject* RootObj() const { return _rootObj.Get(); }
    int PoolNum() const { return _poolNum; }

    void SpawnObjects(int num) {
        if (num <= 0) {
            return;
        }
        T* original = _spawnObject.Get();
        platform::GameObject* root = _rootObj.Get();
        if (original == nullptr || root == nullptr) {
            platform::Log::Error(original == nullptr
                                     ? "[ObjectPool.SpawnObjects] the template object is gone"
                                     : "[ObjectPool.SpawnObjects] the root object is gone");
            return;
        }
        for (int i = 0; i < num; ++i) {
            platform::GameObject* copy =
                platform::Templates::Clone(original->GetGameObject(), &root->GetTransform(), true);
            T* typed = copy != nullptr ? copy->GetComponent<T>() : nullptr;
            if (typed == nullptr) {
                // Happens when T is not registered: the copy would be unusable.
                platform::Log::Error(std::string("[ObjectPool.SpawnObjects] the copy of ") +
                                     original->GetGameObject().Name() + " has no " +
                                     platform::TypeNameOf(typeid(T)) +
                                     "; is the component registered?");
                if (copy != nullptr) {
                    copy->GetScene().DestroyImmediate(copy);
                }
                return;
            }
            _poolObjects.emplace_back(typed);
            if (_onCreated) {
                _onCreated(typed);
            }
        }
    }

    // The next copy in rotation, active or not; null for an empty pool.
    T* PickObject() {
        if (_poolObjects.empty()) {
            return nullptr;
        }
        T* picked = _poolObjects[static_cast<size_t>(_currentPickIndex)].Get();
        ShiftPickIndex();
        return picked;
    }

    // The next inactive copy, looking at most iterateNum copies ahead; the index moves past
    // every copy looked at.
    T* PickObjectIterate(int iterateNum = 16) {
        if (_poolObjects.empty()) {
            return nullptr;
        }
        for (int i = 0; i < iterateNum; ++i) {
            T* candidate = _poolObjects[static_cast<size_t>(_currentPickIndex)].Get();
            ShiftPickIndex();
            if (candidate != nullptr && !candidate->GetGameObject().ActiveInHierarchy()) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Calls func for every live copy with its index, in list order.
    void Batch(const std::function<void(T*, int)>& func) const {
        for (size_t i = 0; i < _poolObjects.size(); ++i) {
            if (T* obj = _poolObjects[i].Get()) {
                func(obj, static_cast<int>(i));
            }
        }
    }

    // Destroys every child of the root (at the end of the frame) and forgets the copies; the
    // root stays, so SpawnObjects can fill the pool again.
    void DestroyObjects() {
        if (platform::GameObject* root = _rootObj.Get()) {
            for (platform::Transform* child : root->GetTransform().Children()) {
                root->GetScene().Destroy(&child->GetGameObject());
            }
        }
        _poolObjects.clear();
        _currentPickIndex = 0;
    }

    // Destroys the root, and with it every copy, at the end of the frame.
    void DestroyPool() {
        if (platform::GameObject* root = _rootObj.Get()) {
            root->GetScene().Destroy(root);
        }
    }

  private:
    void ShiftPickIndex() {
        _currentPickIndex = (_currentPickIndex + 1) % static_cast<int>(_poolObjects.size());
    }

    CreatedCallback _onCreated;
    platform::Ref<platform::GameObject> _rootObj;
    platform::Ref<T> _spawnObject;
    int _poolNum;
    int _currentPickIndex = 0;
    std::vector<platform::Ref<T>> _poolObjects;
};

}  // namespace Utilities
