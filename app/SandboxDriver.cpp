/*
 * Runs the sandbox from the engine's callbacks. FixedUpdate does the walking, the hand targets,
 * the line and the timed pushes, Update handles clicks, and LateUpdate moves the camera after
 * them. Clicks and timed pushes both go through Push and share pushes_ and sinceAutoPush_, so a
 * click delays the next timed push and also counts toward the next hard one. References are tested
 * before use, so a scene may leave parts out and the rest still runs.
 */
#include "app/SandboxDriver.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using platform::Vector3;

// Ties each field name to its member. Only references and tuning values are listed; running state
// such as pushes_ and lineAngle_ starts from the initial values in the class.
void SandboxDriver::Describe(platform::Fields<SandboxDriver>& f) {
    f.Field("_movement", &SandboxDriver::_movement)
        .Field("_animator", &SandboxDriver::_animator)
        .Field("_leftHandTarget", &SandboxDriver::_leftHandTarget)
        .Field("_rightHandTarget", &SandboxDriver::_rightHandTarget)
        .Field("_activeRagdoll", &SandboxDriver::_activeRagdoll)
        .Field("_activeAnimator", &SandboxDriver::_activeAnimator)
        .Field("_lineMover", &SandboxDriver::_lineMover)
        .Field("_lineRider", &SandboxDriver::_lineRider)
        .Field("_camera", &SandboxDriver::_camera)
        .Field("_pushInterval", &SandboxDriver::_pushInterval)
        .Field("_pushImpulse", &SandboxDriver::_pushImpulse)
        .Field("_hardPushEvery", &SandboxDriver::_hardPushEvery)
        .Field("_hardPushImpulse", &SandboxDriver::_hardPushImpulse);
}

void SandboxDriver::Start() {
    if (auto* active = _activeRagdoll.Get()) {
        active->OnBrokenJoint.Add(
            [this](Utilities::ActiveRagdollJoint* joint) {
                ++brokenJoints_;
                platform::Log::Info("[SandboxDriver] joint broke: {0}", joint->Name());
            },
            this);
    }
    // Remembers how far the camera stands from the robot at the start; LateUpdate uses the x part.
    // If either is missing the offset stays zero.
    if (platform::Transform* camera = _camera.Get(); camera != nullptr && _movement.Get()) {
        cameraOffset_ = camera->Position() - _movement->GetTransform().Position();
    }
}

// Counts the push even when no chest joint is found, but not when there is no ragdoll controller.
void SandboxDriver::Push(float impulse) {
    Utilities::ActiveRagdollController* active = _activeRagdoll.Get();
    if (active == nullptr) {
        return;
    }
    ++pushes_;
    Utilities::ActiveRagdollJoint* chest = nullptr;
    if (active->TryGetJointByHumanBodyBone(platform::HumanBodyBones::Chest, chest)) {
        // The direction isn't of unit length, so impulse sets the forward part exactly: 40 gives
        // (12, 4, 40).
        chest->AddForce(Vector3{0.3f, 0.1f, 1.0f} * impulse, platform::ForceMode::Impulse);
    }
    if (platform::Animator* animator = _activeAnimator.Get()) {
        animator->Play("HitReaction");
        // Asked for right after the reaction starts, because nothing later in this class brings
        // this animator back to Idle.
        animator->CrossFade("Idle", 0.7f);
    }
}

void SandboxDriver::Walk() {
    Utilities::CharacterMovement* movement = _movement.Get();
    if (movement == nullptr) {
        return;
    }
    // The camera looks along +z: right is +x, up the screen is +z.
    Vector3 input{platform::Input::GetAxisRaw("Horizontal"), 0.0f,
                  platform::Input::GetAxisRaw("Vertical")};
    // Holding the right mouse button walks toward the ground point under the pointer.
    if (platform::Input::GetMouseButton(1) && _camera.Get() != nullptr) {
        if (auto* camera = _camera->GetComponent<platform::Camera>()) {
            const Vector3 mouse = platform::Input::MousePosition();
            Vector3 origin{0.0f};
            Vector3 direction{0.0f};
            camera->ScreenPointToRay({mouse.x, mouse.y}, origin, direction);
            // Only a ray that clearly points down can meet the ground ahead of the camera. The
            // margin also keeps the division below away from zero.
            if (direction.y < -1e-4f) {
                // Finds where the ray meets the plane y = 0: from a height of 6 with direction.y
                // at -0.5, it goes 12 times the direction.
                const Vector3 ground = origin + direction * (-origin.y / direction.y);
                Vector3 toward = ground - movement->GetTransform().Position();
                toward.y = 0.0f;
                // With the pointer within 0.3 of the robot, the keyboard input stands, so the
                // robot doesn't jitter around the point it has reached.
                if (platform::Vec3::Magnitude(toward) > 0.3f) {
                    input = toward;
                }
            }
        }
    }
    const bool walk = platform::Vec3::Magnitude(input) > 0.1f;
    if (walk) {
        // Normalizing makes a diagonal as fast as a straight walk: (1, 0, 1) becomes about (0.71,
        // 0, 0.71). The test on length above keeps a zero vector out of here.
        movement->MoveTo(platform::Vec3::Normalized(input));
    } else {
        movement->Stop();
    }
    // Fades only when walking starts or stops; asking on each tick would keep starting the fade
    // again.
    if (walk != walking_) {
        walking_ = walk;
        if (platform::Animator* animator = _animator.Get()) {
            animator->CrossFade(walk ? "Walk" : "Idle", 0.25f);
        }
    }
}

