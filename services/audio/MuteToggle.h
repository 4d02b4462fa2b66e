#pragma once
#include <string>

#include "platform/assets/CallList.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace Plovex {

// The player's sound switch: the store convention of a speaker button beside retry. Its choice
// is a saved preference of its own under `_preferenceKey`, kept apart from the sound manager's
// volumes (those stay in memory and start from the scene's values): on start it mutes the live
// manager again when the player left the game muted. Muting also stops what plays; unmuting
// raises `_onUnmuted`, which the scene binds to the music.
class MuteToggle : public platform::Component {
  public:
    void Start() override;
    void OnDestroy() override;

    bool IsMuted() const { return muted_; }
    void Toggle() { SetMutedPreference(!muted_); }
    void SetMutedPreference(bool muted);

    static void Describe(platform::Fields<MuteToggle>& f);
    static void DescribeMethods(platform::Methods<MuteToggle>& m);

  private:
    void Apply(bool muted);

    platform::Ref<platform::Button> _button;
    platform::Ref<platform::GameObject> _mutedMark;
    std::string _preferenceKey = "SOUND_MUTED";
    platform::CallList<> _onUnmuted;
    bool muted_ = false;
    platform::Ref<platform::Button> subscribed_;
};

}  // namespace Plovex
