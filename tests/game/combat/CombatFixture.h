#pragma once
// The game's own combat assets in a scratch copy of the asset folder, so a test can add a
// settings file of its own beside them, and a scene with the components registered.
#include <gtest/gtest.h>

#include "app/ComponentTypes.h"

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/combat/EnemyController.h"
#include "game/combat/NumberBullet.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/TempDir.h"

namespace combat_test {

using namespace platform;
using json = nlohmann::json;

// Runs a function in every fixed step, ahead of components created after it, as the game's
// owners tick the enemy and fire bullets from their fixed step.
struct FixedDriver : Component {
    std::function<void()> onFixed;
    // Runs in the next fixed step only.
    std::function<void()> once;
    void FixedUpdate() override {
        if (once) {
            auto f = std::move(once);
            once = nullptr;
            f();
        }
        if (onFixed) {
            onFixed();
        }
    }
};

class CombatScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Game prefabs are built with the game's whole registration.
        RegisterAllComponents();
        std::filesystem::copy(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets", assets.Path(),
                              std::filesystem::copy_options::recursive);
        AssetDatabase::SetRoot(assets.Path());
        driver = scene.CreateObject("Driver")->AddComponent<FixedDriver>();
    }

    GameObject* Instantiate(const std::string& path, Transform* parent = nullptr) {
        std::string error;
        BuildReport report;
        GameObject* root = Templates::Instantiate(scene, path, parent, &error, &report);
        EXPECT_NE(root, nullptr) << error;
        EXPECT_EQ(report.errors, 0) << path;
        return root;
    }

    // The game's enemy with this many hit points, standing at the position and walking.
    Game::EnemyController* Enemy(int number, const Vector3& at = Vector3(0.0f)) {
        GameObject* root = Instantiate("Prefabs/Enemy");
        if (root == nullptr) {
            return nullptr;
        }
        auto* enemy = root->GetComponent<Game::EnemyController>();
        enemy->Number()->SetNumber(number);
        enemy->BeginMove(at - root->GetTransform().LocalPosition());
        enemy->SetReceiveDamageEnabled(true);
        return enemy;
    }

    // A bullet from the game's template, or from a node built on it with these component fields.
    Game::NumberBullet* Bullet(const Vector3& at, const json& bulletFields = json::object()) {
        GameObject* root = nullptr;
        if (bulletFields.empty()) {
            root = Instantiate("Prefabs/NumberBullet");
        } else {
            json fields = bulletFields;
            fields["type"] = "NumberBullet";
            const json node = {{"template", "Prefabs/NumberBullet"}, {"components", {fields}}};
            std::string error;
            BuildReport report;
            root = Templates::Build(scene, node, "test", nullptr, &error, &report);
            EXPECT_NE(root, nullptr) << error;
            EXPECT_EQ(report.errors, 0);
        }
        if (root == nullptr) {
            return nullptr;
        }
        root->GetTransform().SetPosition(at);
        return root->GetComponent<Game::NumberBullet>();
    }

    // Bullet settings of the test's own under Settings/Test/<name>.
    std::string Settings(const std::string& name, const json& fields) {
        assets.Write("Settings/Test/" + name + ".json", fields.dump());
        return "Settings/Test/" + name;
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }

    testsupport::TempDir assets;
    Scene scene;
    FixedDriver* driver = nullptr;
};

}  // namespace combat_test
