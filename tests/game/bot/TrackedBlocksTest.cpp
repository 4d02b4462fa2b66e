/*
 * Compares a kept list of number blocks with a fresh walk of the same hierarchy. One test pushes a
 * small tree through a chain of changes and expects equal lists, order included, after each. The
 * other reads the walk counter to show that the list is rebuilt only when membership or order may
 * have changed, or when another root is asked for.
 */
#include "game/bot/TrackedBlocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/numbers/NumberSetter.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// A block without glyphs: the layout it would make on Awake is beside the point here.
struct Block : NumberSetter {
    void Awake() override {}
};

class TrackedBlocksTest : public ::testing::Test {
  protected:
    // A null parent puts the object at the top level of the scene, outside root.
    GameObject* Object(const std::string& name, GameObject* parent) {
        return scene.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    }
    GameObject* BlockObject(const std::string& name, GameObject* parent) {
        GameObject* object = Object(name, parent);
        object->AddComponent<Block>();
        return object;
    }
    // What a fresh walk of the hierarchy finds.
    std::vector<const NumberSetter*> Walked() const {
        // Asks the root directly and not the tracker, so calling it leaves the tracker's walk
        // count alone.
        const auto found = root->GetComponentsInChildren<NumberSetter>();
        return {found.begin(), found.end()};
    }

    Scene scene;
    // Must stay declared after scene, because its initialiser already creates an object there.
    GameObject* root = Object("Obstacles", nullptr);
    Game::TrackedBlocks tracked;
};

// After each change the kept list is what a walk finds, in the same order.
TEST_F(TrackedBlocksTest, FollowsEveryChangeOfTheHierarchyInWalkOrder) {
    GameObject* a = BlockObject("a", root);
    GameObject* crate = Object("crate", root);
    GameObject* nested = BlockObject("nested", crate);
    GameObject* b = BlockObject("b", root);
    GameObject* hidden = BlockObject("hidden", root);
    // Starts inactive so that showing it later is a real change.
    hidden->SetActive(false);
    GameObject* outside = BlockObject("outside", nullptr);
    GameObject* glyph = Object("glyph", b);

    struct Step {
        std::string what;
        std::function<void()> change;
    };
    // The steps are cumulative: each starts from the tree the one before left, so moving or
    // dropping one alters those after it. When a is given index 4, root holds crate, a, b and
    // hidden, so that index lies past the last one, 3.
    const std::vector<Step> steps = {
        {"as built", [] {}},
        {"an inactive block shows", [&] { hidden->SetActive(true); }},
        {"a container hides its block", [&] { crate->SetActive(false); }},
        {"and shows it again", [&] { crate->SetActive(true); }},
        {"a block moves in from outside",
         [&] { outside->GetTransform().SetParent(&crate->GetTransform()); }},
        {"a container moves ahead of its sibling",
         [&] { crate->GetTransform().SetSiblingIndex(0); }},
        {"a block moves behind its siblings", [&] { a->GetTransform().SetSiblingIndex(4); }},
        {"a block is added at the end", [&] { BlockObject("c", root); }},
        {"a block is added deep inside another", [&] { BlockObject("deep", glyph); }},
        {"an object becomes a block", [&] { glyph->AddComponent<Block>(); }},
        {"a block loses its number",
         [&] { scene.DestroyImmediate(nested->GetComponent<Block>()); }},
        {"a block is destroyed at once", [&] { scene.DestroyImmediate(b); }},
        {"a block is destroyed at the end of the frame",
         [&] {
             // Destroy only queues the object and no frame runs in this loop, so the queue is
             // flushed by hand before the lists are compared.
             scene.Destroy(hidden);
             scene.FlushDestroys();
         }},
        {"a block moves out", [&] { outside->GetTransform().SetParent(nullptr); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(tracked.Under(*root), Walked()) << step.what;
    }
    // Two empty lists would also compare equal; here a and c are still under root.
    EXPECT_FALSE(tracked.Under(*root).empty());
}

TEST_F(TrackedBlocksTest, WalksOnlyWhenTheHierarchyChanged) {
    GameObject* a = BlockObject("a", root);
    BlockObject("b", root);
    tracked.Under(*root);
    // The first call has already walked, so the checks below count from this value.
    const int walks = tracked.Walks();
    // Moving, renaming, turning a component off and stepping the frame change no membership.
    a->GetTransform().SetPosition({3.0f, 0.0f, 1.0f});
    a->SetName("moved");
    a->GetComponent<Block>()->SetEnabled(false);
    scene.RunFrame(0.02f);
    EXPECT_EQ(tracked.Under(*root), Walked());
    EXPECT_EQ(tracked.Walks(), walks);

    BlockObject("c", root);
    EXPECT_EQ(tracked.Under(*root).size(), 3u);
    // One added block costs a single walk, however many calls came before it.
    EXPECT_EQ(tracked.Walks(), walks + 1);

    // Another root is walked for itself.
    GameObject* other = Object("other", nullptr);
    EXPECT_TRUE(tracked.Under(*other).empty());
    // The second extra walk is for the other root, and is made although nothing lies under it.
    EXPECT_EQ(tracked.Walks(), walks + 2);
}

}  // namespace
