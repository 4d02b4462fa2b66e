/*
 * Keeps one process-wide table of layer names, filled with the defaults on first use and edited in
 * place afterwards. Define and Reset write to it, and the look-ups in both directions read it.
 * Mask builds on NameToLayer and turns the number found into one bit.
 */
#include "platform/core/Layers.h"

#include <array>

namespace platform {
namespace {
using LayerNames = std::array<std::string, Layers::Count>;

// The engine's built-in layers and the game's own, which data and code name.
LayerNames DefaultNames() {
    LayerNames n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Obstacles";
    n[9] = "Ground";
    n[10] = "Hole";
    n[11] = "Enemy";
    n[12] = "Bullet";
    n[13] = "Ragdoll";
    return n;
}

LayerNames& Names() {
    static LayerNames names = DefaultNames();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < Count; ++i) {
        // Unnamed slots hold empty strings; without the first test an empty name would match slot
        // 3 of the defaults.
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < Count ? Names()[static_cast<size_t>(layer)] : std::string();
}

void Layers::Define(int layer, std::string name) {
    if (layer >= 0 && layer < Count) {
        Names()[static_cast<size_t>(layer)] = std::move(name);
    }
}

void Layers::Reset() {
    Names() = DefaultNames();
}

unsigned Layers::Mask(std::string_view name) {
    const int layer = NameToLayer(name);
    // "Water" is layer 4 and gives 16; an unknown name gives 0, which selects no layer.
    return layer < 0 ? 0u : (1u << layer);
}

}  // namespace platform
