// What a view's clip volume leaves out: only copies that could not show.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Culling.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {

// The scale is applied before the move, so the position is in world units whatever the scale.
Matrix4x4 At(Vector3 position, Vector3 scale = Vector3(1.0f)) {
    return glm::scale(glm::translate(Matrix4x4(1.0f), position), scale);
}

// A camera at the origin looking along +z, 60 degrees high, square, from 1 to 100.
Matrix4x4 Perspective() {
    return glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 1.0f, 100.0f) *
           glm::lookAtLH(Vector3(0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f));
}

TEST(Culling, OnlyCopiesWhollyOutsideTheVolumeAreLeftOut) {
    // At depth z the view reaches z * tan(30 degrees) to each side, about 5.77 at z = 10. The
    // cases below are placed against that edge and the near and far planes at 1 and 100.
    const ClipVolume volume(Perspective());
    const Bounds unit(Vector3(0.0f), Vector3(1.0f));
    struct Case {
        const char* what;
        Matrix4x4 model;
        bool excluded;
    };
    // A test of centres alone would fail here: the copy at x = 6.0 is centred past the edge at
    // 5.77, yet part of it shows. The mirrored copy has a negative scale, which swaps the low and
    // high ends of its box along x.
    const Case cases[] = {
        {"in front", At({0, 0, 10}), false},
        {"behind the camera", At({0, 0, -5}), true},
        {"far off to the right", At({30, 0, 10}), true},
        {"just over the right edge, its corner still in", At({6.0f, 0, 10}), false},
        {"beyond the far plane", At({0, 0, 102}), true},
        {"straddling the near plane", At({0, 0, 0.8f}), false},
        // Scaled up, a copy centred outside can still reach in.
        {"wide, centred off the left edge", At({-20, 0, 10}, {30, 1, 1}), false},
        {"mirrored, in front", At({0, 0, 10}, {-1, 1, 1}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(volume.Excludes(unit, c.model), c.excluded) << c.what;
    }
}

TEST(Culling, KeepVisibleKeepsTheShowingCopiesInOrder) {
    DrawBatch batch;
    batch.mesh = Mesh::CreateCube();
    // The second copy is behind the camera, and the fourth is at x = 90 where the view reaches
    // only about 11.5 to the side. The other three show.
    for (const Vector3& at : {Vector3(0, 0, 10), Vector3(0, 0, -10), Vector3(1, 1, 20),
                              Vector3(90, 0, 20), Vector3(-1, 0, 5)}) {
        InstanceData instance;
        instance.model = At(at);
        batch.instances.push_back(instance);
    }
    std::vector<InstanceData> kept = {InstanceData{}};  // cleared first
    KeepVisible(batch, ClipVolume(Perspective()), kept);
    ASSERT_EQ(kept.size(), 3u);
    // Column 3 of the matrix holds the position. The three z values differ, so they identify each
    // copy as well as its place in the order.
    EXPECT_FLOAT_EQ(kept[0].model[3].z, 10.0f);
    EXPECT_FLOAT_EQ(kept[1].model[3].z, 20.0f);
    EXPECT_FLOAT_EQ(kept[2].model[3].z, 5.0f);
}

}  // namespace
}  // namespace platform
