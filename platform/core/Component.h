#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Scene;

// Base of every behaviour placed on a scene object. The scene calls the hooks in a fixed
// order (see Scene::RunFrame); a hook that throws is logged and the frame goes on.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }

    template <class T>
    T* GetComponent() const;

    // Runs the sequence's first step now; later steps resume from the frame loop. A sequence
    // ends with its owner.
    SequenceHandle StartSequence(Sequence sequence);
    void StopAllSequences();

    // The registered type name, or the C++ name when the type was never registered.
    std::string TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    // Started, active and enabled: the one flag the tick loops read.
    bool ticks_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool startQueued_ = false;
    bool batchPending_ = false;
    int tickIndex_ = -1;
};

}  // namespace platform

#include "platform/core/GameObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace platform
