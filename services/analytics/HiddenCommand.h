#pragma once
// A secret tap code: the screen is a 3 x 3 grid of keys (bottom row 1 2 3, top row 7 8 9), the
// last keys tapped are kept, and onMatch runs when they spell the password. It sits among the
// event system's raycasters but never reports a hit, so the UI gets every touch as before.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Object.h"
#include "platform/ui/EventSystem.h"

namespace platform {
class Camera;
}

namespace Plovex {

class HiddenCommand : public platform::BaseRaycaster {
  public:
    // Made of a character no key produces, so a command without a password never matches.
    static constexpr const char* kInertPassword = "-";

    void Awake() override;

    platform::Camera* EventCamera() const override;
    using platform::BaseRaycaster::Raycast;
    void Raycast(const platform::PointerEventData& eventData,
                 std::vector<platform::RaycastResult>& results) override;

    std::function<void()> onMatch;

    const std::string& Password() const { return password; }
    void SetPassword(std::string code);
    const std::string& Word() const { return word; }

    static void Describe(platform::Fields<HiddenCommand>& f);

  private:
    platform::Ref<platform::Camera> camera;
    std::string password;
    std::string word;
    bool down = false;
};

// Reports one receiver as hit wherever the pointer is on the screen, so that it gets every
// pointer event, and keeps the pointer's position in pixels and over the shorter screen side.
class FullScreenInputHandler : public platform::BaseRaycaster {
  public:
    platform::Camera* EventCamera() const override { return attachedCamera.Get(); }
    using platform::BaseRaycaster::Raycast;
    void Raycast(const platform::PointerEventData& eventData,
                 std::vector<platform::RaycastResult>& results) override;

    const platform::Vector2& NormalizedScreenPosition() const { return normalizedScreenPosition; }
    const platform::Vector2& ScreenPosition() const { return screenPosition; }

    static void Describe(platform::Fields<FullScreenInputHandler>& f);

  private:
    platform::Ref<platform::Camera> attachedCamera;
    platform::Ref<platform::GameObject> receiver;
    float distanceFromCamera = 10.0f;
    platform::Vector2 normalizedScreenPosition{0.0f};
    platform::Vector2 screenPosition{0.0f};
};

}  // namespace Plovex
