#pragma once
// Shakes a target about the pose it had when the component was created: every fixed step a
// random offset and a jitter of the rotation, both as large as the intensity, which decays by a
// fixed amount a step. The target keeps its last shaken pose when the shake ends.
#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace Utilities {

class ObjectShake final : public platform::Component {
  public:
    // Starts from the full intensity, unless a shake runs.
    void BeginShake();
    void StopShake();
    bool IsShaking() const { return _isShaking; }
    float CurrentIntensity() const { return _tempShakeIntensity; }

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(platform::Fields<ObjectShake>& f);
    static void DescribeMethods(platform::Methods<ObjectShake>& m);

  private:
    platform::Ref<platform::Transform> _targetTransform;
    float _shakeDecay = 0.003f;
    float _shakeIntensity = 0.2f;
    bool _isShaking = false;
    platform::Vector3 _originLocalPosition{0.0f};
    platform::Quaternion _originLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _tempShakeIntensity = 0.0f;
    platform::LogOnce _noTarget;
};

}  // namespace Utilities
