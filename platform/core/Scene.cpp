/*
 * Drives objects and components from creation through Awake, OnEnable, Start and the frame passes
 * to OnDisable, OnDestroy and release. Register fills the tick lists, Enable queues a component
 * for RunStarts, and from then on its ticks_ flag decides whether RunPass calls it. Destroy only
 * queues, while DestroyImmediate runs the hooks at once and moves the memory to a graveyard that
 * FlushDestroys empties. Hooks may create, disable or destroy things during a walk, so the loops
 * rely on local copies, fixed counts or indexes, and flags are read again after hooks.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
// In order of construction, so the last entry is the newest scene; when it goes, the one before it
// becomes active again.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
}  // namespace

void Scene::HierarchyChanged() {
    // Counted across scenes, so a version never comes back, even in a new scene at the same
    // address.
    static std::uint64_t last = 0;
    hierarchyVersion_ = ++last;
}

Scene* Scene::Active() {
    return LiveScenes().empty() ? nullptr : LiveScenes().back();
}

Scene::Scene() {
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    sequences_.StopAll();
    // A copy, because an OnDestroy handler that creates an object may append to roots_.
    const auto roots = roots_;
    for (Transform* root : roots) {
        DestroyImmediate(&root->GetGameObject());
    }
    ReleaseGraveyard();
    // Systems outlive the objects, since destroying an object calls OnObjectDestroyed on them. The
    // scene leaves the live list last, so hooks can still find it through Active.
    systems_.clear();
    std::erase(LiveScenes(), this);
}

template <class F>
void Scene::Safely(Component& component, const char* hook, F&& f) {
    // An exception ends only this one hook call: it is logged and the caller goes on. Flags set
    // before the hook stay set, so a failed Awake or Start is not tried again.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error(Format("[{0}.{1}] stopped by an unknown error", component.TypeName(), hook));
    }
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    // The object's slot in objects_, which lets DestroySubtree remove it without a search.
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    ++liveObjects_;
    HierarchyChanged();
    Transform& transform = raw->GetTransform();
    if (parent != nullptr) {
        transform.parent_ = parent;
        parent->children_.push_back(&transform);
        // Taken from the parent, so components added under an inactive parent do not wake yet.
        raw->activeInHierarchy_ = parent->GetGameObject().ActiveInHierarchy();
    } else {
        roots_.push_back(&transform);
    }
    return raw;
}

void Scene::Register(Component& component) {
    components_.Add(component);
    if ((component.tickPasses_ & kFixedUpdatePass) != 0) {
        fixedUpdates_.push_back(&component);
    }
    if ((component.tickPasses_ & kUpdatePass) != 0) {
        updates_.push_back(&component);
    }
    if ((component.tickPasses_ & kLateUpdatePass) != 0) {
        lateUpdates_.push_back(&component);
    }
    HierarchyChanged();
    // Inside a batch the component is already listed and can be found, but its hooks wait for
    // EndBatch.
    if (batchDepth_ > 0) {
        component.batchPending_ = true;
        batched_.push_back(&component);
    } else {
        AwakeAndEnable(component);
    }
}

void Scene::Unregister(Component& component) {
    components_.Remove(component);
    // It may stay in tick lists until the end of the frame; dead, nothing enables it again.
    component.ticks_ = false;
    // Tells the end of the frame that the tick lists need a sweep; a component in none of them
    // does not cause one.
    tickListsHoldDestroyed_ = tickListsHoldDestroyed_ || component.tickPasses_ != 0;
    HierarchyChanged();
}

void Scene::BeginBatch() {
    ++batchDepth_;
}

void Scene::EndBatch() {
    // An EndBatch without a BeginBatch does nothing. With two batches open, the first call lowers
    // the depth to 1 and returns, and the second wakes the components of both.
    if (batchDepth_ == 0 || --batchDepth_ > 0) {
        return;
    }
    // Moved out first, as an Awake may open another batch and append to batched_.
    auto batched = std::move(batched_);
    batched_.clear();
    for (Component* c : batched) {
        c->batchPending_ = false;
    }
    for (Component* c : batched) {
        // An earlier hook in this loop may have destroyed it.
        if (c->IsAlive()) {
            AwakeAndEnable(*c);
        }
    }
}

// Wakes a component at most once and then enables it. On an inactive object nothing happens and
// awoken_ stays false, so a later call can still do the work. A disabled component on an active
// object gets Awake but not OnEnable.
void Scene::AwakeAndEnable(Component& c) {
    if (!c.gameObject_->ActiveInHierarchy() || c.gameObject_->destroying_) {
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        Safely(c, "Awake", [&c] { c.Awake(); });
    }
    // Tested again because Awake may have destroyed or disabled the component or deactivated its
    // object.
    if (c.IsAlive() && c.enabled_ && c.gameObject_->ActiveInHierarchy()) {
        Enable(c);
    }
}

void Scene::Enable(Component& c) {
    if (c.enabledCalled_) {
        return;
    }
    // Set before the hook, so that a Disable reached from inside OnEnable takes effect instead of
    // returning early.
    c.enabledCalled_ = true;
    c.activeAndEnabled_ = true;
    // Before its Start a component must not tick; one that has started resumes ticking at once
    // when enabled again.
    c.ticks_ = c.started_;
    Safely(c, "OnEnable", [&c] { c.OnEnable(); });
    // The flag prevents a second entry when a component is disabled and enabled again before its
    // Start.
    if (!c.started_ && !c.startQueued_ && c.IsAlive()) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
}

void Scene::Disable(Component& c) {
    // OnDisable runs only to match an earlier OnEnable.
    if (!c.enabledCalled_) {
        return;
    }
    c.enabledCalled_ = false;
    c.activeAndEnabled_ = false;
    c.ticks_ = false;
    Safely(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Scene::RunStarts() {
    // Repeats until the queue is empty, so components enabled by a Start get their own Start in
    // the same call. Each round works on a moved-out list because Enable appends to pendingStart_.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            if (!c->IsAlive()) {
                continue;
            }
            // Cleared even if the component is disabled now; otherwise the next Enable could not
            // queue it again.
            c->startQueued_ = false;
            if (c->activeAndEnabled_ && !c->started_) {
                c->started_ = true;
                Safely(*c, "Start", [c] { c->Start(); });
                // Read after the hook, since Start may have disabled or destroyed the component.
                c->ticks_ = c->activeAndEnabled_;
            }
        }
    }
}

template <void (Component::*Hook)()>
void Scene::RunPass(const std::vector<Component*>& list, const char* hook) {
    // Components added by the pass wait for the next one; destroyed ones no longer tick.
    const size_t count = list.size();
    // An index stays valid when a hook registers a component and the list reallocates. With 5
    // entries at the start, a sixth added meanwhile is not visited.
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->ticks_) {
            Safely(*c, hook, [c] { (c->*Hook)(); });
        }
    }
}

void Scene::RunFixedUpdate() {
    RunPass<&Component::FixedUpdate>(TickList(kFixedUpdatePass), "FixedUpdate");
}

void Scene::RunUpdate() {
    RunPass<&Component::Update>(TickList(kUpdatePass), "Update");
}

void Scene::RunLateUpdate() {
    RunPass<&Component::LateUpdate>(TickList(kLateUpdatePass), "LateUpdate");
}

void Scene::RunFrame(float unscaledDelta) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const Clock::time_point frameStart = Clock::now();
    FrameTimings timings;
    Time::BeginFrame(unscaledDelta);
    // The size is read on every turn, so a system added by a hook is reached in the same pass.
    for (size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->BeginFrame();
    }
    RunStarts();
    // A frame may run no step, one or several; the step timings add up over all of them.
    while (Time::HasFixedStepOwed()) {
        Time::BeginFixedStep();
        const Clock::time_point stepStart = Clock::now();
        // Components created during the previous step get their Start before their first
        // FixedUpdate.
        RunStarts();
        RunFixedUpdate();
        timings.fixedUpdateMs += since(stepStart);
        const Clock::time_point systemsStart = Clock::now();
        for (size_t i = 0; i < systems_.size(); ++i) {
            systems_[i]->FixedStep();
        }
        timings.fixedSystemsMs += since(systemsStart);
        ++timings.fixedSteps;
        Time::EndFixedStep();
    }
    const Clock::time_point updateStart = Clock::now();
    // Catches components enabled during the fixed steps, so they can join this frame's Update.
    RunStarts();
    RunUpdate();
    sequences_.ResumeReady();
    RunLateUpdate();
    timings.updateMs = since(updateStart);
    const Clock::time_point renderStart = Clock::now();
    for (size_t i = 0; renderStage_ && i < systems_.size(); ++i) {
        systems_[i]->Render();
    }
    timings.renderMs = since(renderStart);
    // Runs after rendering, so an object passed to Destroy this frame is still there to be drawn.
    // Its cost shows only in frameMs.
    FlushDestroys();
    timings.frameMs = since(frameStart);
    // Stored at the end, so hooks that ask during a frame see the timings of the last complete
    // one.
    timings_ = timings;
}

void Scene::SendApplicationPause(bool paused) {
    // Components added by a hook are past this count and get no call; destroyed ones leave a null
    // slot.
    const size_t count = components_.Size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_.At(i);
        if (c != nullptr && c->activeAndEnabled_) {
            Safely(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
        }
    }
}

void Scene::Destroy(GameObject* object) {
    if (object != nullptr && object->IsAlive()) {
        // Held as a Ref: if the object is queued twice or destroyed earlier, the flush reads null
        // and skips it.
        deferredObjects_.emplace_back(object);
    }
}

void Scene::Destroy(Component* component) {
    if (component != nullptr && component->IsAlive()) {
        deferredComponents_.emplace_back(component);
    }
}

void Scene::FlushDestroys() {
    // Destroys requested by OnDestroy handlers run in the same flush.
    while (!deferredObjects_.empty() || !deferredComponents_.empty()) {
        // Both lists are moved out before the walk because handlers may append to them. Components
        // go before objects within a round.
        auto components = std::move(deferredComponents_);
        deferredComponents_.clear();
        for (auto& c : components) {
            DestroyImmediate(c.Get());
        }
        auto objects = std::move(deferredObjects_);
        deferredObjects_.clear();
        for (auto& o : objects) {
            DestroyImmediate(o.Get());
        }
    }
    // Must come before the release, because the sweep reads sceneIndex_ from destroyed components.
    // Compacting waits until here because it moves entries, which would upset a walk by index.
    DropDestroyedFromTickLists();
    ReleaseGraveyard();
    components_.Compact();
}

void Scene::DestroyImmediate(Component* component) {
    if (component == nullptr || !component->IsAlive()) {
        return;
    }
    GameObject& object = component->GetGameObject();
    if (component == &object.GetTransform()) {
        Log::Error(Format("[Scene.DestroyImmediate] the transform of {0} cannot be destroyed alone",
                          object.Name()));
        return;
    }
    Disable(*component);
    // The hook runs while the component still counts as alive, so references to it resolve.
    // Sequences are stopped afterwards, which also catches one that OnDestroy started.
    Safely(*component, "OnDestroy", [component] { component->OnDestroy(); });
    sequences_.StopOwnedBy(component->Life().get());
    component->MarkDestroyed();
    Unregister(*component);
    auto& list = object.components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [component](const auto& p) { return p.get() == component; });
    if (it != list.end()) {
        // Ownership moves to the graveyard, so a method of this component that is still on the
        // call stack keeps its memory.
        graveyardComponents_.push_back(std::move(*it));
        list.erase(it);
    }
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object == nullptr || !object->IsAlive() || object->destroying_) {
        return;
    }
    DestroySubtree(*object);
}

// Destroys an object and all below it in stages, each finished for the whole subtree before the
// next: mark, tell the systems, disable, destroy, then move to the graveyard. OnDisable handlers
// therefore find every object of the subtree still alive, unless another hook destroyed a part of
// it.
void Scene::DestroySubtree(GameObject& root) {
    std::vector<GameObject*> subtree;
    root.ForEachInHierarchy(true, [&subtree](const GameObject& o) {
        subtree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    HierarchyChanged();
    for (GameObject* o : subtree) {
        // Marked before any hook runs: DestroyImmediate on one of these objects now returns early,
        // and AwakeAndEnable refuses their components.
        o->destroying_ = true;
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < systems_.size(); ++i) {
            systems_[i]->OnObjectDestroyed(*o);
        }
    }
    for (GameObject* o : subtree) {
        // Starts at 1 because slot 0 holds the transform, which gets no hooks here.
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Disable(*o->components_[i]);
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            // Refers to the component itself, not to its slot, so it stays valid if a hook makes
            // the vector grow.
            Component& c = *o->components_[i];
            if (!c.IsAlive()) {
                continue;
            }
            // A component that never woke gets no OnDestroy, as it had no Awake to undo.
            if (i > 0 && c.awoken_) {
                Safely(c, "OnDestroy", [&c] { c.OnDestroy(); });
            }
            sequences_.StopOwnedBy(c.Life().get());
            c.MarkDestroyed();
            Unregister(c);
        }
        o->activeInHierarchy_ = false;
        o->MarkDestroyed();
    }
    // Left until the hooks are done, so they could still reach the parent.
    root.GetTransform().DetachFromParent();
    for (GameObject* o : subtree) {
        // Read now, since an earlier turn may have moved this object. The last object fills the
        // gap: removing slot 1 of four moves slot 3 into it and updates its index. The order of
        // objects_ is thus not the order of creation.
        const size_t index = o->sceneIndex_;
        graveyardObjects_.push_back(std::move(objects_[index]));
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->sceneIndex_ = index;
        }
        objects_.pop_back();
        --liveObjects_;
    }
}

void Scene::ReleaseGraveyard() {
    // Components are freed first, while the objects they point to still exist.
    graveyardComponents_.clear();
    graveyardObjects_.clear();
}

const std::vector<Component*>& Scene::TickList(TickPass pass) const {
    switch (pass) {
        case kFixedUpdatePass:
            return fixedUpdates_;
        case kUpdatePass:
            return updates_;
        case kLateUpdatePass:
            break;
    }
    return lateUpdates_;
}

size_t Scene::TickListCount(TickPass pass) const {
    const auto& list = TickList(pass);
    // Destroyed components stay listed until the sweep, so they are left out of the count.
    return static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [](const Component* c) { return c->IsAlive(); }));
}

void Scene::DropDestroyedFromTickLists() {
    if (!tickListsHoldDestroyed_) {
        return;
    }
    // Unregistered components have no place in the list of every component.
    const auto destroyed = [](const Component* c) { return c->sceneIndex_ < 0; };
    std::erase_if(fixedUpdates_, destroyed);
    std::erase_if(updates_, destroyed);
    std::erase_if(lateUpdates_, destroyed);
    tickListsHoldDestroyed_ = false;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        const size_t slash = nameOrPath.find('/');
        for (Transform* root : roots_) {
            if (root->Name() == nameOrPath.substr(0, slash)) {
                // For "a/b/c" this asks a root named "a" for "b/c". If that fails, other roots
                // with the same name are tried.
                if (Transform* t = root->Find(nameOrPath.substr(slash + 1))) {
                    return &t->GetGameObject();
                }
            }
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    for (Transform* root : roots_) {
        root->GetGameObject().ForEachInHierarchy(false, [&found, nameOrPath](const GameObject& o) {
            if (o.Name() == nameOrPath) {
                found = const_cast<GameObject*>(&o);
                // Returning false ends the walk at the first match, so earlier roots win over
                // later ones.
                return false;
            }
            return true;
        });
        if (found != nullptr) {
            break;
        }
    }
    return found;
}

}  // namespace platform
