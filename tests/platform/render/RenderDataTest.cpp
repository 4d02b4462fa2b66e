// Render components, meshes and materials built from data and drawn through the null backend.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

using nlohmann::json;

// Writes small material and mesh files to a temporary asset root, builds objects from JSON
// templates that refer to them, and checks what reaches the render system. Good data is followed
// from the template to components, then to batches and frame statistics. Bad data must give log
// lines or error strings while still leaving an object behind. Other tests cover which objects are
// shared: one per asset path, and the same meshes and materials between an object and its clone.
class RenderDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before any template is built, because Build looks up component types by
        // name.
        RegisterRenderComponents();
        dir.Write("Materials/Red.json",
                  R"({"shader": "Lit", "properties": {"_BaseColor": "#FF0000",
                      "_SideColor": [0, 0.5, 0], "_FaceAxis": [0, 0, 1], "_Gloss": 0.25}})");
        dir.Write("Materials/Glow.json",
                  R"({"shader": "Unlit", "properties": {"_EmissionColor": [0, 0, 1, 1]}})");
        // There are no normals in the file, so loading must compute them. Both sub-meshes use the
        // same triangle, which lets one object draw with two materials.
        dir.Write("Meshes/Tri.json", R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]],
                                         "subMeshes": [[0, 1, 2], [0, 1, 2]]})");
        AssetDatabase::SetRoot(dir.Path());
    }

    static json Scene3() {
        return json::parse(R"({
          "name": "Root",
          "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10],
             "rotation": [45, 0, 0],
             "components": [{"type": "Camera", "_fieldOfView": 40, "_nearClipPlane": 0.5,
                             "_farClipPlane": 200, "_backgroundColor": "#102030",
                             "_clearFlags": 0, "_depth": 1}]},
            {"name": "Sun", "rotation": [50, -30, 0],
             "components": [{"type": "Light", "_color": [1, 0.9, 0.8], "_intensity": 1.5,
                             "_shadows": 0, "_shadowStrength": 0.3}]},
            {"name": "A", "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                                         {"type": "MeshRenderer", "_materials": ["Materials/Red"]}]},
            {"name": "B", "position": [2, 0, 0],
             "components": [{"type": "MeshFilter", "_mesh": "Cube"},
                            {"type": "MeshRenderer", "_materials": ["Materials/Red"]}]},
            {"name": "C", "position": [4, 0, 0],
             "components": [{"type": "MeshFilter", "_mesh": "Meshes/Tri"},
                            {"type": "MeshRenderer", "_castShadows": false,
                             "_materials": ["Materials/Red", "Materials/Glow"]}]}
          ]})");
    }

    testsupport::TempDir dir;
};

TEST_F(RenderDataTest, ATemplateSceneDrawsWithItsMaterialsAndBatchesSharedOnes) {
    Scene scene;
    LogCapture log;
    GameObject* root = Templates::Build(scene, Scene3(), "scene.json", nullptr);
    ASSERT_NE(root, nullptr);
    // The one line: no shader reads "_Gloss", which the material still keeps.
    ASSERT_EQ(log.Lines().size(), 1u) << log.Lines().back().text;
    // Three renderers name this material, but it is loaded once and shared, so the warning appears
    // once.
    EXPECT_EQ(log.Lines().front().level, LogLevel::Warning);
    EXPECT_NE(log.Lines().front().text.find("Materials/Red.json"), std::string::npos);
    EXPECT_NE(log.Lines().front().text.find("'_Gloss'"), std::string::npos);

    auto* system = scene.GetSystem<RenderSystem>();
    ASSERT_NE(system, nullptr);
    Camera* camera = system->MainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 200.0f);
    EXPECT_FLOAT_EQ(camera->Depth(), 1.0f);
    EXPECT_EQ(camera->BackgroundColor().ToHexRGB(), "#102030");
    const Light* light = system->MainLight();
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->Intensity(), 1.5f);
    EXPECT_EQ(light->Shadows(), LightShadows::None);
    EXPECT_FLOAT_EQ(light->ShadowStrength(), 0.3f);

    scene.RunFrame(0.02f);
    const RenderStats& stats = system->LastFrameStats();
    // Both cubes in one batch; the triangle's two sub-meshes with their own materials.
    EXPECT_EQ(stats.batches, 3);
    // Two cubes plus one instance for each of the triangle's two sub-meshes. The red sub-mesh
    // cannot join the red cubes, because its mesh is different.
    EXPECT_EQ(stats.instances, 4);
    EXPECT_EQ(stats.drawCalls, 3);  // no shadows

    const std::vector<DrawBatch> batches = system->BuildBatches(*camera);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].instances.size(), 2u);
    EXPECT_EQ(Color(batches[0].instances[0].baseColor), Color::Red);
    // The file gives three numbers for this colour, so alpha is filled in as 1.
    EXPECT_EQ(Color(batches[0].instances[0].sideColor), Color(0, 0.5f, 0, 1));
    EXPECT_EQ(batches[0].faceAxis, Vector3(0, 0, 1));
    // The last batch is the triangle's second sub-mesh, drawn with the second entry of its
    // material list.
    EXPECT_EQ(batches[2].material->ShaderName(), "Unlit");
    EXPECT_EQ(Color(batches[2].instances[0].emissionColor), Color::Blue);
    EXPECT_FALSE(batches[2].castShadows);
    EXPECT_FLOAT_EQ(batches[0].material->GetFloat("_Gloss"), 0.25f);
}

