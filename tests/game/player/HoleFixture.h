#pragma once
// A scene with the hole rig built from the game's own prefab (settings from the game's asset or
// from a test's own JSON), a root for obstacles, and fixed-tick stepping.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/ComponentTypes.h"
#include "game/player/HoleController.h"
#include "game/player/RegisterPlayer.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/camera/RegisterCamera.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "tests/support/TempDir.h"
#include "toolkit/input/RegisterToolkitCollision.h"

namespace hole_test {

using namespace platform;
using Hole::HoleController;

inline std::string ReadRepoAsset(const std::string& relative) {
    std::ifstream in(std::string(SINKHOLE_SOURCE_DIR) + "/assets/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HoleScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // The prefab is game data, so it is built with the game's whole registration.
        RegisterAllComponents();
    }

    // Builds the rig; an empty settings text uses the game's own settings asset.
    void BuildHole(const std::string& settingsJson = "") {
        assets.Write("Prefabs/Hole.json", ReadRepoAsset("Prefabs/Hole.json"));
        for (const char* material : {"Ground", "HoleRim", "HoleInside", "HoleShadow"}) {
            const std::string path = std::string("Materials/") + material + ".json";
            assets.Write(path, ReadRepoAsset(path));
        }
        assets.Write("Settings/HoleSettings.json", settingsJson.empty()
                                                       ? ReadRepoAsset("Settings/HoleSettings.json")
                                                       : settingsJson);
        AssetDatabase::ClearCache();
        AssetDatabase::SetRoot(assets.Path());
        BuildReport report;
        std::string error;
        GameObject* root = Templates::Instantiate(scene, "Prefabs/Hole", nullptr, &error, &report);
        ASSERT_NE(root, nullptr) << error;
        ASSERT_EQ(report.errors, 0);
        hole = root->GetComponent<HoleController>();
        ASSERT_NE(hole, nullptr);
        Transform& t = root->GetTransform();
        rootAnchor = t.Find("MoveAnchor/RootAnchor");
        flatGround = t.Find("GroundVisible/FlatGround")->GetComponent<BoxCollider>();
        generated = t.Find("GeneratedGround")->GetComponent<MeshCollider>();
        ground2D = t.Find("Ground2D")->GetComponent<PolygonCollider2D>();
        hole2D = t.Find("Hole2D")->GetComponent<PolygonCollider2D>();
        obstacles = scene.CreateObject("Obstacles");
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // A hair over the step so that float carry never skips a step.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }

    // A dynamic box resting on the ground, a direct child of the obstacle root.
    BoxCollider* Block(const std::string& name, float x, float z, float size,
                       const std::string& layer = "Obstacles") {
        GameObject* block = scene.CreateObject(name, &obstacles->GetTransform());
        block->SetLayer(Layers::NameToLayer(layer));
        block->GetTransform().SetPosition({x, size * 0.5f, z});
        block->AddComponent<Rigidbody>();
        auto* box = block->AddComponent<BoxCollider>();
        box->SetSize(Vector3(size));
        return box;
    }

    // Moves the hole at 3 units a second along the axis until it has covered the distance
    // (in whole ticks of 0.06), then stops it.
    void Glide(const Vector2& axis, float distance) {
        hole->Move(axis, {3.0f, 3.0f});
        Tick(static_cast<int>(distance / 0.06f + 0.5f));
        hole->Stop();
    }

    bool OnFlatGround(Collider& c) const {
        return !Physics::GetIgnoreCollision(c, *flatGround) &&
               Physics::GetIgnoreCollision(c, *generated);
    }
    bool OnGroundWithOpening(Collider& c) const {
        return Physics::GetIgnoreCollision(c, *flatGround) &&
               !Physics::GetIgnoreCollision(c, *generated);
    }

    // Whether the generated ground has a triangle over the world point (x, z).
    bool Covered(float x, float z) const {
        const auto& mesh = generated->SharedMesh();
        if (!mesh) {
            return false;
        }
        const Transform& t = generated->GetTransform();
        const auto& v = mesh->Vertices();
        const auto tris = mesh->Triangles();
        const auto flat = [&](std::uint32_t i) {
            const Vector3 w = t.TransformPoint(v[i]);
            return Vector2(w.x, w.z);
        };
        const Vector2 p(x, z);
        const auto cross = [](Vector2 a, Vector2 b, Vector2 c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector2 a = flat(tris[i]), b = flat(tris[i + 1]), c = flat(tris[i + 2]);
            const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
            const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
            const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) {
                return true;
            }
        }
        return false;
    }

    testsupport::TempDir assets;
    Scene scene;
    HoleController* hole = nullptr;
    Transform* rootAnchor = nullptr;
    BoxCollider* flatGround = nullptr;
    MeshCollider* generated = nullptr;
    PolygonCollider2D* ground2D = nullptr;
    PolygonCollider2D* hole2D = nullptr;
    GameObject* obstacles = nullptr;
};

}  // namespace hole_test
