#pragma once
// What the phases show on the level's screen UI: the countdown, the drag hint and the
// hold-to-shoot hint. The level's UI implements it, so that the phases know nothing of the
// level's flow above them.
#include <string>

#include "platform/core/Component.h"

namespace Game {

class PhaseUI : public platform::Component {
  public:
    virtual void SetCountdownText(const std::string& text) = 0;
    virtual void ShowCountdown() = 0;
    virtual void HideCountdown() = 0;
    virtual void ShowHoldToShootText() = 0;
    virtual void HideHoldToShootText() = 0;
    virtual void ShowDragHint() = 0;
    virtual void HideDragHint() = 0;
};

}  // namespace Game
