#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameTimings.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlacedList.h"
#include "platform/core/Sequence.h"
#include "platform/core/Transform.h"

namespace platform {

// A part of the engine that the scene steps along with its components: physics, input,
// rendering. Hooks run in the order the systems were added.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void BeginFrame() {}
    // After the FixedUpdate of every component, inside the same fixed step.
    virtual void FixedStep() {}
    // After LateUpdate.
    virtual void Render() {}
    // Just before an object's components are destroyed.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

// Owns every object and runs the frame in a fixed order:
//   systems' BeginFrame → for each fixed step owed: Start of new components, FixedUpdate of every
//   active component (creation order), systems' FixedStep → Start of new components → Update →
//   sequences → LateUpdate → systems' Render → deferred destroys.
// Each tick pass walks only the components whose type overrides its hook (see MakeComponent).
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that singleton look-ups and new systems' callers see: the newest one alive.
    static Scene* Active();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Deferred to the end of the frame; OnDestroy runs then.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // At once: OnDisable and OnDestroy run, references read as absent from now on. Memory is
    // kept until the end of the frame so callers further up the stack stay safe.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // Objects created between Begin and End get Awake and OnEnable at End, after their fields
    // and references are set, in creation order. Batches nest.
    void BeginBatch();
    void EndBatch();

    const std::vector<Transform*>& Roots() const { return roots_; }
    // The first object with this name, active ones only, searching depth first from the roots;
    // a path "a/b" is looked up from a root object.
    GameObject* Find(std::string_view nameOrPath) const;
    size_t ObjectCount() const { return liveObjects_; }
    size_t ComponentCount() const { return components_.LiveCount(); }
    // The components a tick pass walks: those whose type overrides its hook, enabled or not.
    size_t TickListCount(TickPass pass) const;
    // Changes whenever what a walk of the hierarchy finds may have changed: an object or a
    // component added or destroyed, an object activated, deactivated, given a new parent or moved
    // among its siblings.
    std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c != nullptr && (includeInactive || c->IsActiveAndEnabled())) {
                if (auto* typed = ComponentAs<T>(c)) {
                    return typed;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* c : components_) {
            if (c != nullptr && (includeInactive || c->IsActiveAndEnabled())) {
                if (auto* typed = ComponentAs<T>(c)) {
                    found.push_back(typed);
                }
            }
        }
        return found;
    }

    template <class S>
    S* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<S*>(s.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class S, class... Args>
    S* AddSystem(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class S>
    S* GetOrAddSystem() {
        S* s = GetSystem<S>();
        return s != nullptr ? s : AddSystem<S>(*this);
    }

    SequenceRunner& Sequences() { return sequences_; }

    // One whole frame of the given real duration.
    void RunFrame(float unscaledDelta);
    // The stages of RunFrame, for tests that need to step inside a frame.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();

    void SendApplicationPause(bool paused);

    // A run that nobody watches (headless) skips the systems' Render stage; everything else in
    // the frame runs as usual. On by default.
    void SetRenderStageEnabled(bool enabled) { renderStage_ = enabled; }
    bool RenderStageEnabled() const { return renderStage_; }
    // Where the last RunFrame spent its time.
    const FrameTimings& LastFrameTimings() const { return timings_; }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void Register(Component& component);
    void Unregister(Component& component);
    void HierarchyChanged();
    void AwakeAndEnable(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void DestroySubtree(GameObject& object);
    void ReleaseGraveyard();
    const std::vector<Component*>& TickList(TickPass pass) const;
    void DropDestroyedFromTickLists();
    template <void (Component::*Hook)()>
    void RunPass(const std::vector<Component*>& list, const char* hook);
    template <class F>
    void Safely(Component& component, const char* hook, F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    // Every component added to an object (transforms aside), in creation order; then those of
    // them whose type overrides each tick hook. A destroyed component stays in the tick lists,
    // never ticking again, until the end of the frame: a pass walks only its own list, and the
    // lists are short enough to sweep in any frame that destroyed something.
    PlacedList<Component> components_{&Component::sceneIndex_};
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    bool tickListsHoldDestroyed_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> batched_;
    std::vector<Ref<GameObject>> deferredObjects_;
    std::vector<Ref<Component>> deferredComponents_;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    SequenceRunner sequences_;
    size_t liveObjects_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    int batchDepth_ = 0;
    bool renderStage_ = true;
    FrameTimings timings_;
    Scene* previousActive_ = nullptr;
};

}  // namespace platform