void SandboxDriver::MoveHandTargets() {
    const Utilities::CharacterMovement* movement = _movement.Get();
    if (movement == nullptr) {
        return;
    }
    const platform::Transform& body = movement->GetTransform();
    const float t = platform::Time::FixedTime();
    // Two points that circle in front of the chest, in the robot's own space.
    auto place = [&](platform::Transform* target, float side, float phase) {
        if (target != nullptr) {
            // Measured from the body, x swings between 0.20 and 0.36 to the given side and y
            // between 1.35 and 1.55, while z stays at 0.3.
            const Vector3 local{side * (0.28f + 0.08f * std::cos(1.7f * t + phase)),
                                1.45f + 0.1f * std::sin(1.7f * t + phase), 0.3f};
            target->SetPosition(body.TransformPoint(local));
        }
    };
    place(_leftHandTarget.Get(), -1.0f, 0.0f);
    // The phase of half a turn sets the hands opposite each other: when the left is at its widest,
    // the right is at its narrowest.
    place(_rightHandTarget.Get(), 1.0f, 3.14159f);
}

void SandboxDriver::DrawLine() {
    Utilities::LineMover* mover = _lineMover.Get();
    if (mover == nullptr) {
        return;
    }
    // A spiral drawn a little every tick; the rider sets off once the line has some length,
    // and a new line is started when it arrives.
    if (mover->IsArrived()) {
        mover->Clear();
        lineAngle_ = 0.0f;
    }
    // Steps of 0.08 up to 12 take about 150 ticks, nearly two turns, while the radius grows from
    // about 0.6 to 2.04 around z = 4. After that the line stays as it is until the rider arrives.
    if (lineAngle_ < 12.0f) {
        lineAngle_ += 0.08f;
        const float radius = 0.6f + 0.12f * lineAngle_;
        mover->AddPosition(
            Vector3{radius * std::cos(lineAngle_), 0.0f, 4.0f + radius * std::sin(lineAngle_)});
    }
    // Waits for at least nine points. The test for arrival keeps a finished ride from starting
    // again before the line has been cleared.
    if (!mover->IsMoving() && !mover->IsArrived() && mover->TargetLine() != nullptr &&
        mover->TargetLine()->PositionCount() > 8) {
        mover->StartMove(0);
    }
    if (platform::Transform* rider = _lineRider.Get(); rider != nullptr && mover->HasPosition()) {
        rider->SetPosition(mover->CurrentMovedPosition() + Vector3{0.0f, 0.15f, 0.0f});
    }
}

void SandboxDriver::FixedUpdate() {
    Walk();
    MoveHandTargets();
    DrawLine();
    if (_pushInterval > 0.0f) {
        sinceAutoPush_ += platform::Time::FixedDeltaTime();
        if (sinceAutoPush_ >= _pushInterval) {
            sinceAutoPush_ = 0.0f;
            // pushes_ + 1 is the number of the push about to happen, so with 3 a timed push is
            // hard when it is the 3rd, 6th or 9th overall. The test for > 0 comes first to avoid a
            // remainder by zero.
            const bool hard = _hardPushEvery > 0 && (pushes_ + 1) % _hardPushEvery == 0;
            Push(hard ? _hardPushImpulse : _pushImpulse);
        }
    }
}

void SandboxDriver::Update() {
    if (platform::Input::GetMouseButtonDown(0)) {
        // Restarts the wait, so the next timed push comes a full interval after the click.
        sinceAutoPush_ = 0.0f;
        Push(platform::Input::GetKey(platform::KeyCode::LeftShift) ? _hardPushImpulse
                                                                   : _pushImpulse);
    }
}

void SandboxDriver::LateUpdate() {
    platform::Transform* camera = _camera.Get();
    const Utilities::CharacterMovement* movement = _movement.Get();
    if (camera != nullptr && movement != nullptr) {
        // Follows the walking robot along x only, so the rest of the sandbox stays in view.
        const Vector3 p = camera->Position();
        // The camera aims for half the robot's x plus the starting offset, and the next line
        // covers a tenth of the gap per frame: from 0 toward 2 it goes to 0.2, then 0.38.
        const float x = movement->GetTransform().Position().x * 0.5f + cameraOffset_.x;
        camera->SetPosition({p.x + (x - p.x) * 0.1f, p.y, p.z});
    }
}
