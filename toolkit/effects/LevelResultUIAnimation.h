#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"

namespace Utilities {

// The pop-in of a result picture: shown on BeginAnimation, it grows from baseScale to
// targetScale, holds, then settles back to baseScale, on the frame clock.
//
// The picture is usually drawn from several shapes under one image, so hiding it deactivates
// the image's object rather than the image alone; keep this component on another object (a
// parent) so that it goes on ticking while the picture is hidden.
class LevelResultUIAnimation final : public platform::Component {
  public:
    platform::Ref<platform::Image> levelCompleteImg;
    float baseScale = 1.0f;
    float targetScale = 2.0f;
    float scaleInEdgeIn = 0.0f;
    float scaleInEdgeOut = 0.2f;
    float scaleOutEdgeIn = 0.3f;
    float scaleOutEdgeOut = 0.5f;
    // Frame clock at BeginAnimation; plus infinity until then.
    float startTime = platform::Mathf::Infinity;

    // Hides the picture and forgets the start.
    void Init();
    // Shows the picture and starts the pop from now.
    void BeginAnimation();
    bool IsPlayingAnim() const;

    // The picture's scale `elapsed` seconds after BeginAnimation (minus infinity before it).
    float ScaleAt(float elapsed) const;

    void Update() override;

    static void Describe(platform::Fields<LevelResultUIAnimation>& f);

  private:
    void ApplyScale();
};

}  // namespace Utilities
