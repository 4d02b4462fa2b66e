#pragma once
// Small scenes for physics tests: a scene stepped in whole fixed ticks and helpers that make
// bodies and ground.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

using namespace platform;

// Counts every physics callback its object receives.
class ContactCounter final : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnter;
        lastOther = &other;
    }
    void OnTriggerStay(Collider&) override { ++triggerStay; }
    void OnTriggerExit(Collider&) override { ++triggerExit; }
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        lastCollision = c;
    }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }

    int triggerEnter = 0;
    int triggerStay = 0;
    int triggerExit = 0;
    int collisionEnter = 0;
    int collisionExit = 0;
    Collider* lastOther = nullptr;
    Collision lastCollision;
};

class PhysicsScene : public ::testing::Test {
  protected:
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // A hair over the step so that float carry never skips a step.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }

    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                    bool dynamic, const std::string& layer = "Default") {
        GameObject* o = scene.CreateObject(name);
        o->SetLayer(Layers::NameToLayer(layer));
        o->GetTransform().SetPosition(position);
        if (dynamic) {
            o->AddComponent<Rigidbody>();
        }
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }

    // A flat square ground of half width `half` at y = 0 with a square opening of half width
    // `hole` centred at (cx, cz), as two triangles per side of the opening.
    static std::shared_ptr<Mesh> GroundWithOpening(float half, float hole, float cx = 0.0f,
                                                   float cz = 0.0f) {
        std::vector<Vector3> v = {{-half, 0, -half},         {half, 0, -half},
                                  {half, 0, half},           {-half, 0, half},
                                  {cx - hole, 0, cz - hole}, {cx + hole, 0, cz - hole},
                                  {cx + hole, 0, cz + hole}, {cx - hole, 0, cz + hole}};
        std::vector<std::uint32_t> t = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5,
                                        2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
        auto mesh = std::make_shared<Mesh>("Ground");
        mesh->SetVertices(std::move(v));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }

    Scene scene;
};

}  // namespace physics_test
