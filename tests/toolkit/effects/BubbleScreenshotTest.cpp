// The popup and hit-burst prefabs drawn by GL over a small 3D frame, read back from PNG.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/UiRenderSystem.h"
#include "tests/support/OffscreenGl.h"
#include "toolkit/effects/BubbleTooltip.h"
#include "toolkit/effects/ParticleController.h"
#include "toolkit/effects/RegisterBubbles.h"

using namespace platform;
using Utilities::BubbleTooltip;
using Utilities::ParticleController;

namespace {

using testsupport::Picture;
using testsupport::Rgba;

// Pixels within `radius` of a screen point (a square) for which the test holds.
template <class F>
int CountAround(const Picture& picture, const Vector3& screen, int radius, F&& test) {
    // The point is used as picture coordinates, with fractions cut off and z ignored, so screen
    // and picture must count y from the same edge. A radius of 40 covers a square about 80 pixels
    // wide.
    const int cx = static_cast<int>(screen.x);
    const int cy = static_cast<int>(screen.y);
    return picture.Count(cx - radius, cy - radius, cx + radius, cy + radius, test);
}

// The sky's red, 0.49 * 255 = 125, keeps it out of this test.
bool White(const Rgba& p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}
bool DarkOutline(const Rgba& p) {
    return p.r < 70 && p.g < 70 && p.b < 90;
}
// The lower green limit parts gold from deeper orange, and the blue limit shuts out white.
bool Golden(const Rgba& p) {
    return p.r > 220 && p.g > 170 && p.g < 235 && p.b < 110;
}
// The burst's pale yellow to orange, which neither the sky, the ground nor the blocks show.
bool Spark(const Rgba& p) {
    // Golden letters with red above 230 pass this test too, so it can pick out sparks only away
    // from the "Level Up" popup.
    return p.r > 230 && p.g > 80 && p.b < 190 && p.r > p.b + 60;
}

// Runs its test once per kind of GL context: the flag means GLES 3.0 when true and core 3.3 when
// false. The test makes its Scene as a local, so the scene is gone before TearDown closes the
// context that its backends draw with.
class BubbleScreenshotTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Open returns an empty string on success and otherwise the reason. A skip in SetUp keeps
        // the test body from running, so a machine without such a context does not report a
        // failure.
        if (const std::string why = gl.Open(540, 960, GetParam()); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
        AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
        // Component types must be registered before a prefab that names them is instantiated.
        RegisterRenderComponents();
        RegisterUiComponents();
        RegisterBubbleComponents();
    }
    // gtest calls this after a skipped or failed SetUp as well, so Close is also reached when Open
    // did not succeed.
    void TearDown() override { gl.Close(); }

    MeshRenderer* Block(Scene& scene, const std::string& name, const Vector3& at, const Color& top,
                        const Color& side) {
        // Each block gets a material of its own, so that setting its two colours leaves the other
        // blocks alone.
        auto material = std::make_shared<Material>(name);
        material->SetColor("_BaseColor", top);
        material->SetColor("_SideColor", side);
        GameObject* block = scene.CreateObject(name);
        block->GetTransform().SetPosition(at);
        block->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
        auto* renderer = block->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // The game's bird's-eye view of a green field with a few blocks.
    void BuildFrame(Scene& scene) {
        // Both backends draw with GL, so this needs the context that SetUp opened.
        scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>(1024));
        UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        // Kept for the test, which uses it to find where world points land in the picture. It
        // belongs to the scene and is valid as long as the scene lives.
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0.49f, 0.78f, 0.95f));
        camera->SetFieldOfView(50.0f);
        // From 16 up and pitched down 55 degrees, the view axis meets the ground 16 / tan(55) =
        // 11.2 ahead, at about z 0.2, so the blocks lie round the middle of the view.
        cam->GetTransform().SetPosition({0.0f, 16.0f, -11.0f});
        cam->GetTransform().SetEulerAngles({55.0f, 0.0f, 0.0f});

        GameObject* sun = scene.CreateObject("Sun");
        sun->AddComponent<Light>();
        sun->GetTransform().SetEulerAngles({55.0f, -35.0f, 0.0f});

        GameObject* ground = scene.CreateObject("Ground");
        ground->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(30.0f));
        ground->AddComponent<MeshRenderer>()->SetSharedMaterial(
            RenderAssets::LoadMaterial("Materials/Ground"));

        Block(scene, "Lilac", {-2.5f, 0.5f, 1.0f}, Color(0.62f, 0.5f, 0.9f),
              Color(0.45f, 0.35f, 0.75f));
        Block(scene, "Coral", {2.0f, 0.5f, 3.5f}, Color(0.95f, 0.45f, 0.5f),
              Color(0.75f, 0.3f, 0.35f));
        Block(scene, "Sky", {0.5f, 0.5f, -2.0f}, Color(0.35f, 0.6f, 0.95f),
              Color(0.25f, 0.45f, 0.8f));
    }

    std::string Save(const std::string& name) {
        // The context flag goes into the file name, so that the two runs keep separate pictures.
        return gl.SaveAndSwap(testsupport::ContextFileName(GetParam(), name));
    }

    testsupport::OffscreenGl gl;
    Camera* camera = nullptr;
};

