/*
 * Checks the render-target helpers and the closest-vertex lookup without a GPU. The fixture puts a
 * null backend into a scene's render system, and that backend records each clear, so the buffer
 * tests can count the clears made by construction, Init and Dispose. The size and mesh tests need
 * no scene: they run tables of inputs through stateless calls and compare sizes, formats,
 * positions and normals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "services/rendering/DoubleRenderBuffer.h"
#include "services/rendering/MeshUtilities.h"
#include "services/rendering/RenderTextureUtilities.h"

namespace Utilities {
namespace {

using platform::NullRenderBackend;
using platform::RenderTexture;
using platform::RenderTextureFormat;

class RenderBuffersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* system = scene.GetOrAddSystem<platform::RenderSystem>();
        auto owned = std::make_unique<NullRenderBackend>();
        // The raw pointer is taken before the move, because afterwards owned is null. The system
        // holds the backend from then on, so this pointer may only be used while the scene lives.
        backend = owned.get();
        system->SetBackend(std::move(owned));
    }
    platform::Scene scene;
    NullRenderBackend* backend = nullptr;
};

TEST_F(RenderBuffersTest, SwapExchangesReadAndWriteAndTwoSwapsRestoreThem) {
    SwapRenderBuffer buffer(64, 32);
    EXPECT_EQ(buffer.PixelFormat(), RenderTextureFormat::RGBA16F);
    RenderTexture* read = &buffer.Read();
    RenderTexture* write = &buffer.Write();
    // Two distinct targets are the precondition for the rest: were they the same object, the
    // comparisons after each Swap would pass without any exchange.
    ASSERT_NE(read, write);
    EXPECT_TRUE(read->IsCreated());
    EXPECT_EQ(read->DepthBits(), 0);
    EXPECT_TRUE(read->Linear());
    EXPECT_EQ(read->Width(), 64);
    EXPECT_EQ(write->Height(), 32);
    buffer.Swap();
    EXPECT_EQ(&buffer.Read(), write);
    EXPECT_EQ(&buffer.Write(), read);
    buffer.Swap();
    EXPECT_EQ(&buffer.Read(), read);
    EXPECT_EQ(&buffer.Write(), write);
}

TEST_F(RenderBuffersTest, BuffersAreClearedWhenMadeAndBeforeTheyAreReleased) {
    platform::LogCapture log;
    DoubleRenderBuffer buffer(RenderTextureFormat::RGBA8, 8, 8);
    // One clear for each of the pair's two textures, made by the constructor alone.
    ASSERT_EQ(backend->clears.size(), 2u);
    for (const auto& clear : backend->clears) {
        EXPECT_TRUE(clear.depth && clear.color);
        EXPECT_EQ(clear.value, platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(log.Count("[RenderTextureUtilities] ClearRenderTexture: "), 2);
    // The target active before a clear is active after it.
    RenderTexture other(4, 4);
    RenderTexture::SetActive(&other);
    // The id is kept as a number because Init replaces the texture behind Read(), and the old one
    // can then only be recognised by its id in the released list.
    const std::uint64_t first = buffer.Read().Id();
    buffer.Init();
    EXPECT_EQ(RenderTexture::Active(), &other);
    RenderTexture::SetActive(nullptr);
    // Two clears before release, two for the new pair; the old ones go to the backend.
    EXPECT_EQ(backend->clears.size(), 6u);
    const std::vector<std::uint64_t> released = RenderTexture::TakeReleased();
    EXPECT_NE(std::find(released.begin(), released.end(), first), released.end());
    EXPECT_NE(buffer.Read().Id(), first);
    buffer.Dispose();
    EXPECT_TRUE(buffer.IsDisposed());
    buffer.Dispose();  // already disposed: nothing
    // The count goes from 6 to 8: the first Dispose clears both textures, the second adds nothing.
    EXPECT_EQ(backend->clears.size(), 8u);
}

TEST(RenderTextureUtilitiesTest, ExpandedAspectAndPyramidSizes) {
    struct Aspect {
        float aspect;
        int baseWidth, width, height;
    };
    // Aspect is width over height, so the height is the base width divided by it: 128 / 0.5 = 256
    // and 128 / 2 = 64. The third case pins the rounding, as 100 / 0.5625 = 177.8 must give 178
    // and not 177.
    for (const Aspect& c : {Aspect{0.5f, 128, 128, 256}, Aspect{2.0f, 128, 128, 64},
                            Aspect{0.5625f, 100, 100, 178}}) {
        auto texture = RenderTextureUtilities::CreateExpandedAspectTexture(c.aspect, c.baseWidth);
        EXPECT_EQ(texture->Width(), c.width);
        EXPECT_EQ(texture->Height(), c.height) << c.aspect;
        // The texture comes back sized but not yet created, unlike the targets of a
        // SwapRenderBuffer.
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_EQ(texture->DepthBits(), 0);
        EXPECT_EQ(texture->PixelFormat(), RenderTextureFormat::RGBA8);
    }
    struct Pyramid {
        int maxSize;
        std::vector<int> sizes;
    };
    // Each level is half the one before in integer division, down to 1: 6, 3, 1. A maximum of 0
    // still yields one level, of size 0, rather than an empty pyramid.
    for (const Pyramid& c :
         {Pyramid{6, {6, 3, 1}}, Pyramid{8, {8, 4, 2, 1}}, Pyramid{1, {1}}, Pyramid{0, {0}}}) {
        const auto textures = RenderTextureUtilities::CreateRenderTexturePyramid(
            c.maxSize, RenderTextureFormat::RGBA16F);
        std::vector<int> sizes;
        for (const auto& t : textures) {
            EXPECT_EQ(t->Width(), t->Height());
            EXPECT_EQ(t->PixelFormat(), RenderTextureFormat::RGBA16F);
            sizes.push_back(t->Width());
        }
        EXPECT_EQ(sizes, c.sizes) << c.maxSize;
    }
}

TEST(MeshUtilitiesTest, TheClosestVertexAndItsNormalTheLowerIndexOnATie) {
    platform::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {-2, 0, 0}});
    mesh.SetNormals({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}});
    struct Case {
        platform::Vector3 point;
        platform::Vector3 position;
        platform::Vector3 normal;
    };
    // The four vertices have four different normals, so the expected normal also tells which index
    // was chosen. In the last case the squared distance is 1.25 to vertex 2 and 3.25 to vertices 0
    // and 3.
    const Case cases[] = {
        {{1.9f, 5, 0}, {2, 0, 0}, {1, 0, 0}},
        {{0.2f, 0, 0.1f}, {0, 0, 0}, {0, 1, 0}},
        // Equally far from vertices 1 and 2: the lower index.
        {{2, 0, 2}, {2, 0, 0}, {1, 0, 0}},
        {{0, 3, 0}, {0, 0, 0}, {0, 1, 0}},
        {{1, 0, 1}, {0, 0, 0}, {0, 1, 0}},  // vertices 0, 1 and 2 tie: 0
        {{-1, 0, 1.5f}, {0, 0, 2}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const auto a = MeshUtilities::GetClosestVertexAttributes(mesh, c.point);
        EXPECT_EQ(a.Position, c.position);
        EXPECT_EQ(a.Normal, c.normal);
    }
    // Straight above the middle of two vertices: the first.
    platform::Mesh pair;
    // From (0, 4, 0) both squared distances are 1 + 16 = 17, so only the order of the vertices
    // decides.
    pair.SetVertices({{1, 0, 0}, {-1, 0, 0}});
    pair.SetNormals({{1, 0, 0}, {-1, 0, 0}});
    EXPECT_EQ(MeshUtilities::GetClosestVertexAttributes(pair, {0, 4, 0}).Normal,
              platform::Vector3(1, 0, 0));
}

}  // namespace
}  // namespace Utilities
