/*
 * Keeps a ready supply of one particle effect. Initialize instantiates the template, holds that
 * object back as the original to copy from, wraps it in a pool and fills the pool; AddSpawnObjects
 * enlarges it later. Both make their copies through Spawn, which needs the pool Initialize
 * creates.
 */
#include "game/combat/ParticlePool.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Game {

using platform::Log;

void ParticlePool::Describe(platform::Fields<ParticlePool>& f) {
    f.Field("_poolNum", &ParticlePool::_poolNum)
        .Field("_particleControllerTemplate", &ParticlePool::_particleControllerTemplate)
        .Field("_poolParent", &ParticlePool::_poolParent);
}

void ParticlePool::Initialize() {
    if (_particleControllerTemplate.path.empty()) {
        Log::Error("[ParticlePool.Initialize] " + Name() + ": no particle template");
        return;
    }
    platform::Transform* parent =
        _poolParent.Get() != nullptr ? _poolParent.Get() : &GetTransform();
    // Past the template check above, the old pool is gone before anything can fail, so a failed
    // second call leaves _pool null and PickObject returns null instead of a copy from the earlier
    // pool.
    if (_pool) {
        _pool->DestroyPool();
        _pool.reset();
    }
    if (platform::GameObject* old = _original.Get()) {
        GetScene().Destroy(old);
    }
    std::string error;
    platform::GameObject* original = platform::Templates::Instantiate(
        GetScene(), _particleControllerTemplate.path, parent, &error);
    if (original == nullptr) {
        Log::Error("[ParticlePool.Initialize] " + Name() + ": " + error);
        return;
    }
    auto* controller = original->GetComponent<Utilities::ParticleController>();
    if (controller == nullptr) {
        Log::Error("[ParticlePool.Initialize] " + Name() + ": " + _particleControllerTemplate.path +
                   " has no ParticleController");
        // The instance already sits in the scene under the parent, so it has to be removed here or
        // it would stay there without a pool using it.
        GetScene().DestroyImmediate(original);
        return;
    }
    original->SetName(original->Name() + " Template");
    _original = original;
    // The pool starts with 0 copies because the copying has to go through Spawn, which sets the
    // original's active flag around it.
    _pool = std::make_unique<Utilities::ObjectPool<Utilities::ParticleController>>(controller, 0,
                                                                                   parent);
    Spawn(_poolNum);
}

void ParticlePool::AddSpawnObjects(int num) {
    if (!_pool) {
        Log::Error("[ParticlePool.AddSpawnObjects] " + Name() + ": not initialised");
        return;
    }
    Spawn(num);
}

// Dereferences _pool unchecked, so a caller must make sure it is set: Initialize has just created
// it and AddSpawnObjects tests for it.
void ParticlePool::Spawn(int num) {
    // Copies take the original's active flag, so it is awake only while copies are made.
    platform::GameObject* original = _original.Get();
    if (original != nullptr) {
        original->SetActive(true);
    }
    _pool->SpawnObjects(num);
    if (original != nullptr) {
        original->SetActive(false);
    }
}

Utilities::ParticleController* ParticlePool::PickObject() {
    return _pool ? _pool->PickObject() : nullptr;
}

void ParticlePool::OnDestroy() {
    _pool.reset();
}

}  // namespace Game