TEST_P(BubbleScreenshotTest, PopupsAndAHitBurstShowOverTheField) {
    Scene scene;
    BuildFrame(scene);
    // Opened before the prefabs load, so that an error logged while they are built is counted.
    LogCapture log;
    GameObject* numberObject = Templates::Instantiate(scene, "Prefabs/Popups/NumberPopup", nullptr);
    GameObject* levelObject = Templates::Instantiate(scene, "Prefabs/Popups/LevelUpPopup", nullptr);
    GameObject* hitObject = Templates::Instantiate(scene, "Prefabs/Effects/HitParticles", nullptr);
    ASSERT_TRUE(numberObject != nullptr && levelObject != nullptr && hitObject != nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    auto* number = numberObject->GetComponent<BubbleTooltip>();
    auto* levelUp = levelObject->GetComponent<BubbleTooltip>();
    auto* hit = hitObject->GetComponent<ParticleController>();
    ASSERT_TRUE(number != nullptr && levelUp != nullptr && hit != nullptr);
    // Has to come before StartAnimation, since Initialize hides the popup.
    number->Initialize();
    levelUp->Initialize();

    // A number swallowed on the lilac block, "Level Up" over the middle, a bullet hit to the
    // right; a fifth of a second later the popups have risen and the sparks spread.
    number->StartAnimation("+12", {-2.5f, 1.0f, 1.0f});
    levelUp->StartAnimation("Level Up", {0.0f, 1.0f, 6.0f});
    hit->Play({3.0f, 1.2f, -1.0f});
    // Nine frames here and a tenth below make 10 * 0.02 = 0.2 s. The tenth is not swapped by the
    // loop, because Save reads the picture first and swaps afterwards.
    for (int i = 0; i < 9; ++i) {
        scene.RunFrame(0.02f);
        gl.Window().Swap();
    }
    scene.RunFrame(0.02f);
    const std::string path = Save("bubbles.png");
    // Checked before the pixels, so that a popup already hidden or a burst already over is told
    // apart from a drawing fault.
    ASSERT_TRUE(number->GetGameObject().ActiveInHierarchy());
    ASSERT_GT(hit->GetParticleSystem()->ParticleCount(), 0);

    const Picture png(path);
    ASSERT_TRUE(png.Loaded()) << path;
    ASSERT_EQ(png.Width(), 540);

    // "+12": white letters with their dark outline where the popup now stands.
    const Vector3 numberAt = camera->WorldToScreenPoint(number->GetTransform().Position());
    EXPECT_GT(CountAround(png, numberAt, 40, White), 250);
    EXPECT_GT(CountAround(png, numberAt, 40, DarkOutline), 150);
    // "Level Up": golden ink, larger.
    const Vector3 levelAt = camera->WorldToScreenPoint(levelUp->GetTransform().Position());
    EXPECT_GT(CountAround(png, levelAt, 90, Golden), 1500);
    // The sparks round the hit point, and no spark colour far from it.
    const Vector3 hitAt = camera->WorldToScreenPoint({3.0f, 1.2f, -1.0f});
    EXPECT_GT(CountAround(png, hitAt, 70, Spark), 60);
    EXPECT_EQ(CountAround(png, camera->WorldToScreenPoint({-4.0f, 0.0f, -3.0f}), 60, Spark), 0);

    // Once faded, the number popup and the burst leave nothing behind.
    for (int i = 0; i < 50; ++i) {
        // Fifty frames and one more add 51 * 0.02 = 1.02 s, which brings the total to 1.22 s.
        scene.RunFrame(0.02f);
        gl.Window().Swap();
    }
    scene.RunFrame(0.02f);
    const std::string after = Save("bubbles-after.png");
    const Picture later(after);
    ASSERT_TRUE(later.Loaded());
    EXPECT_FALSE(number->GetGameObject().ActiveInHierarchy());
    // The square is still the one from the first picture, where the letters stood. A count of zero
    // also relies on the background showing no white there.
    EXPECT_EQ(CountAround(later, numberAt, 40, White), 0);
    EXPECT_EQ(CountAround(later, hitAt, 70, Spark), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, BubbleScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             // These become the endings of the test names, which gtest requires to
                             // be distinct and free of spaces and punctuation.
                             return paramInfo.param ? "Gles30" : "GlCore33";
                         });

}  // namespace
