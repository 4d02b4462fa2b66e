/*
 * Exercises the small helpers around combat: a pool that hands out particle controllers in turn,
 * an arranger that scatters number blocks over a grid, and a broadcaster that relays radial
 * forces. The pool and the arranger are built from JSON nodes through the template system, so
 * their fields and references are filled in as for a prefab. Both have to be told to act, by
 * Initialize or Spawn, before they hold anything. The broadcaster needs no scene and is tested
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/combat/DamageData.h"
#include "game/combat/NumberObstacleArranger.h"
#include "game/combat/ParticlePool.h"
#include "platform/core/Format.h"
#include "tests/game/combat/CombatFixture.h"

namespace combat_test {
namespace {

using Game::NumberObstacleArranger;
using Game::ParticlePool;

// Adds to the combat scene a way to build one helper component on a host object of its own.
class HelpersTest : public CombatScene {
  protected:
    // Any T but ParticlePool is given the arranger's type name, so a third component needs its own
    // case here; otherwise the lookup at the end would not find it. A failed build returns null,
    // which callers must check before use.
    template <class T>
    T* Build(const json& fields) {
        json component = fields;
        component["type"] =
            std::is_same_v<T, ParticlePool> ? "ParticlePool" : "NumberObstacleArranger";
        // The Anchor child is what the tests' "ref" fields point to.
        const json node = {
            {"name", "Host"}, {"components", {component}}, {"children", {{{"name", "Anchor"}}}}};
        std::string error;
        BuildReport report;
        GameObject* root = Templates::Build(scene, node, "test", nullptr, &error, &report);
        EXPECT_NE(root, nullptr) << error;
        EXPECT_EQ(report.errors, 0);
        return root != nullptr ? root->GetComponent<T>() : nullptr;
    }
};

TEST_F(HelpersTest, ParticlePoolHandsOutItsCopiesInRotation) {
    auto* pool =
        Build<ParticlePool>({{"_poolNum", 3},
                             {"_particleControllerTemplate", "Prefabs/Effects/HitParticles"},
                             {"_poolParent", {{"ref", "Anchor"}}}});
    ASSERT_NE(pool, nullptr);
    // Before Initialize there are no copies, and a pick gives null.
    EXPECT_EQ(pool->PickObject(), nullptr);
    pool->Initialize();
    std::vector<Utilities::ParticleController*> picks;
    // Seven picks from three copies go round twice and begin a third round, so picks 0, 3 and 6
    // must be the same copy.
    for (int i = 0; i < 7; ++i) {
        picks.push_back(pool->PickObject());
        ASSERT_NE(picks.back(), nullptr);
        EXPECT_TRUE(picks.back()->GetGameObject().ActiveInHierarchy());
        EXPECT_TRUE(picks.back()->IsValid());
    }
    EXPECT_EQ(std::set<Utilities::ParticleController*>(picks.begin(), picks.end()).size(), 3u);
    EXPECT_EQ(picks[3], picks[0]);
    EXPECT_EQ(picks[6], picks[0]);
    // Added copies join the rotation; everything lives under the pool parent.
    pool->AddSpawnObjects(2);
    std::set<Utilities::ParticleController*> all;
    // Five picks in a row cover the 3 + 2 copies once each, wherever the earlier seven left the
    // rotation.
    for (int i = 0; i < 5; ++i) {
        Utilities::ParticleController* p = pool->PickObject();
        all.insert(p);
        EXPECT_TRUE(p->GetGameObject().ActiveInHierarchy());
        Transform* anchor = pool->GetTransform().Find("Anchor");
        // A copy sits two levels below the anchor, with one object in between.
        EXPECT_EQ(p->GetTransform().Parent()->Parent(), anchor);
    }
    EXPECT_EQ(all.size(), 5u);
    picks[0]->Play({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(picks[0]->IsPlaying());
}

TEST_F(HelpersTest, ParticlePoolWithoutATemplateSaysSo) {
    auto* pool = Build<ParticlePool>({});
    ASSERT_NE(pool, nullptr);
    // The capture has to exist before Initialize, whose message is one of those looked for.
    LogCapture log;
    pool->Initialize();
    pool->AddSpawnObjects(2);
    EXPECT_EQ(pool->PickObject(), nullptr);
    EXPECT_TRUE(log.Contains("[ParticlePool.Initialize]"));
    EXPECT_TRUE(log.Contains("[ParticlePool.AddSpawnObjects]"));
}

TEST_F(HelpersTest, ArrangerPlacesBlocksOnDistinctTilesAndDisposesThem) {
    struct Case {
        int cols, rows, spawn;
        int placed;
    };
    // The first case leaves two of its six tiles free, the second asks for nine blocks on four
    // tiles and is held to four, and the third asks for none.
    for (const Case& c : {Case{3, 2, 4, 4}, Case{2, 2, 9, 4}, Case{4, 1, 0, 0}}) {
        auto* arranger =
            Build<NumberObstacleArranger>({{"_spawnAnchor", {{"ref", "Anchor"}}},
                                           {"_numberSetterTemplate", "Prefabs/NumberBlock"},
                                           {"_colNum", c.cols},
                                           {"_rowNum", c.rows},
                                           {"_tileSize", {2, 3}},
                                           {"_randomNumRangeMin", 5},
                                           {"_randomNumRangeMax", 8},
                                           {"_randomSizeRangeMin", 0.5},
                                           {"_randomSizeRangeMax", 1.5},
                                           {"_spawnNum", c.spawn}});
        ASSERT_NE(arranger, nullptr);
        Transform* anchor = arranger->GetTransform().Find("Anchor");
        LogCapture log;
        EXPECT_EQ(arranger->Spawn(), c.placed);
        EXPECT_EQ(arranger->TileNum(), c.cols * c.rows);
        // Spawn logs once when more blocks are asked for than there are tiles, and otherwise stays
        // silent.
        EXPECT_EQ(log.Count("[NumberObstacleArranger.Spawn]"), c.spawn > c.placed ? 1 : 0);
        ASSERT_EQ(static_cast<int>(anchor->Children().size()), c.placed);
        std::set<std::pair<float, float>> tiles;
        std::set<int> numbers;
        for (Transform* child : anchor->Children()) {
            const Vector3 p = child->LocalPosition();
            tiles.insert({p.x, p.z});
            // Tile centres of a grid centred on the anchor.
            const float col = p.x / 2.0f + (c.cols - 1) * 0.5f;
            // Two rows of depth 3 have their centres at z = -1.5 and 1.5, which give rows 0 and 1;
            // three columns of width 2 lie at x = -2, 0 and 2 and give columns 0 to 2.
            const float row = p.z / 3.0f + (c.rows - 1) * 0.5f;
            EXPECT_NEAR(col, std::round(col), 1e-5f);
            EXPECT_NEAR(row, std::round(row), 1e-5f);
            EXPECT_GE(col, 0.0f);
            EXPECT_LT(col, float(c.cols));
            EXPECT_GE(row, 0.0f);
            EXPECT_LT(row, float(c.rows));
            const float scale = child->LocalScale().x;
            EXPECT_GE(scale, 0.5f);
            EXPECT_LE(scale, 1.5f);
            NumberSetter* block = child->GetComponent<NumberSetter>();
            ASSERT_NE(block, nullptr);
            EXPECT_GE(block->CurrentNumber(), 5);
            // Both ends of the number range are allowed, so 5 and 8 may themselves turn up.
            EXPECT_LE(block->CurrentNumber(), 8);
            numbers.insert(block->CurrentNumber());
        }
        // Blocks sharing a tile would collapse into one entry of the set, so a full count means
        // that no tile was used twice.
        EXPECT_EQ(static_cast<int>(tiles.size()), c.placed);
        // Drops what Spawn logged, since the check after Dispose compares the whole list of Info
        // lines.
        log.Clear();
        arranger->Dispose();
        // The blocks must be gone as soon as Dispose returns, as no frame runs in between.
        EXPECT_TRUE(anchor->Children().empty());
        // The count logged is the one from before the removal, and the line is written even when
        // it is 0, as in the third case.
        EXPECT_EQ(log.Texts(LogLevel::Info),
                  std::vector<std::string>{platform::Format(
                      "[NumberObstacleArranger.Dispose] child count: {0}", c.placed)});
        // The cases share one scene, so each host is removed before the next is built.
        scene.DestroyImmediate(&arranger->GetGameObject());
    }
}

TEST(ForceBroadcaster, RelaysRadialForcesToItsSubscribers) {
    Utilities::ForceBroadcaster broadcaster;
    // Sending with no subscriber must do no harm, and this force must not reach the one added
    // later: only 12 is expected at the end.
    broadcaster.SendRadialForce({});
    std::vector<float> received;
    broadcaster.OnReceivedRadialForce.Add(
        [&received](const Utilities::RadialForceData& d) { received.push_back(d.ForcePower); });
    Utilities::RadialForceData data;
    data.ForcePower = 12.0f;
    data.ForceRadius = 3.0f;
    broadcaster.SendRadialForce(data);
    EXPECT_EQ(received, std::vector<float>{12.0f});
    // Damage data left at its defaults carries no force and names no causer.
    const Utilities::DamageData damage;
    EXPECT_EQ(damage.Force, Vector3(0.0f));
    EXPECT_EQ(damage.CauserObj.Get(), nullptr);
}

}  // namespace
}  // namespace combat_test
