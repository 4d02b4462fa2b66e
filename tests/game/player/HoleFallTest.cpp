/*
 * Glides the hole under boxes and checks which ground carries them, when they are reported as
 * swept, and what the controller's set-up leaves behind. Ignored collision pairs choose between
 * two grounds: the flat one, and the generated one with the opening cut into it. Tests place their
 * boxes first, because Initialize assigns the obstacles it finds to the flat ground; Glide and
 * Tick then run the physics, and heights, log lines and the swept list show the outcome.
 */
#include <vector>

#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

class HoleFall : public HoleScene {
  protected:
    void SetUp() override {
        HoleScene::SetUp();
        BuildHole();
    }
    // Each call adds another listener, so the tests that check the size of swept call this just
    // once.
    void Initialize() {
        hole->Initialize(0.1f, &obstacles->GetTransform());
        hole->OnSweep.Add([this](Collider* c) { swept.push_back(c); });
    }
    // The box's centre, so a box of size 0.4 reads 0.2 at rest.
    static float Height(const Collider& c) { return c.GetTransform().Position().y; }

    // Repeats are kept, so a size of one proves a single report.
    std::vector<Collider*> swept;
};

TEST_F(HoleFall, BlockOverTheOpeningFallsThroughAndIsSweptOnce) {
    LogCapture log;
    BoxCollider* block = Block("Block", 3.0f, 0.0f, 0.4f);
    Initialize();
    Tick(20);
    EXPECT_TRUE(OnFlatGround(*block));
    EXPECT_NEAR(Height(*block), 0.2f, 0.02f);

    Glide({1, 0}, 3.0f);
    EXPECT_EQ(log.Count("[HoleController.OnTriggerEnter] other: Block"), 1);
    // Either state is right here: the cut ground still has the block, or it has already dropped
    // below the opening's volume, where its ignored pairs are switched back.
    EXPECT_TRUE(OnGroundWithOpening(*block) || Height(*block) < -2.5f);
    Tick(100);
    EXPECT_LT(Height(*block), -4.0f);
    ASSERT_EQ(swept.size(), 1u);
    EXPECT_EQ(swept[0], block);
    // Once below the volume over the opening it is back on the flat ground's list, far under it.
    EXPECT_EQ(log.Count("[HoleController.OnTriggerExit] other: Block"), 1);
    EXPECT_TRUE(OnFlatGround(*block));
}

// A player drags on without stopping over each block: the block still counts once it is down.
TEST_F(HoleFall, BlockSwallowedByAHoleThatGlidesOnIsStillSweptOnce) {
    BoxCollider* block = Block("Block", 3.0f, 0.0f, 0.4f);
    Initialize();
    // 150 ticks at 0.06 a tick end 6 units past the block. An opening about 1 unit across is under
    // the block's centre for only some 17 of them.
    Glide({1, 0}, 9.0f);
    Tick(100);
    EXPECT_LT(Height(*block), -4.0f);
    ASSERT_EQ(swept.size(), 1u);
    EXPECT_EQ(swept[0], block);
}

TEST_F(HoleFall, BlockBesideThePassingOpeningStaysOnTheGround) {
    LogCapture log;
    // Its near side is at z = 1.3 - 0.2 = 1.1, while the opening reaches only about 0.5 from the
    // hole's path.
    BoxCollider* block = Block("Beside", 1.5f, 1.3f, 0.4f);
    Initialize();
    Glide({1, 0}, 3.0f);
    Tick(50);
    EXPECT_NEAR(Height(*block), 0.2f, 0.02f);
    EXPECT_TRUE(OnFlatGround(*block));
    EXPECT_FALSE(log.Contains("[HoleController.OnTriggerEnter] other: Beside"));
    EXPECT_TRUE(swept.empty());
}

