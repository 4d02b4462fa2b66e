#pragma once
// Where the last frame's time went, in milliseconds of wall clock, as Scene::RunFrame measured
// it. Read by debugging displays; nothing in play depends on it.
namespace platform {

struct FrameTimings {
    double fixedUpdateMs = 0.0;   // the components' FixedUpdate, every step of the frame
    double fixedSystemsMs = 0.0;  // the systems' fixed steps (physics)
    double updateMs = 0.0;        // Update, sequences and LateUpdate
    double renderMs = 0.0;        // the systems' Render (the 3D scene and the UI)
    double frameMs = 0.0;         // all of RunFrame
    int fixedSteps = 0;
};

}  // namespace platform
