#pragma once
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace platform {

class BaseRaycaster;
class Camera;

// One thing under a screen point, as a raycaster found it.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    BaseRaycaster* module = nullptr;
    // From the event camera, for raycasters that hit the world; 0 for screen-space UI.
    float distance = 0.0f;
    // Draw order inside the raycaster: higher is on top.
    int depth = 0;
    // The raycaster's SortOrderPriority when it reported the hit.
    int sortingOrder = 0;
    Vector2 screenPosition{0.0f};
    Vector3 worldPosition{0.0f};
    Vector3 worldNormal{0.0f};
    // Its place among the hits the raycasters reported, before sorting.
    int index = 0;
    int sortingLayer = 0;
    int displayIndex = 0;

    bool IsValid() const { return gameObject != nullptr; }
};

// The one pointer (touch 0) as the event system tracks it.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};
    Vector2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object that took the press (a down or click handler); null while up.
    Ref<GameObject> pointerPress;
    bool dragging = false;
    // From the press until the pointer starts dragging or is released: a release now would
    // still count as a click.
    bool eligibleForClick = false;
};

// Components take pointer events by deriving from these as well as from Component. Events go
// to the nearest object, from the hit object up through its parents, with a handler.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Raised on release when the pointer is still over the object it pressed.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Once the pointer has moved the drag threshold away from its press point.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& /*data*/) {}
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData& /*data*/) {}
};

// Finds what lies under a screen point. Raycasters sign in while enabled; kits derive their
// own (world objects, test hooks) and the event system asks all of them. A derived class that
// overrides OnEnable or OnDisable must call these.
class BaseRaycaster : public Component {
  public:
    // The camera whose view the raycaster tests against; screen-space UI has none.
    virtual Camera* EventCamera() const;
    // Appends every hit at the point (pixels from the bottom left) in any order.
    virtual void Raycast(const Vector2& /*screenPoint*/, std::vector<RaycastResult>& /*results*/) {}
    // The same for the pointer as the event system tracks it; raycasters that need more than
    // the position (the press's click eligibility) override this one.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
        Raycast(eventData.position, results);
    }
    // Raycasters with a higher priority report hits in front of lower ones.
    virtual int SortOrderPriority() const { return 0; }

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<BaseRaycaster*>& All();
};

// Turns touch 0 of platform::Input into pointer down, up, click and drag events on the UI, once
// per frame in its Update. The newest enabled event system is the current one.
class EventSystem final : public Component {
  public:
    static EventSystem* Current();

    // Every hit of every enabled raycaster of this scene at the point, front first: higher
    // raycaster priority, then higher depth, then nearer.
    void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& results) const;
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // True when the pointer, as last processed, is over something a raycaster reports.
    bool IsPointerOverGameObject() const { return pointer_.pointerCurrentRaycast.IsValid(); }
    const PointerEventData& Pointer() const { return pointer_; }
    bool IsPointerPressed() const { return pressed_; }

    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Reads touch 0 and sends this frame's events; Update calls it.
    void Process();

    void Update() override { Process(); }
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<EventSystem>& f);

  private:
    void Press();
    void Drag();
    void Release(bool click);
    void UpdateCurrentRaycast();

    float dragThreshold_ = 10.0f;
    PointerEventData pointer_;
    bool pressed_ = false;
    Ref<GameObject> clickTarget_;
    Ref<GameObject> dragTarget_;
};

}  // namespace platform
