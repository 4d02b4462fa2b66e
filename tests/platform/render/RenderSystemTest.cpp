// Headless rendering: what the null backend is asked to draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace platform {
namespace {

// Gives each test a scene with one tagged camera, plus a cube mesh and two materials to share.
// Batching depends on renderers holding the same mesh and material objects, so tests reuse these
// members when they want a common batch and make new ones when they do not. No light is added, so
// draw calls contain no shadow pass unless a test adds one.
class RenderSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        // From ten up and ten back, a 45 degree tilt looks straight at the origin, where
        // AddRenderer leaves its objects.
        cam->GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
        cam->GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
        system = scene.GetSystem<RenderSystem>();
    }

    // The order of calls matters: renderers join the draw list as they are added, and tests index
    // batches and instances by it. The returned pointer belongs to the new object and dies with
    // it.
    MeshRenderer* AddRenderer(const std::string& name, const std::shared_ptr<Mesh>& mesh,
                              std::vector<std::shared_ptr<Material>> materials) {
        GameObject* o = scene.CreateObject(name);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterials(std::move(materials));
        return r;
    }

    Scene scene;
    Camera* camera = nullptr;
    RenderSystem* system = nullptr;
    std::shared_ptr<Mesh> cube = Mesh::CreateCube();
    std::shared_ptr<Material> red = std::make_shared<Material>("Red");
    std::shared_ptr<Material> blue = std::make_shared<Material>("Blue");
};

TEST_F(RenderSystemTest, IdenticalMeshesWithOneMaterialShareADrawCall) {
    for (int i = 0; i < 10; ++i) {
        AddRenderer("Block", cube, {red});
    }
    AddRenderer("Other", cube, {blue});
    // Same material as the blocks but another mesh, which is enough to need its own batch.
    AddRenderer("Cylinder", Mesh::CreateCylinder(), {red});
    ASSERT_NE(system, nullptr);
    scene.RunFrame(0.02f);
    const RenderStats& stats = system->LastFrameStats();
    EXPECT_EQ(stats.cameras, 1);
    // Ten red cubes, one blue cube and one red cylinder: three batches holding 12 instances.
    EXPECT_EQ(stats.batches, 3);
    EXPECT_EQ(stats.instances, 12);
    EXPECT_EQ(stats.drawCalls, 3);

    // The batches stay as they are, but each instance now costs its own draw call, so 3 becomes
    // 12.
    system->SetInstancingEnabled(false);
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().drawCalls, 12);
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
    MeshRenderer* disabled = AddRenderer("Disabled", cube, {red});
    MeshRenderer* inactive = AddRenderer("Inactive", cube, {red});
    // Enabled and active, but with no material there is nothing to draw it with.
    AddRenderer("NoMaterial", cube, {});
    AddRenderer("Drawn", cube, {red});
    disabled->SetEnabled(false);
    // Switches off the object, where the line above switches off the component; either one must
    // keep the renderer out.
    inactive->GetGameObject().SetActive(false);
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().instances, 1);

    disabled->SetEnabled(true);
    // Destroy waits for the end of the frame, so the next frame still counts Disabled, Drawn and
    // Gone, and the one after it only the first two.
    scene.Destroy(&AddRenderer("Gone", cube, {red})->GetGameObject());
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().instances, 3);  // destroyed at the end of the frame
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().instances, 2);
}