TEST_F(RenderDataTest, OnePathGivesOneSharedObjectUntilTheCacheIsCleared) {
    MaterialRef a = RenderAssets::LoadMaterial("Materials/Red");
    ASSERT_TRUE(a);
    EXPECT_EQ(RenderAssets::LoadMaterial("Materials/Red"), a);
    EXPECT_EQ(a->Name(), "Red");
    EXPECT_EQ(RenderAssets::PathOf(*a), "Materials/Red");
    EXPECT_EQ(RenderAssets::LoadMesh("Cube"), RenderAssets::LoadMesh("Cube"));
    EXPECT_EQ(RenderAssets::LoadMesh("Meshes/Tri"), RenderAssets::LoadMesh("Meshes/Tri"));
    EXPECT_EQ(RenderAssets::LoadMesh("Meshes/Tri")->SubMeshCount(), 2);
    EXPECT_EQ(RenderAssets::LoadMesh("Meshes/Tri")->Normals().size(), 3u);  // recalculated

    // Both caches are emptied, the asset files' and the built objects', before a new object is
    // expected for the same path.
    AssetDatabase::ClearCache();
    RenderAssets::ClearCache();
    EXPECT_NE(RenderAssets::LoadMaterial("Materials/Red"), a);
}

// A bad asset reference does not stop the build: the object is still returned, and the error is
// logged with the template's file name and the cause. Running a frame afterwards shows that a
// renderer or mesh filter left without its asset does not break drawing.
TEST_F(RenderDataTest, BadMeshesAndMaterialsAreErrorsThatNameTheFieldAndDrawNothing) {
    dir.Write("Materials/BadShader.json", R"({"shader": "Toon"})");
    dir.Write("Materials/BadValue.json", R"({"properties": {"_BaseColor": "pink"}})");
    // One vertex but indices up to 2, so two of the three point past the end.
    dir.Write("Meshes/BadIndex.json", R"({"vertices": [[0,0,0]], "triangles": [0, 1, 2]})");
    struct Case {
        json component;
        std::string message;
    };
    const Case cases[] = {
        {{{"type", "MeshFilter"}, {"_mesh", "Sphere"}}, "no built-in mesh or mesh asset 'Sphere'"},
        {{{"type", "MeshFilter"}, {"_mesh", "Meshes/BadIndex"}}, "triangle indices"},
        {{{"type", "MeshFilter"}, {"_mesh", 3}}, "expected a mesh name"},
        {{{"type", "MeshRenderer"}, {"_materials", {"Materials/Nope"}}},
         "no material asset 'Materials/Nope'"},
        {{{"type", "MeshRenderer"}, {"_materials", {"Materials/BadShader"}}},
         "unknown shader 'Toon' (Lit, Unlit or Sea)"},
        {{{"type", "MeshRenderer"}, {"_materials", {"Materials/BadValue"}}},
         "field 'properties._BaseColor'"},
    };
    for (const Case& c : cases) {
        Scene scene;
        // A fresh capture for each case, so a message from one cannot satisfy the next.
        LogCapture log;
        // json::array is spelled out because plain braces around a single json value may just copy
        // it, depending on the compiler, and components must be a list.
        const json node = {{"name", "Thing"}, {"components", json::array({c.component})}};
        GameObject* object = Templates::Build(scene, node, "thing.json", nullptr);
        ASSERT_NE(object, nullptr);
        ASSERT_FALSE(log.Lines().empty()) << c.component.dump();
        // The template's error comes last, after any the mesh itself reported.
        const std::string& line = log.Lines().back().text;
        EXPECT_NE(line.find("thing.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        scene.RunFrame(0.02f);
    }
}

// Each unusable value is replaced so that the component stays usable: a field of view of 0 becomes
// 60, and a shadow strength of 4 is brought down to 1. The near plane of 5 lies beyond the far
// plane of 1, so only their order is checked, not the values chosen.
TEST_F(RenderDataTest, BadCameraAndLightValuesFromDataFallBackToDefaults) {
    Scene scene;
    LogCapture log;
    const json node = json::parse(R"({"name": "Cam", "components": [
        {"type": "Camera", "_fieldOfView": 0, "_nearClipPlane": 5, "_farClipPlane": 1,
         "_clearFlags": 9},
        {"type": "Light", "_shadowStrength": 4, "_shadows": 3}]})");
    GameObject* object = Templates::Build(scene, node, "cam.json", nullptr);
    ASSERT_NE(object, nullptr);
    const Camera* camera = object->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
    EXPECT_LT(camera->NearClipPlane(), camera->FarClipPlane());
    EXPECT_EQ(camera->ClearFlags(), CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(object->GetComponent<Light>()->ShadowStrength(), 1.0f);
    EXPECT_EQ(object->GetComponent<Light>()->Shadows(), LightShadows::Hard);
    // Five settings are bad (field of view, clip planes, clear flags, shadow strength, shadow
    // kind) but four errors are expected, so they do not each log one of their own.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 4);
}

TEST_F(RenderDataTest, ClonesShareMaterialsAndRunTimeMeshes) {
    Scene scene;
    GameObject* original = Templates::Build(scene, Scene3(), "scene.json", nullptr);
    GameObject* a = scene.Find("Root/A");
    ASSERT_NE(a, nullptr);
    // A mesh made in code has no asset path to be found by, so the clone must be handed the object
    // itself.
    auto made = std::make_shared<Mesh>(*Mesh::CreateCylinder(8));
    a->GetComponent<MeshFilter>()->SetSharedMesh(made);
    auto* renderer = a->GetComponent<MeshRenderer>();
    // GetMaterial gives this renderer a material of its own in place of the shared asset, so A and
    // B now differ.
    MaterialRef own = renderer->GetMaterial();  // this renderer's own copy

    GameObject* copy = Templates::Clone(*original);
    ASSERT_NE(copy, nullptr);
    // The lookup is checked for null before it is followed, so a missing child fails the assertion
    // below rather than crashing.
    GameObject* copyA = copy->GetTransform().Find("A") != nullptr
                            ? &copy->GetTransform().Find("A")->GetGameObject()
                            : nullptr;
    ASSERT_NE(copyA, nullptr);
    EXPECT_EQ(copyA->GetComponent<MeshFilter>()->SharedMesh(), made);
    EXPECT_EQ(copyA->GetComponent<MeshRenderer>()->SharedMaterial(), own);
    // B was never given its own material, so its clone must still use the one loaded from the
    // asset path.
    GameObject* copyB = &copy->GetTransform().Find("B")->GetGameObject();
    EXPECT_EQ(copyB->GetComponent<MeshRenderer>()->SharedMaterial(),
              RenderAssets::LoadMaterial("Materials/Red"));
}

TEST_F(RenderDataTest, TheRepositoryMaterialsLoad) {
    // Replaces the temporary root from SetUp with the real asset folder, whose location is fixed
    // at build time; the source tree must be present when the test runs.
    AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
    // Drops what was loaded under the former root, so the loads below read the real files.
    RenderAssets::ClearCache();
    for (const char* path : {"Materials/Ground", "Materials/NumberBlock", "Materials/Glyph",
                             "Materials/Particle", "Materials/Line"}) {
        std::string error;
        EXPECT_TRUE(RenderAssets::LoadMaterial(path, &error)) << path << ": " << error;
    }
    EXPECT_EQ(RenderAssets::LoadMaterial("Materials/Particle")->ShaderName(), "Unlit");
}

// A property is unknown only to the shader that would read it: the sea's own uniforms are known
// to the sea, not to the lit shader.
TEST(RenderDataMaterial, UnknownPropertiesAreJudgedByTheMaterialsShader) {
    struct Case {
        const char* shader;
        const char* property;
        bool warns;
    };
    for (const Case& c : {Case{"Sea", "_DryRect", false}, Case{"Sea", "_WaveSpeed", false},
                          Case{"Sea", "_Gloss", true}, Case{"Lit", "_WaveSpeed", true},
                          Case{"Lit", "_BaseColor", false}}) {
        LogCapture log;
        // The value is the plain number 1.0 in every case, even for the colour, so the outcome
        // turns on the property name and the shader alone.
        const json node = {{"shader", c.shader}, {"properties", {{c.property, 1.0}}}};
        std::string error;
        ASSERT_NE(RenderAssets::MaterialFromJson(node, "Materials/M", &error), nullptr) << error;
        EXPECT_EQ(log.Lines().size(), c.warns ? 1u : 0u) << c.shader << " " << c.property;
        // The count check above does not end the test when it fails, so front() needs its own
        // guard against an empty log.
        if (c.warns && !log.Lines().empty()) {
            EXPECT_NE(log.Lines().front().text.find(std::string(c.shader) + " reads"),
                      std::string::npos)
                << log.Lines().front().text;
        }
    }
}

}  // namespace
}  // namespace platform
