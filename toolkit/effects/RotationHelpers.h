#pragma once
// Small rotation components for scenes: a billboard that turns as the camera does, a constant
// turn per fixed step, and a random turn once when created.
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace Utilities {

// Every fixed step, takes the main camera's world rotation.
class LookAtCamera final : public platform::Component {
  public:
    void FixedUpdate() override;
    static void Describe(platform::Fields<LookAtCamera>& f);
};

// Every fixed step, turns by the Euler angles _deltaRotationDegree (degrees per step, about
// the object's own axes).
class AutoRotation final : public platform::Component {
  public:
    void FixedUpdate() override;
    static void Describe(platform::Fields<AutoRotation>& f);

  private:
    platform::Vector3 _deltaRotationDegree{0.0f};
};

// When created, gives the target this object's world rotation with each unconstrained angle
// replaced by a random one in its range (the shared generator, x then y then z).
class RandomRotationOnCreate final : public platform::Component {
  public:
    void Awake() override;
    static void Describe(platform::Fields<RandomRotationOnCreate>& f);

  private:
    platform::Ref<platform::Transform> _targetTransform;
    float _rangeMinXDegree = 0.0f;
    float _rangeMaxXDegree = 0.0f;
    float _rangeMinYDegree = 0.0f;
    float _rangeMaxYDegree = 0.0f;
    float _rangeMinZDegree = 0.0f;
    float _rangeMaxZDegree = 0.0f;
    bool _constraintX = false;
    bool _constraintY = false;
    bool _constraintZ = false;
};

}  // namespace Utilities
