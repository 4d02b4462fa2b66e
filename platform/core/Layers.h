#pragma once
#include <string>
#include <string_view>

namespace platform {

// The 32 object layers and their names. Physics and cameras select layers by mask.
class Layers {
  public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;

    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void Define(int layer, std::string name);
    static unsigned Mask(std::string_view name);
    // Back to the built-in names and the game's own, as a fresh process has them.
    static void Reset();
};

}  // namespace platform
