/*
 * Checks how a block looks and how it breaks: which material list its slots take, how a custom
 * colour is laid over it, and how fragments are made, shown and replaced. The danger and special
 * flags pick the list, and a tint lives in each renderer's property block so shared materials stay
 * as they were. SetFracture prepares hidden bodies under the digit slots, and ActiveFracture hides
 * the digits and releases the bodies. Both do nothing unless fracturing is enabled in the block's
 * data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/Rigidbody.h"
#include "tests/game/numbers/NumberBlockFixture.h"

namespace numbers_test {
namespace {

// Comparing a renderer's material with this result works because loading one name again gives an
// equal reference.
MaterialRef Material(const std::string& name) {
    return RenderAssets::LoadMaterial("Materials/" + name);
}

// Collects the renderers in slot order, so index 0 is the units digit. The count must not exceed
// the slots the block was built with, since the result of Find is dereferenced.
std::vector<MeshRenderer*> Renderers(NumberSetter& block, int slots) {
    std::vector<MeshRenderer*> found;
    for (int i = 0; i < slots; ++i) {
        found.push_back(block.GetTransform()
                            .Find("AngleOffset/Slot" + std::to_string(i))
                            ->GetGameObject()
                            .GetComponent<MeshRenderer>());
    }
    return found;
}

// Counts the fragment groups hanging under the slots. A digit with leftovers from an earlier
// preparation would count more than once.
int FragmentSets(NumberSetter& block, int slots) {
    int sets = 0;
    for (MeshRenderer* r : Renderers(block, slots)) {
        for (Transform* child : r->GetTransform().Children()) {
            sets += child->Name() == "Fragments" ? 1 : 0;
        }
    }
    return sets;
}

TEST_F(NumberBlockScene, MaterialListFollowsTheFlagsSpecialFirst) {
    NumberSetter* block = Block(3, {{"_currentNumber", 12}});
    const struct {
        bool danger;
        bool special;
        const char* material;
    } cases[] = {{false, false, "Positive"},
                 {true, false, "Negative"},
                 {false, true, "Special"},
                 {true, true, "Special"}};
    for (const auto& c : cases) {
        // SetColor changes the renderers at once, with no number update in between.
        block->SetColor(c.danger, c.special);
        // Every slot, shown or not, takes the list.
        for (MeshRenderer* r : Renderers(*block, 3)) {
            ASSERT_EQ(r->SharedMaterials().size(), 1u);
            EXPECT_EQ(r->SharedMaterials()[0], Material(c.material)) << c.material;
            EXPECT_FALSE(r->HasPropertyBlock());
        }
    }
    NumberSetter* danger = Block(3, {{"_isDanger", true}});
    EXPECT_EQ(Renderers(*danger, 3)[0]->SharedMaterial(), Material("Negative"));
    // Replacing the special list of a block that is not special must not change what it shows; the
    // new list appears once the flag is set and the number updated.
    danger->SetSpecialMaterials({Material("Positive")});
    EXPECT_EQ(Renderers(*danger, 3)[0]->SharedMaterial(), Material("Negative"));
    danger->SetIsSpecial(true);
    danger->SetNumber(4);
    EXPECT_EQ(Renderers(*danger, 3)[0]->SharedMaterial(), Material("Positive"));
}

TEST_F(NumberBlockScene, CustomColourTintsThePositiveListOfThisBlockOnly) {
    // Both flags are set so that the custom colour has to override them: it switches the block to
    // the positive list, although special would otherwise win.
    NumberSetter* block =
        Block(2, {{"_isDanger", true}, {"_isSpecial", true}, {"_currentNumber", 5}});
    // Shares the same material, so a tint written into the material instead of the property block
    // would show up here.
    NumberSetter* other = Block(2, {{"_currentNumber", 5}});
    const Color main(0.2f, 0.4f, 0.6f, 1.0f);
    const Color side(0.9f, 0.1f, 0.0f, 1.0f);
    block->SetCustomColor(main, side);
    EXPECT_TRUE(block->ColorModified());
    for (MeshRenderer* r : Renderers(*block, 2)) {
        EXPECT_EQ(r->SharedMaterial(), Material("Positive"));
        const MaterialPropertyBlock* tint = r->SlotPropertyBlock(0);
        ASSERT_NE(tint, nullptr);
        EXPECT_EQ(tint->GetColor("_BaseColor"), main);
        EXPECT_EQ(tint->GetColor("_SideColor"), side);
    }
    for (MeshRenderer* r : Renderers(*other, 2)) {
        EXPECT_FALSE(r->HasPropertyBlock());
    }
    // The shared material itself is untouched.
    EXPECT_EQ(Material("Positive")->GetColor("_BaseColor"), Color::FromHex("#808080").value());
    // Later updates keep the tint, on whatever list the flags pick.
    block->SetNumber(6);
    // The update picks the list by the flags again, which brings back the special one, but the
    // tint stays on top.
    EXPECT_EQ(Renderers(*block, 2)[0]->SharedMaterial(), Material("Special"));
    EXPECT_EQ(Renderers(*block, 2)[0]->SlotPropertyBlock(0)->GetColor("_BaseColor"), main);
}

TEST_F(NumberBlockScene, PreparedFragmentsAreHiddenBodiesUnderEachDigit) {
    // For -12 slot 0 holds the 2, slot 1 the 1, slot 2 the sign, and slot 3 is unused.
    NumberSetter* block = Block(4, {{"_fractureEnabled", true}, {"_currentNumber", -12}});
    // The tint is set before the fragments are made, because the pieces are checked below for
    // having taken it over from their digit.
    block->SetCustomColor(Color::Red, Color::Blue);
    block->SetFracture();
    const auto& bodies = block->FractureRigidbodies();
    // Two digits of two pieces each; the sign has none.
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(FragmentSets(*block, 4), 2);
    const auto renderers = Renderers(*block, 4);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& body = *bodies[i];
        GameObject& piece = body.GetGameObject();
        EXPECT_FALSE(piece.ActiveSelf());
        EXPECT_FLOAT_EQ(body.Mass(), 0.5f);
        EXPECT_TRUE(body.UseGravity());
        EXPECT_FALSE(body.IsKinematic());
        // Exactly one collider is expected, whether the piece brought its own or had one added.
        const auto colliders = piece.GetComponents<BoxCollider>();
        ASSERT_EQ(colliders.size(), 1u);
        EXPECT_FALSE(colliders[0]->IsTrigger());
        // Under the slot of its digit, turned onto the glyph.
        Transform& set = *piece.GetTransform().Parent();
        // Bodies are listed digit by digit with two pieces each, so i / 2 gives the slot: bodies 0
        // and 1 belong to slot 0, bodies 2 and 3 to slot 1.
        EXPECT_EQ(set.Parent(), &renderers[i / 2]->GetTransform());
        EXPECT_EQ(set.LocalPosition(), Vector3(0.0f));
        EXPECT_EQ(set.LocalScale(), Vector3(1.0f));
        // -90 degrees about x, read back in 0..360.
        EXPECT_NEAR(set.LocalEulerAngles().x, 270.0f, 1e-3f);
        auto* r = piece.GetComponent<MeshRenderer>();
        EXPECT_EQ(r->SharedMaterial(), renderers[i / 2]->SharedMaterial());
        EXPECT_EQ(r->SlotPropertyBlock(0)->GetColor("_BaseColor"), Color::Red);
    }
    // The piece without a collider of its own got one fitted to its mesh.
    EXPECT_EQ(bodies[1]->GetGameObject().GetComponent<BoxCollider>()->Size(), Vector3(1.0f));
}

TEST_F(NumberBlockScene, ActiveFractureHidesTheDigitsAndDropsTheirFragments) {
    NumberSetter* block = Block(4, {{"_fractureEnabled", true}, {"_currentNumber", -12}});
    block->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    // Nothing for the pieces to rest on.
    block->BoxCollider()->SetEnabled(false);
    // SetFracture is not called first; breaking the block must still yield its fragments.
    block->ActiveFracture();
    const auto renderers = Renderers(*block, 4);
    EXPECT_FALSE(renderers[0]->Enabled());
    EXPECT_FALSE(renderers[1]->Enabled());
    EXPECT_TRUE(renderers[2]->Enabled()) << "the sign stays";
    ASSERT_EQ(block->FractureRigidbodies().size(), 4u);
    std::vector<float> heights;
    for (const auto& body : block->FractureRigidbodies()) {
        EXPECT_TRUE(body->GetGameObject().ActiveInHierarchy());
        // Heights are recorded before time moves, as the starting points for the fall measured
        // below.
        heights.push_back(body->GetTransform().Position().y);
    }
    Tick(20);
    for (size_t i = 0; i < heights.size(); ++i) {
        EXPECT_LT(block->FractureRigidbodies()[i]->GetTransform().Position().y, heights[i] - 0.5f);
    }
}

TEST_F(NumberBlockScene, ActiveFractureWithoutFractureEnabledChangesNothing) {
    // Automatic generation is switched on but fracturing itself is not, and the second setting
    // decides.
    NumberSetter* block =
        Block(3, {{"_currentNumber", 12}, {"_autoGenerateFractureEnabled", true}});
    // Taken before both calls, so that even a hidden or empty fragment object would be noticed.
    const size_t objects = scene.ObjectCount();
    block->SetFracture();
    block->ActiveFracture();
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_TRUE(block->FractureRigidbodies().empty());
    for (MeshRenderer* r : Renderers(*block, 3)) {
        EXPECT_TRUE(r->Enabled());
    }
}

// Fragments made again replace the earlier ones, so a block that prepares them on every change
// does not gather hidden pieces.
TEST_F(NumberBlockScene, FragmentsPreparedAgainReplaceTheEarlierOnes) {
    NumberSetter* block = Block(4, {{"_fractureEnabled", true},
                                    {"_autoGenerateFractureEnabled", true},
                                    {"_currentNumber", 12}});
    // A Tick comes before each object count, so removals that wait for the frame are settled and
    // old pieces are not counted with new ones.
    Tick();
    const size_t objects = scene.ObjectCount();
    EXPECT_EQ(block->FractureRigidbodies().size(), 4u);
    for (int round = 0; round < 5; ++round) {
        // The new number already prepares fragments automatically, and the explicit call prepares
        // them again before the Tick, so each round replaces them twice.
        block->SetNumber(21);
        block->SetFracture();
        Tick();
        EXPECT_EQ(scene.ObjectCount(), objects) << "round " << round;
        EXPECT_EQ(FragmentSets(*block, 4), 2);
        EXPECT_EQ(block->FractureRigidbodies().size(), 4u);
    }
    // Fewer digits, fewer fragments; the slot that lost its digit keeps none.
    block->SetNumber(7);
    Tick();
    EXPECT_EQ(FragmentSets(*block, 4), 1);
    // Each two-piece digit adds three objects, the group and its pieces. Going from two digits to
    // one therefore removes exactly three.
    EXPECT_EQ(scene.ObjectCount(), objects - 3);
    // Broken fragments are replaced as well when the block breaks again.
    block->ActiveFracture();
    // The second break must replace pieces that are already active, not just hidden ones, and
    // leave the new ones active.
    block->ActiveFracture();
    Tick();
    EXPECT_EQ(FragmentSets(*block, 4), 1);
    for (const auto& body : block->FractureRigidbodies()) {
        EXPECT_TRUE(body->GetGameObject().ActiveSelf());
    }
}

}  // namespace
}  // namespace numbers_test