// Batches follow the order the renderers were enabled in, through removals that close up the
// list; one enabled again goes last.
TEST_F(RenderSystemTest, DrawOrderFollowsEnablingThroughComingsAndGoings) {
    std::vector<MeshRenderer*> renderers;
    std::vector<std::shared_ptr<Material>> materials;
    // A material of its own keeps each renderer in its own batch, so the sequence of material
    // names reveals the draw order.
    for (int i = 0; i < 8; ++i) {
        materials.push_back(std::make_shared<Material>("M" + std::to_string(i)));
        renderers.push_back(AddRenderer("R" + std::to_string(i), cube, {materials.back()}));
    }
    // Calls BuildBatches directly, so the order can be read after each change without running a
    // frame.
    auto drawn = [&] {
        std::string order;
        for (const DrawBatch& batch : system->BuildBatches(*camera)) {
            order += batch.material->Name() + " ";
        }
        return order;
    };
    EXPECT_EQ(drawn(), "M0 M1 M2 M3 M4 M5 M6 M7 ");
    // Two neighbours go by component and a third by its object, so the list has to close gaps of
    // both kinds while the remaining five keep their order.
    renderers[1]->SetEnabled(false);
    renderers[2]->SetEnabled(false);
    renderers[5]->GetGameObject().SetActive(false);
    EXPECT_EQ(drawn(), "M0 M3 M4 M6 M7 ");
    renderers[2]->SetEnabled(true);
    // The pointer in renderers[6] dangles after this and must not be used again.
    scene.DestroyImmediate(&renderers[6]->GetGameObject());
    EXPECT_EQ(drawn(), "M0 M3 M4 M7 M2 ");
    // Adding one already drawn does not draw it twice.
    system->Add(renderers[0]);
    const auto batches = system->BuildBatches(*camera);
    ASSERT_FALSE(batches.empty());
    // A second entry for the same renderer would have the same mesh and material, so it would show
    // up as two instances in this batch, not as an extra batch.
    EXPECT_EQ(batches[0].instances.size(), 1u);
    // Activating the object counts as enabling its renderer, so M5 joins at the end and does not
    // return to its old place.
    renderers[5]->GetGameObject().SetActive(true);
    EXPECT_EQ(drawn(), "M0 M3 M4 M7 M2 M5 ");
}

TEST_F(RenderSystemTest, ShadowsAddOnePassPerCastingBatch) {
    AddRenderer("A", cube, {red});
    MeshRenderer* b = AddRenderer("B", cube, {blue});
    b->SetCastShadows(false);
    GameObject* sun = scene.CreateObject("Sun");
    sun->AddComponent<Light>();
    scene.RunFrame(0.02f);
    // Two batches in the colour pass plus one shadow pass for A; B casts none. The light casts
    // shadows without being told to.
    EXPECT_EQ(system->LastFrameStats().drawCalls, 3);
    sun->GetComponent<Light>()->SetShadows(LightShadows::None);
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().drawCalls, 2);
}

TEST_F(RenderSystemTest, PropertyBlocksColourInstancesWithoutSplittingTheBatch) {
    red->SetColor("_BaseColor", Color::Red);
    red->SetColor("_SideColor", Color(0.5f, 0.0f, 0.0f));
    MeshRenderer* plain = AddRenderer("Plain", cube, {red});
    MeshRenderer* tinted = AddRenderer("Tinted", cube, {red});
    MeshRenderer* slotted = AddRenderer("Slotted", cube, {red});

    MaterialPropertyBlock block;
    // Asking a renderer that was never given a block yields an empty one.
    tinted->GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetColor("_BaseColor", Color::Green);
    block.SetColor("_EmissionColor", Color(0.2f, 0.2f, 0.2f, 1.0f));
    tinted->SetPropertyBlock(block);

    MaterialPropertyBlock whole;
    whole.SetColor("_BaseColor", Color::Green);
    whole.SetColor("_SideColor", Color::Green);
    slotted->SetPropertyBlock(whole);
    MaterialPropertyBlock slot;
    slot.SetColor("_BaseColor", Color::Blue);
    // The index limits this block to material slot 0, while the call without an index covers the
    // whole renderer.
    slotted->SetPropertyBlock(slot, 0);

    const auto batches = system->BuildBatches(*camera);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].instances.size(), 3u);
    // Instances follow the order of adding: 0 is plain, 1 is tinted, 2 is slotted.
    const auto& inst = batches[0].instances;
    EXPECT_EQ(Color(inst[0].baseColor), Color::Red);
    EXPECT_EQ(Color(inst[0].sideColor), Color(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(Color(inst[1].baseColor), Color::Green);
    EXPECT_EQ(Color(inst[1].emissionColor), Color(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(Color(inst[2].baseColor), Color::Blue);  // the slot's block wins
    // Blocks are merged property by property: the slot's block sets only the base colour, so the
    // side colour still comes from the block for the whole renderer.
    EXPECT_EQ(Color(inst[2].sideColor), Color::Green);
    EXPECT_TRUE(plain->SharedMaterial() == red);
    EXPECT_EQ(red->GetColor("_BaseColor"), Color::Red);  // blocks never touch the material

    // A different base map is a different draw state.
    MaterialPropertyBlock textured;
    // Colours travel with each instance but a base map does not, so the plain cube leaves the
    // common batch and one batch becomes two.
    textured.SetTexture("_BaseMap", std::make_shared<Texture2D>(2, 2));
    plain->SetPropertyBlock(textured);
    EXPECT_EQ(system->BuildBatches(*camera).size(), 2u);
}

TEST_F(RenderSystemTest, OwnMaterialCopiesLeaveTheSharedOneAlone) {
    MeshRenderer* a = AddRenderer("A", cube, {red, blue});
    MeshRenderer* b = AddRenderer("B", cube, {red, blue});
    // The first call copies the materials of all slots, not just the one returned, which is why
    // slot 1 below is no longer the shared blue.
    std::shared_ptr<Material> own = a->GetMaterial();
    EXPECT_NE(own, red);
    EXPECT_TRUE(a->OwnsMaterials());
    EXPECT_EQ(a->GetMaterial(), own);  // copied once
    EXPECT_NE(a->GetMaterials()[1], blue);
    own->SetColor("_BaseColor", Color::Green);
    // White is the default base colour, so the green went only into the copy.
    EXPECT_EQ(red->GetColor("_BaseColor"), Color::White);
    EXPECT_EQ(b->SharedMaterial(), red);

    // SetMaterials copies what it is given: another object, but with the same name.
    b->SetMaterials({blue});
    EXPECT_NE(b->SharedMaterial(), blue);
    EXPECT_EQ(b->SharedMaterial()->Name(), "Blue");
    // The shared setter stores the pointers as they are and ends the ownership of the copies.
    b->SetSharedMaterials({red});
    EXPECT_FALSE(b->OwnsMaterials());
    EXPECT_EQ(b->SharedMaterial(), red);
}

TEST_F(RenderSystemTest, SubMeshesTakeTheirMaterialSlot) {
    auto mesh = std::make_shared<Mesh>("Two");
    // Four corners of a unit square, split into two triangles that become submeshes 0 and 1.
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2}, 0));
    ASSERT_TRUE(mesh->SetTriangles({1, 3, 2}, 1));
    AddRenderer("Both", mesh, {red, blue});
    // With a single material there is no slot for submesh 1, so this renderer adds an instance to
    // the first batch only.
    AddRenderer("FirstOnly", mesh, {red});
    const auto batches = system->BuildBatches(*camera);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].material, red);
    EXPECT_EQ(batches[0].subMesh, 0);
    EXPECT_EQ(batches[0].instances.size(), 2u);
    EXPECT_EQ(batches[1].material, blue);
    EXPECT_EQ(batches[1].subMesh, 1);
    EXPECT_EQ(batches[1].instances.size(), 1u);
}

