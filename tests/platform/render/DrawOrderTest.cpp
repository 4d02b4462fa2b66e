// The nearest-first order of opaque batches: what stands on a wide ground comes before it.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DrawOrder.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {

DrawBatch Batch(const std::shared_ptr<Mesh>& mesh, std::initializer_list<Matrix4x4> models) {
    DrawBatch batch;
    batch.mesh = mesh;
    for (const Matrix4x4& model : models) {
        InstanceData instance;
        instance.model = model;
        batch.instances.push_back(instance);
    }
    return batch;
}

Matrix4x4 At(Vector3 position, Vector3 scale = Vector3(1.0f)) {
    return glm::scale(glm::translate(Matrix4x4(1.0f), position), scale);
}

// The game's view: above and behind the field, looking down it.
ViewData FieldView() {
    ViewData view;
    view.cameraPosition = {0.0f, 20.0f, -15.0f};
    view.cameraForward = glm::normalize(Vector3(0.0f, -0.8f, 0.6f));
    return view;
}

TEST(DrawOrder, WhatStandsOnTheGroundAndNearerThingsComeFirst) {
    const auto cube = Mesh::CreateCube();
    const auto plane = Mesh::CreatePlane(1.0f);
    const DrawBatch ground = Batch(plane, {At({0, 0, 0}, {60, 1, 60})});
    const DrawBatch far = Batch(cube, {At({0, 0.5f, 25})});
    const DrawBatch near = Batch(cube, {At({0, 0.5f, -5})});
    // A batch reaches as far as its farthest instance, so one spread up the whole field still
    // ends before the ground it stands on.
    const DrawBatch spread = Batch(cube, {At({-10, 0.5f, -8}), At({10, 0.5f, 28})});
    // Mirrored and stretched: its reach is still that of its box.
    const DrawBatch mirrored = Batch(cube, {At({0, 0.5f, 10}, {-2, 1, 3})});
    std::vector<const DrawBatch*> order = {&ground, &far, &spread, &mirrored, &near};
    const ViewData view = FieldView();
    SortNearestFirst(order, view);
    EXPECT_EQ(order, (std::vector<const DrawBatch*>{&near, &mirrored, &far, &spread, &ground}));
    EXPECT_LT(FarthestReach(mirrored, view), FarthestReach(far, view));
    // Stretched three times along z, its box reaches a unit further down the field.
    const DrawBatch plain = Batch(cube, {At({0, 0.5f, 10})});
    EXPECT_NEAR(FarthestReach(mirrored, view) - FarthestReach(plain, view),
                (1.5f - 0.5f) * view.cameraForward.z, 1e-4f);
}

TEST(DrawOrder, BatchesThatReachEquallyFarKeepTheirGivenOrder) {
    const auto cube = Mesh::CreateCube();
    const DrawBatch a = Batch(cube, {At({0, 0.5f, 5})});
    const DrawBatch b = Batch(cube, {At({0, 0.5f, 5})});
    const DrawBatch c = Batch(cube, {At({0, 0.5f, 5})});
    std::vector<const DrawBatch*> order = {&b, &c, &a};
    SortNearestFirst(order, FieldView());
    EXPECT_EQ(order, (std::vector<const DrawBatch*>{&b, &c, &a}));
}

}  // namespace
}  // namespace platform
