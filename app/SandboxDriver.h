#pragma once
// Drives the motion sandbox (Scenes/Sandbox): the arrow keys or WASD, or holding the right mouse
// button over the ground, walk the robot through its character movement and switch its clips, its
// hands follow two targets that circle in front of it, a click (or, left alone, a push every few
// seconds) shoves the active robot, whose joints break under a hard enough shove, and a line is
// drawn and ridden.
#include "platform/animation/Animator.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "toolkit/motion/ActiveRagdoll.h"
#include "toolkit/motion/CharacterMovement.h"
#include "toolkit/motion/LineMover.h"

class SandboxDriver : public platform::Component {
  public:
    int Pushes() const { return pushes_; }
    int BrokenJoints() const { return brokenJoints_; }
    // Shoves the active robot's chest away from the camera.
    void Push(float impulse);

    static void Describe(platform::Fields<SandboxDriver>& f);
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void Walk();
    void MoveHandTargets();
    void DrawLine();

    platform::Ref<Utilities::CharacterMovement> _movement;
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::Transform> _leftHandTarget;
    platform::Ref<platform::Transform> _rightHandTarget;
    platform::Ref<Utilities::ActiveRagdollController> _activeRagdoll;
    platform::Ref<platform::Animator> _activeAnimator;
    platform::Ref<Utilities::LineMover> _lineMover;
    platform::Ref<platform::Transform> _lineRider;
    platform::Ref<platform::Transform> _camera;
    // Seconds between pushes when nobody clicks; 0 for none.
    float _pushInterval = 3.0f;
    float _pushImpulse = 40.0f;
    // Every this many pushes is a hard one, strong enough to break joints.
    int _hardPushEvery = 3;
    float _hardPushImpulse = 600.0f;

    float sinceAutoPush_ = 0.0f;
    float lineAngle_ = 0.0f;
    bool walking_ = false;
    int pushes_ = 0;
    int brokenJoints_ = 0;
    platform::Vector3 cameraOffset_{0.0f};
};