TEST_F(RenderSystemTest, MainCameraIsTheTaggedOneElseTheFirst) {
    GameObject* other = scene.CreateObject("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // The second camera has no tag, so it is chosen only because the tagged one is disabled.
    EXPECT_EQ(Camera::Main(), second);
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), camera);

    other->SetActive(true);
    // Depth decides the drawing order alone: the second camera is drawn first, although the tagged
    // one was still the main camera just above.
    second->SetDepth(-1.0f);
    const auto sorted = system->SortedCameras();
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0], second);
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().cameras, 2);
}

TEST_F(RenderSystemTest, ProjectionIsLeftHanded) {
    // Ten units back with no rotation, the camera looks along +z, so points on the plane z = 0 lie
    // at distance 10.
    camera->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    camera->GetTransform().SetRotation(Quat::Identity);
    struct Case {
        Vector3 world;
        float minX, maxX, minY, maxY;
    };
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // On the 540 x 960 screen the centre must fall within half a pixel of (270, 480). A step along
    // one axis must move the point by at least a pixel on that axis and leave the other at the
    // centre. Screen y grows upwards.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, w / 2 - 0.5f, w / 2 + 0.5f, h / 2 - 0.5f, h / 2 + 0.5f},
        {{1.0f, 0.0f, 0.0f}, w / 2 + 1.0f, w, h / 2 - 0.5f, h / 2 + 0.5f},  // +x is right
        {{0.0f, 1.0f, 0.0f}, w / 2 - 0.5f, w / 2 + 0.5f, h / 2 + 1.0f, h},  // +y is up
    };
    for (const Case& c : cases) {
        const Vector3 s = camera->WorldToScreenPoint(c.world);
        EXPECT_GE(s.x, c.minX);
        EXPECT_LE(s.x, c.maxX);
        EXPECT_GE(s.y, c.minY);
        EXPECT_LE(s.y, c.maxY);
        EXPECT_NEAR(s.z, 10.0f, 1e-4f);  // +z is forward
        // The way back needs s.z, the distance from the camera, to choose one point along the ray
        // through the pixel.
        const Vector3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(Vec3::Distance(back, c.world), 0.0f, 1e-3f);
    }
    Vector3 origin;
    Vector3 direction;
    camera->ScreenPointToRay({w / 2, h / 2}, origin, direction);
    EXPECT_NEAR(Vec3::Distance(direction, Vec3::Forward), 0.0f, 1e-4f);
    // The ray starts on the near plane, not at the camera's own position.
    EXPECT_NEAR(origin.z, -10.0f + camera->NearClipPlane(), 1e-4f);

    // Tilted down by a positive x angle, the camera sees the ground ahead of it.
    camera->GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
    camera->GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    // Forward now points equally down and ahead, so the origin, ten below and ten in front, falls
    // in the middle of the view.
    const Vector3 ground = camera->WorldToViewportPoint({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(ground.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ground.y, 0.5f, 1e-4f);
}

TEST(MeshTest, PrimitivesWindTheirTrianglesTowardTheirNormals) {
    const std::shared_ptr<Mesh> meshes[] = {Mesh::CreateCube(), Mesh::CreatePlane(4.0f, 3),
                                            Mesh::CreateCylinder(12)};
    for (const auto& mesh : meshes) {
        SCOPED_TRACE(mesh->Name());
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        // The loop reads normals with vertex indices, so the two lists must be equally long before
        // it starts.
        ASSERT_EQ(n.size(), v.size());
        const auto tris = mesh->Triangles();
        ASSERT_FALSE(tris.empty());
        for (size_t i = 0; i < tris.size(); i += 3) {
            // Crossing the two edges that leave the first corner gives a vector whose side depends
            // on the winding. A positive dot product with that corner's normal means they agree; a
            // triangle without area would give zero and fail too.
            const Vector3 face =
                glm::cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
            EXPECT_GT(glm::dot(face, n[tris[i]]), 0.0f) << "triangle " << i / 3;
        }
    }
    // Six faces with four vertices each: corners are not shared, since each face needs its own
    // normal.
    EXPECT_EQ(meshes[0]->VertexCount(), 24);
    EXPECT_EQ(meshes[0]->GetBounds().size, Vec3::One);
    EXPECT_EQ(meshes[1]->GetBounds().size, Vector3(4.0f, 0.0f, 4.0f));
    // Three by three cells, two triangles a cell and three indices a triangle: 54.
    EXPECT_EQ(meshes[1]->GetTriangles().size(), 3u * 3u * 6u);
}

TEST(MeshTest, BadDataIsRefusedAndLogged) {
    LogCapture log;
    Mesh mesh("Bad");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    // Index 3 is one past the last of the three vertices. The next two calls fail for an
    // incomplete triangle and for one normal given to three vertices.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(mesh.SetNormals({{0, 0, 1}}));
    // A refused call leaves the earlier triangle list as it was.
    EXPECT_EQ(mesh.GetTriangles().size(), 3u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("[Mesh.SetTriangles]"));
    const std::uint64_t version = mesh.Version();
    // Needs the triangles accepted above. The version has to grow with it, so that a change to the
    // mesh can be noticed.
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.Version(), version);
    EXPECT_NEAR(glm::length(mesh.Normals()[0]), 1.0f, 1e-5f);
    // Asking for a submesh that does not exist gives an empty list.
    EXPECT_TRUE(mesh.GetTriangles(5).empty());
    EXPECT_NE(mesh.Clone()->Id(), mesh.Id());
}

TEST(MaterialTest, PropertiesByNameAndById) {
    Material m;
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::White);
    m.SetColor("_SideColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    // A value set by name can be read by id, since both lead to the same property.
    EXPECT_EQ(m.GetColor(Shader::PropertyToID("_SideColor")), Color(0.1f, 0.2f, 0.3f, 0.4f));
    m.SetFloat("_Smoothness", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.25f);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // An unknown colour reads as clear, unlike the base colour, which starts out white.
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear);
    auto texture = std::make_shared<Texture2D>(4, 4);
    m.SetTexture("_BaseMap", texture);
    EXPECT_EQ(m.GetTexture("_BaseMap"), texture);
    EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_EmissionColor")), "_EmissionColor");
    // The copy takes over the values but gets an id of its own.
    auto copy = m.Clone();
    EXPECT_NE(copy->Id(), m.Id());
    EXPECT_FLOAT_EQ(copy->GetFloat("_Smoothness"), 0.25f);
}

}  // namespace
}  // namespace platform
