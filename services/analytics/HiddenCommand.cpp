/*
 * Two raycasters that use the event system's raycast calls to watch the pointer. One turns each
 * new press into a digit and compares the latest digits with a password, leaving the results
 * untouched. The other appends one fixed receiver to the results and stores the pointer's
 * position. Both change their own state inside Raycast, so they follow the pointer only while the
 * event system keeps calling them.
 */
#include "services/analytics/HiddenCommand.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace Plovex {

void HiddenCommand::Describe(platform::Fields<HiddenCommand>& f) {
    f.Field("camera", &HiddenCommand::camera).Field("password", &HiddenCommand::password);
}

void HiddenCommand::Awake() {
    SetPassword(password);
}

void HiddenCommand::SetPassword(std::string code) {
    // The fallback holds a character that the grid cannot produce, so an empty code can never be
    // matched. The blanks put in the word mean that a whole code must be tapped after each change
    // of password.
    password = code.empty() ? std::string(kInertPassword) : std::move(code);
    word.assign(password.size(), ' ');
}

platform::Camera* HiddenCommand::EventCamera() const {
    platform::Camera* set = camera.Get();
    return set != nullptr ? set : platform::Camera::Main();
}

void HiddenCommand::Raycast(const platform::PointerEventData& eventData,
                            std::vector<platform::RaycastResult>& /*results*/) {
    // A press counts once: the first eligible call reads the key and sets the flag, and later
    // calls wait here until eligibleForClick drops.
    if (down) {
        down = eventData.eligibleForClick;
        return;
    }
    if (!eventData.eligibleForClick) {
        down = false;
        return;
    }
    const int width = platform::Input::ScreenWidth();
    const int height = platform::Input::ScreenHeight();
    // On a 1080 x 1920 screen a tap at (900, 200) gives column 2 and row 0, so key '3'.
    const int column = static_cast<int>(std::floor(eventData.position.x * 3.0f / width));
    const int row = static_cast<int>(std::floor(eventData.position.y * 3.0f / height));
    if (column >= 0 && column <= 2 && row >= 0 && row <= 2 && !word.empty()) {
        // Dropping the oldest key as the newest is added keeps the word as long as the password.
        // With password "123", the word "512" becomes "123" on a tap of 3.
        word.erase(0, 1);
        word.push_back(static_cast<char>('1' + column + 3 * row));
        if (word == password && onMatch) {
            onMatch();
        }
    }
    down = true;
}

void FullScreenInputHandler::Describe(platform::Fields<FullScreenInputHandler>& f) {
    f.Field("attachedCamera", &FullScreenInputHandler::attachedCamera)
        .Field("receiver", &FullScreenInputHandler::receiver)
        .Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
}

void FullScreenInputHandler::Raycast(const platform::PointerEventData& eventData,
                                     std::vector<platform::RaycastResult>& results) {
    const platform::Vector2& position = eventData.position;
    const float width = static_cast<float>(platform::Input::ScreenWidth());
    const float height = static_cast<float>(platform::Input::ScreenHeight());
    // Written as a negated range so that a NaN coordinate is rejected too. Outside the screen the
    // last stored position stays.
    if (!(position.x >= 0.0f && position.x < width && position.y >= 0.0f && position.y < height)) {
        return;
    }
    platform::RaycastResult hit;
    hit.gameObject = receiver.Get();
    hit.module = this;
    hit.distance = distanceFromCamera;
    hit.index = static_cast<int>(results.size());
    if (platform::Camera* cameraUsed = attachedCamera.Get()) {
        const platform::Transform& view = cameraUsed->GetTransform();
        hit.worldPosition = view.Position() + view.Forward() * distanceFromCamera;
        hit.worldNormal = -view.Forward();
    }
    hit.screenPosition = position;
    // Without a receiver no hit is reported, yet the position below is still updated.
    if (hit.gameObject != nullptr) {
        results.push_back(hit);
    }
    normalizedScreenPosition = position / std::min(width, height);
    screenPosition = position;
}

}  // namespace Plovex
