/*
 * Finds number blocks that the HUD covers when a level starts. BlocksUnderHud takes the pose and
 * lens of the collecting camera, gives them to a temporary camera and projects the middle of each
 * block for several screen shapes. A block is reported when that point falls inside the rect of a
 * HUD part. The check borrows the follow offset, the global screen size and a scene object, and
 * puts them back or removes them before it returns its findings.
 */
#include "tools/levelcheck/HudClearance.h"

#include "game/flow/Level.h"
#include "game/numbers/NumberSetter.h"
#include "game/player/PlayerController.h"
#include "platform/camera/CameraStages.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "tools/levelcheck/ComponentFields.h"

namespace levelcheck {

// Portrait sizes from 9:16 down to a narrow 1:3. The static list is built on the first call, so
// the returned reference stays valid.
const std::vector<ScreenShape>& HudCheckShapes() {
    static const std::vector<ScreenShape> shapes = {{540, 960}, {400, 900}, {300, 900}};
    return shapes;
}

// Names of objects under "UI/" in the scene. Their order counts: it decides which part is reported
// when several overlap at a point.
const std::vector<std::string>& HudParts() {
    static const std::vector<std::string> parts = {"Score", "Countdown", "Level", "RetryButton",
                                                   "SoundButton"};
    return parts;
}

namespace {

// Where the block shows: the middle of its collider, or its origin without one.
platform::Vector3 BlockCentre(const platform::GameObject& object) {
    const platform::Transform& transform = object.GetTransform();
    if (const auto* collider = object.GetComponent<platform::Collider>()) {
        // The collider's centre is given relative to the object, so it has to go through the
        // transform before it can be projected.
        return transform.TransformPoint(collider->ShapeCenter());
    }
    return transform.Position();
}

}  // namespace

std::vector<HudCover> BlocksUnderHud(platform::Scene& scene, const Level& level, float offsetFactor,
                                     const std::vector<ScreenShape>& shapes,
                                     std::vector<std::string>& errors) {
    std::vector<HudCover> covers;
    const Game::PlayerController* player = level.PlayerControllerOf();
    platform::VirtualCamera* view = player != nullptr ? player->CollectingPhaseCamera() : nullptr;
    const auto* root = RefField<platform::GameObject>(level, "_obstaclesAnchorRoot");
    // An empty result can mean "nothing covered" or "could not check", so callers have to look at
    // errors as well. This return and the one for a missing HUD part come before anything is
    // changed, so there is nothing to undo.
    if (view == nullptr || root == nullptr) {
        errors.push_back(
            "HoleController._virtualCameraBirdEye: no collecting camera to check the "
            "HUD against");
        return covers;
    }
    std::vector<const platform::RectTransform*> parts;
    for (const std::string& name : HudParts()) {
        const platform::GameObject* object = scene.Find("UI/" + name);
        const auto* rect =
            object != nullptr ? object->GetComponent<platform::RectTransform>() : nullptr;
        if (rect == nullptr) {
            errors.push_back("Prefabs/UI.json: " + name + ": no HUD part with a rect");
            return covers;
        }
        parts.push_back(rect);
    }

    // The camera as the level starts: the collecting camera's pose over the hole's start, at
    // the offset the phase pulls it to for the starting hole.
    auto* follow = view->GetGameObject().GetComponent<platform::CameraFollowOffset>();
    const platform::Vector3 designed =
        follow != nullptr ? follow->FollowOffset() : platform::Vector3(0.0f);
    if (follow != nullptr) {
        // The scaled offset must be in place when the camera state is computed and is taken back
        // right after. With a factor of 1.5, an offset of (0, 10, -5) is used as (0, 15, -7.5).
        follow->SetFollowOffset(designed * offsetFactor);
    }
    view->UpdateCameraState(0.0f);
    if (follow != nullptr) {
        follow->SetFollowOffset(designed);
    }
    const platform::CameraState& state = view->State();
    // A camera of its own lets the check project points without moving one that the scene already
    // has.
    platform::GameObject* probe = scene.CreateObject("HudCheckCamera");
    auto* camera = probe->AddComponent<platform::Camera>();
    probe->GetTransform().SetPositionAndRotation(state.FinalPosition(), state.FinalOrientation());
    camera->SetFieldOfView(state.lens.FieldOfView);
    camera->SetClipPlanes(state.lens.NearClipPlane, state.lens.FarClipPlane);

    // The screen size is shared by the whole program, so it is remembered here and restored after
    // the last shape.
    const int oldWidth = platform::Screen::Width();
    const int oldHeight = platform::Screen::Height();
    for (const ScreenShape& shape : shapes) {
        platform::Screen::SetSize(shape.width, shape.height);
        for (const platform::Transform* child : root->GetTransform().Children()) {
            const platform::GameObject& object = child->GetGameObject();
            // Only direct children of the anchor root that carry a NumberSetter count as blocks.
            if (object.GetComponent<NumberSetter>() == nullptr) {
                continue;
            }
            const platform::Vector3 at = camera->WorldToScreenPoint(BlockCentre(object));
            // A point level with or behind the camera has no real place on the screen, though its
            // x and y could still land in a rect.
            if (at.z <= 0.0f) {
                continue;
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                // The rect is read anew after each SetSize, so it can follow the screen shape.
                // Only the block's middle is tested, not its extent.
                if (parts[i]->ScreenRect().Contains({at.x, at.y})) {
                    covers.push_back({object.Name(), HudParts()[i], shape});
                    // One entry per block and shape is enough. The same block can still appear
                    // once for each of the shapes.
                    break;
                }
            }
        }
    }
    platform::Screen::SetSize(oldWidth, oldHeight);
    scene.DestroyImmediate(probe);
    return covers;
}

}  // namespace levelcheck
