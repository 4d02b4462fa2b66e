#pragma once
#include "platform/core/Component.h"

namespace platform {

// The scene's one ear. Sounds are not placed in space, so what it carries is global: a volume
// over everything heard and a pause of the whole mix (for the app losing focus), process-wide
// like the clocks. A second enabled listener is reported once.
class AudioListener final : public Component {
  public:
    // A linear gain, 0 to 1.
    static float Volume();
    static void SetVolume(float volume);
    // While paused nothing advances: sources keep their positions and their IsPlaying.
    static bool Pause();
    static void SetPause(bool paused);
    // Volume 1, not paused.
    static void Reset();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
