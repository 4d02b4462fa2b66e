#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;

// The passes of a frame that call a per-tick hook; a component is put in the lists of those its
// type overrides.
enum TickPass : std::uint8_t {
    kFixedUpdatePass = 1 << 0,
    kUpdatePass = 1 << 1,
    kLateUpdatePass = 1 << 2,
};
using TickPasses = std::uint8_t;
inline constexpr TickPasses kEveryTickPass = kFixedUpdatePass | kUpdatePass | kLateUpdatePass;

// Creates a component that is ticked only in the passes its type overrides; a component made in
// any other way is ticked in all of them.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);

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

    // Physics callbacks, after the step, for colliders on this component's own object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

  private:
    friend class GameObject;
    friend class Scene;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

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
    TickPasses tickPasses_ = kEveryTickPass;
    // The place in the scene's list of every component; -1 before it is added and once it is
    // destroyed.
    int sceneIndex_ = -1;
};

// A hook that T does not override is still named as Component's own. One that T hides, overloads
// or makes private cannot be named so, and counts as overridden: it is ticked.
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

template <class T>
constexpr TickPasses TickPassesOf() {
    return static_cast<TickPasses>((InheritsFixedUpdate<T> ? 0 : kFixedUpdatePass) |
                                   (InheritsUpdate<T> ? 0 : kUpdatePass) |
                                   (InheritsLateUpdate<T> ? 0 : kLateUpdatePass));
}

template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component&>(*component).tickPasses_ = TickPassesOf<T>();
    return component;
}

// What dynamic_cast<T*> gives, learnt once per dynamic type: the cast walks the type's bases
// comparing type names, which made it most of the cost of looking a component up. A component
// has one Component in it (it could not be attached otherwise), so when a T can be reached from
// it by static_cast, the cast gives the same T for every component of that type.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else if constexpr (!requires(Component * c) { static_cast<T*>(c); }) {
        return dynamic_cast<T*>(component);
    } else {
        struct Known {
            const std::type_info* type;
            bool isT;
        };
        // Never freed, so a look-up from a static object's destructor still finds it. The scene
        // runs on one thread.
        static std::vector<Known>& known = *new std::vector<Known>();
        if (component == nullptr) {
            return nullptr;
        }
        const std::type_info* type = &typeid(*component);
        for (const Known& k : known) {
            if (k.type == type) {
                return k.isT ? static_cast<T*>(component) : nullptr;
            }
        }
        T* cast = dynamic_cast<T*>(component);
        known.push_back(Known{type, cast != nullptr});
        return cast;
    }
}

}  // namespace platform

#include "platform/core/GameObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Calls f for each component of the object that is active and enabled when its turn comes. The
// list is taken first, so a call may add, disable or destroy components without upsetting it.
template <class F>
void ForEachActiveComponent(const GameObject& object, F&& f) {
    std::vector<Ref<Component>> targets;
    targets.reserve(object.Components().size());
    for (const auto& component : object.Components()) {
        targets.emplace_back(component.get());
    }
    for (const Ref<Component>& ref : targets) {
        if (Component* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) {
            f(*c);
        }
    }
}
}  // namespace platform
