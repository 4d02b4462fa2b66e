#pragma once

namespace platform {

// Registers every render component that data may name: MeshFilter, MeshRenderer, Camera,
// Light, LineRenderer and ParticleSystem. Safe to call more than once.
void RegisterRenderComponents();

}  // namespace platform
