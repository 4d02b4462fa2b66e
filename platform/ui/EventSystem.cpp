/*
 * Follows one touch from press to release and turns it into handler calls on game objects. Each
 * frame Process copies touch 0 into pointer_, raycasts at its position, and then lets the touch
 * phase choose between Press, Drag and Release. Press fixes the targets for the whole gesture, and
 * Drag and Release send to those, wherever the pointer has moved since. Raycasters and event
 * systems register themselves in two process-wide lists as they are enabled, and RaycastAll merges
 * the hits of its own scene's raycasters into one front-to-back order.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace platform {

void EventSystem::Describe(Fields<EventSystem>& f) {
    f.Field("_dragThreshold", &EventSystem::dragThreshold_);
}

namespace {
// Held in a function so that the list is built on first use, whichever component is enabled first.
std::vector<BaseRaycaster*>& Raycasters() {
    static std::vector<BaseRaycaster*> raycasters;
    return raycasters;
}
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Climbs from the hit object to the first ancestor with an active component of type H, so a hit on
// a button's label reaches the button. The handler interfaces do not derive from Component, which
// is why the test is a dynamic_cast.
template <class H>
GameObject* FindHandler(GameObject* from) {
    for (GameObject* o = from; o != nullptr; o = o->ParentObject()) {
        for (Component* c : o->GetComponents<Component>()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c) != nullptr) {
                return o;
            }
        }
    }
    return nullptr;
}

// Sends to each active component on the target that implements H, so several handlers on one
// object all hear the event. A null target is ignored, which lets callers pass a failed lookup
// straight in.
template <class H, class F>
void Execute(GameObject* target, F&& send) {
    if (target == nullptr) {
        return;
    }
    for (Component* c : target->GetComponents<Component>()) {
        if (c->IsActiveAndEnabled()) {
            if (auto* handler = dynamic_cast<H*>(c)) {
                send(*handler);
            }
        }
    }
}
}  // namespace

Camera* BaseRaycaster::EventCamera() const {
    return Camera::Main();
}

void BaseRaycaster::OnEnable() {
    auto& all = Raycasters();
    // A second entry for the same raycaster would make RaycastAll report its hits twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
    }
}

void BaseRaycaster::OnDisable() {
    std::erase(Raycasters(), this);
}

const std::vector<BaseRaycaster*>& BaseRaycaster::All() {
    return Raycasters();
}

EventSystem* EventSystem::Current() {
    auto& systems = Systems();
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::OnEnable() {
    // Erasing first moves a system that is already listed to the back, where Current looks for the
    // newest one.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Ends a press that is still open, so its target gets OnPointerUp and is not left held down;
    // no click is sent.
    if (pressed_) {
        Release(false);
    }
}

void EventSystem::RaycastAll(const Vector2& screenPoint,
                             std::vector<RaycastResult>& results) const {
    PointerEventData data;
    data.position = screenPoint;
    RaycastAll(data, results);
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
    const Vector2& screenPoint = eventData.position;
    results.clear();
    // A copy: a raycaster may switch others on or off while it runs.
    const std::vector<BaseRaycaster*> raycasters = Raycasters();
    for (BaseRaycaster* r : raycasters) {
        // The list spans scenes, and an earlier raycaster in this loop may have switched this one
        // off.
        if (&r->GetScene() != &GetScene() || !r->IsActiveAndEnabled()) {
            continue;
        }
        const size_t first = results.size();
        r->Raycast(eventData, results);
        // Stamps only the entries this raycaster appended. A Raycast override must therefore add
        // to the end and leave earlier results in place; whatever it sets in these three fields is
        // overwritten.
        for (size_t i = first; i < results.size(); ++i) {
            results[i].module = r;
            results[i].sortingOrder = r->SortOrderPriority();
            results[i].screenPosition = screenPoint;
        }
    }
    // Priority outranks depth: a hit with order 1 and depth 0 comes before one with order 0 and
    // depth 9. Full ties keep the order in which the raycasters were enabled and reported them.
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         if (a.sortingOrder != b.sortingOrder) {
                             return a.sortingOrder > b.sortingOrder;
                         }
                         if (a.depth != b.depth) {
                             return a.depth > b.depth;
                         }
                         return a.distance < b.distance;
                     });
}

void EventSystem::UpdateCurrentRaycast() {
    std::vector<RaycastResult> results;
    RaycastAll(pointer_, results);
    pointer_.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
}

void EventSystem::Process() {
    if (Input::TouchCount() == 0) {
        // The touch can be gone without an Ended phase having been seen here, so the open press is
        // closed without a click.
        if (pressed_) {
            Release(false);
        }
        pointer_.pointerCurrentRaycast = RaycastResult{};
        return;
    }
    const Touch touch = Input::GetTouch(0);
    pointer_.pointerId = touch.fingerId;
    pointer_.delta = touch.phase == TouchPhase::Began ? Vector2(0.0f) : touch.deltaPosition;
    pointer_.position = touch.position;
    // Has to run before the switch: Press takes its targets from this raycast, and Release checks
    // the click against it.
    UpdateCurrentRaycast();
    switch (touch.phase) {
        case TouchPhase::Began:
            // A new touch that begins before the old press was closed must not inherit its
            // targets.
            if (pressed_) {
                Release(false);
            }
            Press();
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (pressed_) {
                Drag();
            }
            break;
        case TouchPhase::Ended:
            if (pressed_) {
                // The last movement is delivered first, so a drag can still begin or advance on
                // the frame in which the finger lifts.
                Drag();
                Release(true);
            }
            break;
        case TouchPhase::Canceled:
            if (pressed_) {
                Release(false);
            }
            break;
    }
}

void EventSystem::Press() {
    pressed_ = true;
    pointer_.pressPosition = pointer_.position;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
    pointer_.dragging = false;
    pointer_.eligibleForClick = true;
    GameObject* hit = pointer_.pointerCurrentRaycast.gameObject;
    // The three lookups are independent. Pressing a button inside a scrolling list can give the
    // click to the button and the drag to the list.
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    clickTarget_ = FindHandler<IPointerClickHandler>(hit);
    dragTarget_ = FindHandler<IDragHandler>(hit);
    // Without a down handler the click target stands in, so that its object still gets OnPointerUp
    // on release.
    pointer_.pointerPress = down != nullptr ? down : clickTarget_.Get();
    Execute<IPointerDownHandler>(down,
                                 [this](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
}

void EventSystem::Drag() {
    GameObject* target = dragTarget_.Get();
    if (target == nullptr) {
        return;
    }
    // Measured from the press point, not per frame: with a threshold of 10, a press at (100, 100)
    // starts dragging at (106, 108).
    if (!pointer_.dragging &&
        glm::length(pointer_.position - pointer_.pressPosition) >= dragThreshold_) {
        pointer_.dragging = true;
        pointer_.eligibleForClick = false;
        Execute<IDragHandler>(target, [this](IDragHandler& h) { h.OnBeginDrag(pointer_); });
    }
    // The frame that starts the drag can send OnDrag as well, but a pointer at rest sends nothing.
    // The delta covers this frame only, not the distance moved before the threshold.
    if (pointer_.dragging && pointer_.delta != Vector2(0.0f)) {
        Execute<IDragHandler>(target, [this](IDragHandler& h) { h.OnDrag(pointer_); });
    }
}

void EventSystem::Release(bool click) {
    // Cleared before any handler runs: one that disables this event system would otherwise enter
    // Release again through OnDisable.
    pressed_ = false;
    pointer_.eligibleForClick = false;
    GameObject* pressedObject = pointer_.pointerPress.Get();
    Execute<IPointerUpHandler>(pressedObject,
                               [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    GameObject* clickTarget = clickTarget_.Get();
    // Compares handlers, not hit objects, so pressing a button's label and letting go over its
    // icon still clicks.
    if (click && clickTarget != nullptr &&
        FindHandler<IPointerClickHandler>(pointer_.pointerCurrentRaycast.gameObject) ==
            clickTarget) {
        Execute<IPointerClickHandler>(
            clickTarget, [this](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    if (pointer_.dragging) {
        Execute<IDragHandler>(dragTarget_.Get(),
                              [this](IDragHandler& h) { h.OnEndDrag(pointer_); });
    }
    // Reset last, because the handlers above receive pointer_ and OnEndDrag needs its target.
    pointer_.dragging = false;
    pointer_.pointerPress.Reset();
    clickTarget_.Reset();
    dragTarget_.Reset();
}

}  // namespace platform
