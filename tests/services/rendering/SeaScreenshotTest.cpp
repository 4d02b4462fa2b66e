// The sea controller's cross-fade on the GPU: the colours and the rate it writes through the
// renderer's overrides are what the Sea shader draws.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "services/rendering/PolygonSeaController.h"
#include "tests/support/OffscreenGl.h"

namespace Utilities {
namespace {

using platform::Color;
using testsupport::Picture;
using testsupport::Rgba;

TEST(SeaScreenshot, TheCrossFadeMovesTheDrawnColourFromTheOldToTheNew) {
    testsupport::OffscreenGl gl;
    // A machine that cannot make a GL context skips the test instead of failing it.
    if (const std::string why = gl.Open(120, 120); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Declared after gl, so it is destroyed first, while the window and its context are still
    // open.
    platform::Scene scene;
    scene.GetOrAddSystem<platform::RenderSystem>()->SetBackend(
        std::make_unique<platform::GlRenderBackend>(1024));
    platform::GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<platform::Camera>();
    cam->GetTransform().SetPosition({0.0f, 8.0f, -4.0f});
    // Looking down at 60 degrees from height 8, the view's centre meets the sea near z = -4 + 8 /
    // tan 60 = 0.6, so the middle pixel shows water.
    cam->GetTransform().SetEulerAngles({60.0f, 0.0f, 0.0f});
    scene.CreateObject("Sun")->AddComponent<platform::Light>();

    auto material = std::make_shared<platform::Material>("Sea", "Sea");
    material->SetFloat("_WaveHeight", 0.05f);
    material->SetFloat("_WaveLength", 4.0f);
    platform::GameObject* seaObject = scene.CreateObject("Sea");
    seaObject->AddComponent<platform::MeshFilter>()->SetSharedMesh(
        platform::Mesh::CreatePlane(40.0f, 32));
    auto* renderer = seaObject->AddComponent<platform::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->SetCastShadows(false);
    auto* sea = seaObject->AddComponent<PolygonSeaController>();
    sea->SetSeaRenderer(renderer);
    sea->SetTransitionDuration(0.5f);

    // Each call advances the scene by one 0.02 s frame before reading the middle pixel of the 120
    // by 120 picture, so taking a sample also moves the fade on.
    auto centre = [&](const std::string& name) {
        scene.RunFrame(0.02f);
        const Picture image(gl.SaveAndSwap(name));
        EXPECT_TRUE(image.Loaded());
        return image.At(60, 60);
    };
    sea->SetBaseColor(Color(0.9f, 0.15f, 0.1f));
    // The first colour must show within a single frame, without a visible fade from an earlier
    // one.
    const Rgba first = centre("sea-first.png");
    EXPECT_GT(first.r, first.b + 60) << first.r << "," << first.g << "," << first.b;

    sea->SetBaseColor(Color(0.1f, 0.3f, 0.95f));
    // One step is 0.02 / 0.5, or 4 % of the fade.
    const Rgba start = centre("sea-fade-start.png");  // one step into the fade: still red
    EXPECT_GT(start.r, start.b + 40) << start.r << "," << start.g << "," << start.b;
    // 30 frames make 0.6 s, longer than the 0.5 s transition, so the fade has ended before the
    // last sample.
    for (int i = 0; i < 30; ++i) {
        scene.RunFrame(0.02f);
    }
    const Rgba end = centre("sea-fade-end.png");
    EXPECT_GT(end.b, end.r + 60) << end.r << "," << end.g << "," << end.b;
}

}  // namespace
}  // namespace Utilities
