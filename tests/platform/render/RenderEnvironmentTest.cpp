// Sky and fog: an Environment in the scene makes its settings current while enabled, every view
// carries them, and fog weighs in with distance.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

TEST(RenderEnvironment, FogWeighsInFromItsStartToItsEnd) {
    RenderEnvironment air;
    air.fogStart = 10.0f;
    air.fogEnd = 30.0f;
    EXPECT_EQ(air.FogAt(50.0f), 0.0f) << "fog off";
    air.fog = true;
    const struct {
        float distance;
        float weight;
    } cases[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.5f}, {30.0f, 1.0f}, {90.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(air.FogAt(c.distance), c.weight) << c.distance;
    }
    air.fogEnd = air.fogStart;  // a wall of fog rather than a division by zero
    EXPECT_EQ(air.FogAt(9.0f), 0.0f);
    EXPECT_EQ(air.FogAt(10.0f), 1.0f);
}

TEST(RenderEnvironment, AnEnvironmentIsCurrentWhileEnabledAndReachesEveryView) {
    Scene scene;
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    RenderSystem* system = scene.GetSystem<RenderSystem>();
    EXPECT_FALSE(system->BuildView(*camera, {}).environment.sky);

    GameObject* look = scene.CreateObject("Look");
    RenderEnvironment dusk;
    dusk.sky = true;
    dusk.skyTopColor = Color(0.2f, 0.1f, 0.4f);
    dusk.fog = true;
    dusk.fogStart = 12.0f;
    Environment* environment = look->AddComponent<Environment>();
    environment->SetSettings(dusk);
    const ViewData view = system->BuildView(*camera, {});
    EXPECT_TRUE(view.environment.sky);
    EXPECT_EQ(view.environment.skyTopColor, dusk.skyTopColor);
    EXPECT_TRUE(view.environment.fog);
    EXPECT_EQ(view.environment.fogStart, 12.0f);

    // A second one takes over; disabling the first then leaves the second in place.
    GameObject* other = scene.CreateObject("Other");
    Environment* second = other->AddComponent<Environment>();
    EXPECT_EQ(RenderEnvironment::Current().fogStart, second->Settings().fogStart);
    environment->SetEnabled(false);
    EXPECT_EQ(RenderEnvironment::Current().fogStart, second->Settings().fogStart);
    second->SetEnabled(false);
    EXPECT_TRUE(RenderEnvironment::Current().sky) << "the second gives back what it found";
    scene.DestroyImmediate(look);
    scene.DestroyImmediate(other);
    RenderEnvironment::Reset();
    EXPECT_FALSE(RenderEnvironment::Current().sky);
    EXPECT_FALSE(RenderEnvironment::Current().fog);
}

}  // namespace
}  // namespace platform
