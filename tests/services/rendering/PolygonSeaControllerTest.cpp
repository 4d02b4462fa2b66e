/*
 * Checks a sea plane that trails a target in depth and fades between base colours. The fixture
 * builds the sea, its target and a shared material, then runs one frame so that the controller has
 * started before a test acts. Colour changes go in through SetBaseColor and are read back from the
 * renderer's property block, where the previous colour, the new colour and the rate between them
 * are kept. Frames of 0.02 s move both the following and the fade.
 */
#include "services/rendering/PolygonSeaController.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"

namespace Utilities {
namespace {

using platform::Color;
using platform::MaterialPropertyBlock;

const Color kRed(1.0f, 0.0f, 0.0f);
const Color kGreen(0.0f, 1.0f, 0.0f);
const Color kBlue(0.0f, 0.0f, 1.0f);

class PolygonSeaControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::GameObject* seaObject = scene.CreateObject("Sea");
        // The sea lies at depth 4 and the hole at 1, so the offset taken at the start is 3.
        seaObject->GetTransform().SetPosition({1.0f, -0.5f, 4.0f});
        seaObject->AddComponent<platform::MeshFilter>()->SetSharedMesh(
            platform::Mesh::CreatePlane());
        renderer = seaObject->AddComponent<platform::MeshRenderer>();
        material = std::make_shared<platform::Material>("Sea", "Sea");
        material->SetColor("_BaseColor", Color::White);
        renderer->SetSharedMaterial(material);
        hole = &scene.CreateObject("Hole")->GetTransform();
        hole->SetPosition({3.0f, 0.0f, 1.0f});
        sea = seaObject->AddComponent<PolygonSeaController>();
        // The references and the duration are set before the first frame, because the controller
        // starts in that frame and takes its offset from the target then.
        sea->SetSeaRenderer(renderer);
        sea->SetOffsetTarget(hole);
        sea->SetTransitionDuration(0.2f);
        scene.RunFrame(0.02f);  // Start, then the first fixed step
    }

    // Returns a copy of the overrides as they are now; a test has to call it again after a frame
    // or a new colour.
    MaterialPropertyBlock Overrides() const {
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block;
    }

    platform::Scene scene;
    platform::MeshRenderer* renderer = nullptr;
    std::shared_ptr<platform::Material> material;
    platform::Transform* hole = nullptr;
    PolygonSeaController* sea = nullptr;
};

TEST_F(PolygonSeaControllerTest, TheSeaFollowsItsTargetInDepthOnly) {
    // The target moves on all three axes, so a sea that followed it sideways or in height would
    // show.
    hole->SetPosition({-6.0f, 2.0f, 11.0f});
    scene.RunFrame(0.02f);
    const platform::Vector3 at = sea->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, -0.5f);
    EXPECT_FLOAT_EQ(at.z, 14.0f);  // the target's depth plus the first offset, 3
}

TEST_F(PolygonSeaControllerTest, TheFirstColourShowsAtOnceAndLaterOnesFadeFromTheLast) {
    sea->SetBaseColor(kRed);
    MaterialPropertyBlock block = Overrides();
    EXPECT_EQ(block.GetColor("_BaseColor"), kRed);
    // A rate of 1 means the new colour shows in full; the first colour has no earlier one to fade
    // from.
    EXPECT_FLOAT_EQ(block.GetFloat("_TransitionRate"), 1.0f);
    // Nothing runs between colours: the rate stays.
    for (int i = 0; i < 20; ++i) {
        scene.RunFrame(0.02f);
    }
    EXPECT_FLOAT_EQ(Overrides().GetFloat("_TransitionRate"), 1.0f);

    sea->SetBaseColor(kGreen);
    block = Overrides();
    EXPECT_EQ(block.GetColor("_BeforeBaseColor"), kRed);
    EXPECT_EQ(block.GetColor("_BaseColor"), kGreen);
    EXPECT_FLOAT_EQ(block.GetFloat("_TransitionRate"), 0.0f);
    scene.RunFrame(0.02f);
    scene.RunFrame(0.02f);
    // Two frames are 0.04 s of a 0.2 s fade, a fraction of 0.2 if it ran evenly. The wide bounds
    // check only that it is under way and not near its end.
    const float partway = Overrides().GetFloat("_TransitionRate");
    EXPECT_GT(partway, 0.05f);
    EXPECT_LT(partway, 0.5f);

    // A new colour within the fade restarts it from 0, from the colour of the previous call.
    sea->SetBaseColor(kBlue);
    block = Overrides();
    EXPECT_EQ(block.GetColor("_BeforeBaseColor"), kGreen);
    EXPECT_EQ(block.GetColor("_BaseColor"), kBlue);
    EXPECT_FLOAT_EQ(block.GetFloat("_TransitionRate"), 0.0f);
    // 15 frames make 0.3 s, well past the 0.2 s fade, so the rate must also stop at 1 and not run
    // on.
    for (int i = 0; i < 15; ++i) {
        scene.RunFrame(0.02f);
    }
    EXPECT_FLOAT_EQ(Overrides().GetFloat("_TransitionRate"), 1.0f);
    // The overrides carry the colours; the shared material is never copied.
    EXPECT_FALSE(renderer->OwnsMaterials());
    EXPECT_EQ(material->GetColor("_BaseColor"), Color::White);
    // The rate lives in the overrides alone, so other renderers sharing this material would not
    // fade along.
    EXPECT_FALSE(material->HasProperty("_TransitionRate"));
}

}  // namespace
}  // namespace Utilities
