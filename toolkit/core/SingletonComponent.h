#pragma once
// A component of which one instance is meant to exist in the scene. Derive as
// `class Foo : public SingletonComponent<Foo>`; a derived Awake must call
// SingletonComponent<Foo>::Awake() first.
#include <stdexcept>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace Utilities {

template <class T>
class SingletonComponent : public platform::Component {
  public:
    // The known instance, looked up in the active scene when none is known (or the known one
    // was destroyed): the first active and enabled T.
    static T* Instance() {
        if (!_instance) {
            platform::Scene* scene = platform::Scene::Active();
            _instance = scene != nullptr ? scene->template FindObjectOfType<T>() : nullptr;
        }
        return _instance.Get();
    }

  protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!_instance) {
            Instance();
            // The engine enables a component only after its Awake, so the look-up cannot see
            // the one being created; when nothing else is found, this one is the instance.
            if (!_instance && Enabled()) {
                _instance = self;
            }
        }
        if (_instance && _instance.Get() != self) {
            // Only the component goes; its object and the other components stay.
            GetScene().DestroyImmediate(this);
            throw std::runtime_error("[SingletonComponent.Awake] exists singleton instance");
        }
    }

  private:
    static inline platform::Ref<T> _instance;
};

}  // namespace Utilities
