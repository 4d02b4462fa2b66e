// Each shipped level names a look of its own, and a look only changes what is drawn: no
// colliders or bodies, props outside every field, the enemy's hit points as the level sets them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/combat/EnemyController.h"
#include "game/looks/GoldGlow.h"
#include "game/looks/LevelLook.h"
#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Renderer.h"

namespace {

using namespace platform;
using nlohmann::json;

// The path is given without its extension and read straight from the source tree, so the test sees
// the JSON as written, not as the engine builds it. A missing or malformed file makes the parse
// throw, which fails the test.
json ReadAsset(const std::string& path) {
    return json::parse(std::ifstream(std::string(SINKHOLE_SOURCE_DIR "/assets/") + path + ".json"));
}

// Returns the template path of the first child named "Look". A level without such a child, or with
// one that names no template, gives an empty string, which the first test asserts against.
std::string LookOf(const json& level) {
    for (const json& child : level.at("children")) {
        if (child.value("name", "") == "Look") {
            return child.value("template", "");
        }
    }
    return {};
}

// Every component type in a tree, and the lowest distance of its props from the field.
void Walk(const json& node, std::set<std::string>& types) {
    // The defaults let nodes without components or children pass as empty lists. Only what is
    // written in this one JSON tree is collected: a child that points at another template is not
    // opened.
    for (const json& c : node.value("components", json::array())) {
        types.insert(c.value("type", ""));
    }
    for (const json& child : node.value("children", json::array())) {
        Walk(child, types);
    }
}

TEST(LevelLooks, EveryLevelNamesALookOfItsOwnThatOnlyDraws) {
    const json list = ReadAsset("Settings/LevelList");
    std::set<std::string> looks;
    for (const json& entry : list.at("Levels")) {
        const json level = ReadAsset(entry.get<std::string>());
        const std::string look = LookOf(level);
        // The assertion ends the whole test here, because an empty look would leave the next read
        // without a file to open.
        ASSERT_FALSE(look.empty()) << entry << " names no look";
        // The insert reports false when an earlier level in the list has already named the same
        // look.
        EXPECT_TRUE(looks.insert(look).second) << look << " is shared";
        const json tree = ReadAsset(look);
        std::set<std::string> types;
        Walk(tree, types);
        for (const char* physical :
             {"BoxCollider", "MeshCollider", "SphereCollider", "Rigidbody", "PolygonCollider2D"}) {
            EXPECT_EQ(types.count(physical), 0u) << look << " has a " << physical;
        }
        // The set holds a type once however often it occurs, so a count of 1 means present, not
        // present exactly once.
        EXPECT_EQ(types.count("LevelLook"), 1u) << look;
        EXPECT_EQ(types.count("Environment"), 1u) << look;
        // Props stand outside the rectangle of this level's blocks, with a margin.
        float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
        // The rectangle starts as the single point at the origin and only grows, so the origin is
        // part of the field. Each block adds 1 on either side of its centre in x and z, and height
        // is ignored: a lone block at x 3, z 8 gives x from 0 to 4 and z from 0 to 9.
        for (const json& child : level.at("children")) {
            if (child.value("name", "") == "Obstacles") {
                for (const json& block : child.at("children")) {
                    const json& p = block.at("position");
                    minX = std::min(minX, p[0].get<float>() - 1.0f);
                    maxX = std::max(maxX, p[0].get<float>() + 1.0f);
                    minZ = std::min(minZ, p[2].get<float>() - 1.0f);
                    maxZ = std::max(maxZ, p[2].get<float>() + 1.0f);
                }
            }
        }
        // The look's own children are groups and the props are their children, so a prop placed
        // directly under the root is not checked. Positions are compared as written, with no
        // parent offset added.
        for (const json& props : tree.at("children")) {
            for (const json& prop : props.value("children", json::array())) {
                const json& p = prop.at("position");
                const float x = p[0].get<float>(), z = p[2].get<float>();
                // Being outside along one axis is enough, and the edge itself counts as inside:
                // with maxX at 4, a prop at x 4 must clear the field along z.
                EXPECT_TRUE(x < minX || x > maxX || z < minZ || z > maxZ)
                    << look << ": " << prop.value("name", "") << " stands in the field";
            }
        }
    }
    EXPECT_EQ(looks.size(), list.at("Levels").size());
}

TEST(LevelLooks, ALookColoursTheEnemyAndMakesGoldBlocksGlowAndSetsTheSky) {
    RegisterAllComponents();
    AssetDatabase::SetRoot(SINKHOLE_SOURCE_DIR "/assets");
    Scene scene;
    std::string error;
    BuildReport report;
    GameObject* level = Templates::Instantiate(scene, "Levels/Level02", nullptr, &error, &report);
    // Built alone, without the main scene, only the player's references to the screen are
    // left unresolved.
    ASSERT_NE(level, nullptr) << error;
    // The colours and the sky are checked only after a frame has run on the new level.
    scene.RunFrame(0.02f);
    const json look = ReadAsset(LookOf(ReadAsset("Levels/Level02")));
    // Components are picked by position: the look's file must list the one holding _enemyColor
    // first and the one holding _skyHorizonColor second, or the lookups by key throw.
    const json& fields = look.at("components").at(0);
    // The enemy's body takes the look's colour; its hit points stay the level's.
    GameObject* torso =
        scene.Find("Level02/Enemy/EnemyNumber/Body/Robot/Hips/Spine/Chest/ChestMesh");
    ASSERT_NE(torso, nullptr);
    // The colour is looked for in the renderer's property block, so the test fails if no override
    // for the base colour was set there.
    MaterialPropertyBlock block;
    torso->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
    Color body;
    ASSERT_TRUE(block.Properties().TryGetColor(ShaderProperty::BaseColor(), body));
    EXPECT_EQ(body, *Color::FromHex(fields.at("_enemyColor").get<std::string>()));
    auto* enemy = scene.FindObjectOfType<Game::EnemyController>();
    ASSERT_NE(enemy, nullptr);
    // The expected hit points come from the level's override of the enemy's number. They stay 0 if
    // no child is named "Enemy".
    int designed = 0;
    const json file = ReadAsset("Levels/Level02");
    for (const json& child : file.at("children")) {
        if (child.value("name", "") == "Enemy") {
            designed =
                child.at("overrides").at("EnemyNumber").at("components")[0].at("_currentNumber");
        }
    }
    EXPECT_EQ(enemy->CurrentNumber(), designed);
    // Gold blocks glow; others do not.
    int gold = 0;
    for (NumberSetter* setter : level->GetComponentsInChildren<NumberSetter>(true)) {
        const bool glows = setter->GetGameObject().GetComponent<Looks::GoldGlow>() != nullptr;
        // Equality checks both directions: a gold block without a glow fails, and so does a plain
        // block with one.
        EXPECT_EQ(glows, setter->IsSpecial()) << setter->GetGameObject().Name();
        gold += setter->IsSpecial() ? 1 : 0;
    }
    EXPECT_GT(gold, 0) << "Level02 has gold blocks";
    EXPECT_TRUE(RenderEnvironment::Current().sky);
    EXPECT_EQ(
        RenderEnvironment::Current().skyHorizonColor,
        *Color::FromHex(look.at("components").at(1).at("_skyHorizonColor").get<std::string>()));
    // The environment is reached through a static call, not through the scene, so the sky has to
    // be taken down when the level is destroyed. Pointers found inside the level must not be used
    // after this line.
    scene.DestroyImmediate(level);
    EXPECT_FALSE(RenderEnvironment::Current().sky) << "the sky goes with its level";
}

TEST(LevelLooks, TheGoldGlowPulsesBetweenASoftGlowAndAGlint) {
    Scene scene;
    auto* glow = scene.CreateObject("Gold")->AddComponent<Looks::GoldGlow>();
    // The limits start at the opposite ends so that the samples can pull them apart. StrengthAt is
    // asked directly for the times 0 to 1.99 in steps of 0.01, with no frame run, so a glint has
    // to fall within those two seconds.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const float k = glow->StrengthAt(static_cast<float>(i) * 0.01f);
        low = std::min(low, k);
        high = std::max(high, k);
    }
    EXPECT_GT(low, 0.3f) << "never dark";
    EXPECT_GT(high, 0.95f) << "a bright glint once a pulse";
}

}  // namespace
