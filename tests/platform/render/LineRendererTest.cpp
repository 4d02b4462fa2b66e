// Line renderers: the ribbon built through the points, its width, colours and facing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

// Gives each test its own scene, with a camera ten units above the origin looking straight down
// and a line object that has no points set yet. From there, a line in the ground plane is seen
// flat on.
class LineRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* cam = scene.CreateObject("Main Camera");
        camera = cam->AddComponent<Camera>();
        cam->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
        cam->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
        line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    }

    // Builds the ribbon for the fixture's camera before handing out the mesh, since the ribbon's
    // facing depends on the camera. Call it again after changing the line.
    const Mesh& Built() {
        line->PrepareForCamera(*camera);
        return *line->DrawnMesh();
    }

    Scene scene;
    Camera* camera = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(LineRendererTest, TheRibbonRunsThroughThePointsAtItsWidthFacingTheCamera) {
    line->SetPositions({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    line->SetWidth(1.0f, 0.5f);
    const Mesh& mesh = Built();
    ASSERT_EQ(mesh.VertexCount(), 6);
    // Each segment is two triangles of three indices, doubled for the back: 12.
    EXPECT_EQ(mesh.GetTriangles().size(), 2u * 12u);  // two segments, both sides
    // The middle point is half way along the line, so its width is half way between 1.0 and 0.5.
    const float widths[] = {1.0f, 0.75f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        // Vertices 2i and 2i + 1 are the ribbon's two edges at point i: their distance is the
        // width and their midpoint is the point itself.
        const Vector3 a = mesh.Vertices()[static_cast<size_t>(i * 2)];
        const Vector3 b = mesh.Vertices()[static_cast<size_t>(i * 2 + 1)];
        EXPECT_NEAR(glm::length(b - a), widths[i], 1e-5f) << i;
        EXPECT_NEAR(((a + b) * 0.5f).x, 2.0f * static_cast<float>(i), 1e-5f);
        // Seen from above the ribbon spreads across z, flat in the ground plane.
        EXPECT_NEAR(a.y, 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs((b - a).z), widths[i], 1e-5f);
        // The direction is taken from each point, so the normals lean towards the camera along the
        // line instead of all pointing straight up.
        const Vector3 toCamera = glm::normalize(Vector3(0, 10, 0) - Vector3(2.0f * i, 0, 0));
        EXPECT_NEAR(glm::dot(mesh.Normals()[static_cast<size_t>(i * 2)], toCamera), 1.0f, 1e-5f);
    }
}

TEST_F(LineRendererTest, ColoursRunAlongTheLineByLengthAndAGradientWins) {
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    line->SetColors(Color::Red, Color::Blue);
    const Mesh& mesh = Built();
    EXPECT_EQ(mesh.Colors()[0], Color::Red);
    // The points lie at 0, 1 and 4 along x, so the middle one is at 1/4 and red has dropped from 1
    // to 0.75. Spacing the colours by point number would give 0.5.
    EXPECT_NEAR(mesh.Colors()[2].r, 0.75f, 1e-5f);  // a quarter of the length along
    EXPECT_EQ(mesh.Colors()[5], Color::Blue);
    EXPECT_FALSE(line->NeedsBlending());

    // The single colour key keeps the line green throughout, while the alpha keys fade it from 1
    // to 0. It is this alpha that makes the line need blending, where the opaque red and blue did
    // not.
    line->SetColorGradient(Gradient({{Color::Green, 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    const Mesh& faded = Built();
    EXPECT_EQ(faded.Colors()[0], Color::Green);
    EXPECT_NEAR(faded.Colors()[5].a, 0.0f, 1e-5f);
    EXPECT_TRUE(line->NeedsBlending());
    const auto batches = scene.GetSystem<RenderSystem>()->BuildBatches(*camera);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0].blend);
}

TEST_F(LineRendererTest, LocalPointsFollowTheTransformAndLoopsClose) {
    line->SetUseWorldSpace(false);
    // Moves the local origin, and with it the line's first point, to (0, 0, 5).
    line->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    line->SetLoop(true);
    const Mesh& mesh = Built();
    ASSERT_EQ(mesh.VertexCount(), 8);  // the first point again at the end
    const Vector3 start = (mesh.Vertices()[0] + mesh.Vertices()[1]) * 0.5f;
    // Three points and the repeated first make four pairs of vertices, so the last pair is 6 and
    // 7.
    const Vector3 end = (mesh.Vertices()[6] + mesh.Vertices()[7]) * 0.5f;
    EXPECT_NEAR(glm::length(start - Vector3(0, 0, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(end - start), 0.0f, 1e-5f);
}

TEST_F(LineRendererTest, PointCountsAndIndicesAreCheckedAndFewPointsDrawNothing) {
    LogCapture log;
    line->SetPositionCount(3);
    line->SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line->GetPosition(2), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(0), Vector3(0.0f));
    line->SetPosition(3, {9, 9, 9});
    // A refused read still returns a value, the zero vector.
    EXPECT_EQ(line->GetPosition(-1), Vector3(0.0f));
    line->SetPositionCount(-2);
    EXPECT_EQ(line->PositionCount(), 3);
    // One error each for writing index 3, reading index -1 and asking for -2 points. The refused
    // count leaves the three points as they were.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("[LineRenderer.SetPosition] Line: index 3 is outside 0..2"));

    // One point makes no segment, so the mesh is empty and the frame issues no draw call.
    line->SetPositionCount(1);
    EXPECT_EQ(Built().VertexCount(), 0);
    scene.RunFrame(0.02f);
    EXPECT_EQ(scene.GetSystem<RenderSystem>()->LastFrameStats().drawCalls, 0);
}

TEST_F(LineRendererTest, ATemplateSetsEveryField) {
    RegisterRenderComponents();
    // The empty gradient must not take over from the start and end colours: ColorAt(0) below is
    // still the green of "_startColor".
    const auto node = nlohmann::json::parse(R"({"name": "Orbit", "components": [{
        "type": "LineRenderer", "_positions": [[0, 0, 0], [0, 0, 2]], "_useWorldSpace": false,
        "_loop": false, "_alignment": 1, "_startWidth": 0.2, "_endWidth": 0.4,
        "_widthCurve": [[0, 1], [1, 2]], "_startColor": "#00FF00", "_endColor": [0, 0, 1],
        "_colorGradient": {}}]})");
    LogCapture log;
    GameObject* orbit = Templates::Build(scene, node, "orbit.json", nullptr);
    ASSERT_NE(orbit, nullptr);
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    auto* built = orbit->GetComponent<LineRenderer>();
    EXPECT_EQ(built->PositionCount(), 2);
    EXPECT_EQ(built->Alignment(), LineAlignment::TransformZ);
    // The end width 0.4 times the curve's value of 2 at the end.
    EXPECT_FLOAT_EQ(built->WidthAt(1.0f), 0.8f);
    EXPECT_EQ(built->ColorAt(0.0f), Color::Green);
    EXPECT_EQ(built->SharedMaterial()->ShaderName(), "Unlit");  // the default material
    scene.RunFrame(0.02f);
    // The fixture's own line has no points and adds nothing, so the one instance is the line from
    // the template.
    EXPECT_EQ(scene.GetSystem<RenderSystem>()->LastFrameStats().instances, 1);
}

}  // namespace
}  // namespace platform
