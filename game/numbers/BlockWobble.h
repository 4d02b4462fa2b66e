#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

// A short shake of a number block's glyphs: the visual turns back and forth about the block's
// up axis, the swing dying away over the duration, then rests where it was. It moves only the
// glyph row (no collider), so play does not change.
class BlockWobble : public platform::Component {
  public:
    // Starts the shake, or lets a running one go on.
    void Begin();
    bool IsWobbling() const { return _isWobbling; }
    void SetTarget(platform::Transform* target) { _target = target; }
    // The turn, in degrees, the shake gives `elapsed` seconds after it began; 0 once it is over.
    float AngleAt(float elapsed) const;

    void Update() override;
    void OnDisable() override;

    static void Describe(platform::Fields<BlockWobble>& f);

  private:
    void Rest();

    platform::Ref<platform::Transform> _target;
    float _duration = 0.45f;
    float _maxAngle = 16.0f;
    float _frequency = 7.0f;
    bool _isWobbling = false;
    float _elapsed = 0.0f;
    platform::Quaternion _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
