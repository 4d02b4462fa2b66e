#pragma once
// A number block whose materials are set from outside as a whole: the danger and special flags
// never switch them.
#include <vector>

#include "game/numbers/NumberSetter.h"

class PlayerNumberSetter final : public NumberSetter {
  public:
    // Every glyph renderer shares this material list from now on.
    void UpdateColorData(const std::vector<platform::MaterialRef>& materials);
    void SetColor(bool isdanger, bool isSpecial) override;

    static void Describe(platform::Fields<PlayerNumberSetter>& f);
};