TEST_F(HoleFall, BlockThatLeavesTheOpeningWithoutFallingIsCarriedByTheFlatGroundAgain) {
    LogCapture log;
    // Wider than the opening: it bridges it.
    BoxCollider* block = Block("Wide", 3.0f, 0.0f, 1.6f);
    Initialize();
    Glide({1, 0}, 3.0f);
    Tick(30);
    EXPECT_TRUE(OnGroundWithOpening(*block));
    EXPECT_NEAR(Height(*block), 0.8f, 0.02f);

    Glide({1, 0}, 3.0f);
    Tick(50);
    EXPECT_EQ(log.Count("[HoleController.OnTriggerExit] other: Wide"), 1);
    EXPECT_TRUE(OnFlatGround(*block));
    // The ground-with-opening no longer holds it, so only the flat ground can.
    EXPECT_NEAR(Height(*block), 0.8f, 0.02f);
    EXPECT_TRUE(swept.empty());
}

TEST_F(HoleFall, BlockThatHasRestedForMinutesStillFalls) {
    BoxCollider* block = Block("Sleeper", 3.0f, 0.0f, 0.4f);
    Initialize();
    Tick(3 * 60 * 50);
    // Without a sleeping body this would only repeat the plain fall, so the 9000 ticks, three
    // minutes at 50 a second, must have put it to sleep.
    ASSERT_TRUE(block->AttachedRigidbody()->IsSleeping());
    Glide({1, 0}, 3.0f);
    Tick(100);
    EXPECT_LT(Height(*block), -4.0f);
    ASSERT_EQ(swept.size(), 1u);
    EXPECT_EQ(swept[0], block);
}

TEST_F(HoleFall, OnlyObstacleChildrenWithAColliderStartOnTheFlatGroundAlone) {
    BoxCollider* obstacle = Block("Obstacle", 5.0f, 0.0f, 0.4f);
    BoxCollider* other = Block("Other", 6.0f, 0.0f, 0.4f, "Default");
    GameObject* bare = scene.CreateObject("Bare", &obstacles->GetTransform());
    bare->SetLayer(Layers::NameToLayer("Obstacles"));
    GameObject* nested = scene.CreateObject("Nested", &obstacle->GetTransform());
    // The layer matches, so being a grandchild of the root is all that sets this one apart.
    nested->SetLayer(Layers::NameToLayer("Obstacles"));
    auto* grandchild = nested->AddComponent<BoxCollider>();
    Initialize();
    EXPECT_TRUE(OnFlatGround(*obstacle));
    for (Collider* both : {static_cast<Collider*>(other), static_cast<Collider*>(grandchild)}) {
        // With neither pair ignored, the collider is still in its untouched state and collides
        // with both grounds.
        EXPECT_FALSE(Physics::GetIgnoreCollision(*both, *flatGround));
        EXPECT_FALSE(Physics::GetIgnoreCollision(*both, *generated));
    }
}

TEST_F(HoleFall, DestroyedHoleLeavesNoHandlersOnItsVolumes) {
    Initialize();
    Transform& root = hole->GetTransform();
    auto* over = root.Find("MoveAnchor/RootAnchor/OpeningTrigger")
                     ->GetComponent<Utilities::CollisionEventHandlersBroadcast>();
    auto* below = root.Find("MoveAnchor/RootAnchor/SweepTrigger")
                      ->GetComponent<Utilities::CollisionEventHandlersBroadcast>();
    EXPECT_EQ(over->OnTriggerEnterHandler.Count(), 1u);
    EXPECT_EQ(below->OnTriggerEnterHandler.Count(), 1u);
    // A second set-up replaces the handlers instead of adding more.
    Initialize();
    EXPECT_EQ(over->OnTriggerExitHandler.Count(), 1u);
    // This destroys the controller component alone; its trigger objects live on, so the two
    // pointers can still be read.
    scene.DestroyImmediate(hole);
    for (auto* b : {over, below}) {
        EXPECT_TRUE(b->OnTriggerEnterHandler.Empty());
        EXPECT_TRUE(b->OnTriggerExitHandler.Empty());
    }
}

}  // namespace
}  // namespace hole_test
