// The hole's feedback for a block too big for it: the block's glyphs wobble while the hole
// pushes under it, come back to rest, and a block that fits is left alone.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/numbers/BlockWobble.h"
#include "game/player/OversizeFeedback.h"
#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

class OversizeFeedbackTest : public HoleScene {
  protected:
    void SetUp() override {
        HoleScene::SetUp();
        BuildHole();
    }
    // A block with a glyph row (a child without collider) that its wobble turns.
    BlockWobble* Wobbling(BoxCollider* block, Transform*& glyphs) {
        GameObject* row = scene.CreateObject("AngleOffset", &block->GetTransform());
        row->GetTransform().SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
        glyphs = &row->GetTransform();
        platform::GameObject& object = block->GetGameObject();
        auto* wobble = object.AddComponent<BlockWobble>();
        wobble->SetTarget(glyphs);
        return wobble;
    }
};

TEST_F(OversizeFeedbackTest, ATooBigBlockWobblesWhilePushedAndComesBackToRest) {
    BoxCollider* big = Block("Big", 2.0f, 0.0f, 2.5f);
    BoxCollider* small = Block("Small", 0.0f, -2.0f, 0.4f);
    Transform* bigGlyphs = nullptr;
    Transform* smallGlyphs = nullptr;
    BlockWobble* bigWobble = Wobbling(big, bigGlyphs);
    BlockWobble* smallWobble = Wobbling(small, smallGlyphs);
    const Quaternion rest = bigGlyphs->LocalRotation();
    hole->Initialize(0.1f, &obstacles->GetTransform());
    Tick(10);
    ASSERT_GT(big->Size().x * 0.5f * std::sqrt(2.0f), hole->OpeningRadius());

    bool wobbled = false;
    float turned = 0.0f;
    hole->Move({1, 0}, {3.0f, 3.0f});
    for (int i = 0; i < 40; ++i) {
        Tick();
        wobbled = wobbled || bigWobble->IsWobbling();
        turned =
            std::max(turned, std::abs(glm::angle(bigGlyphs->LocalRotation() * glm::inverse(rest))));
    }
    hole->Stop();
    EXPECT_TRUE(wobbled) << "the hole pushed under a block it cannot swallow";
    EXPECT_GT(turned, glm::radians(2.0f));

    // Standing still the hole pushes nothing: the shake dies and the glyphs rest as before.
    Tick(60);
    EXPECT_FALSE(bigWobble->IsWobbling());
    const Quaternion after = bigGlyphs->LocalRotation();
    EXPECT_NEAR(std::abs(glm::dot(after, rest)), 1.0f, 1e-5f);

    // The small block fits: it falls when the hole comes, without a shake.
    hole->Move({-1, -1}, {3.0f, 3.0f});
    for (int i = 0; i < 60; ++i) {
        Tick();
        EXPECT_FALSE(smallWobble->IsWobbling());
    }
}

TEST(BlockWobbleTest, TheSwingDiesAwayAndEndsAtRest) {
    BlockWobble wobble;
    EXPECT_FLOAT_EQ(wobble.AngleAt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(wobble.AngleAt(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(wobble.AngleAt(10.0f), 0.0f);
    // The peaks shrink: the first swing is wider than one near the end.
    float early = 0.0f;
    float late = 0.0f;
    for (int i = 1; i < 100; ++i) {
        const float t = 0.45f * static_cast<float>(i) / 100.0f;
        (t < 0.15f ? early : late) =
            std::max(t < 0.15f ? early : late, std::abs(wobble.AngleAt(t)));
    }
    EXPECT_GT(early, 5.0f);
    EXPECT_LT(late, early);
}

}  // namespace
}  // namespace hole_test
