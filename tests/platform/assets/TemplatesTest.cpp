/*
 * Builds scene objects from JSON files that each case writes into its own asset root, then checks
 * the live scene and the captured log. A case writes its data first, calls Templates to
 * instantiate or clone, and then looks up objects, component fields and resolved references. Mover
 * is the component the data names, with one field for each kind of value under test, and Speedy is
 * the settings asset it points to. The asset root is static state of AssetDatabase, so it is set
 * before anything loads. The last case covers asynchronous loads, which need a frame with
 * AssetPolling to complete.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetPolling.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The settings type behind Mover::_settings. Settings/Fast.json gives only speed, so the count of
// 3 seen after loading comes from the initializer here.
struct Speedy {
    float speed = 1.0f;
    int count = 3;
    static void Describe(Fields<Speedy>& f) {
        f.Field("speed", &Speedy::speed).Field("count", &Speedy::count);
    }
};

// The defaults differ from the values in the JSON, so a case can tell a field that was read from
// one left alone: _speed is 1 here and 2 in Block.json, _lanes is 2 here and 5 or 7 in the levels.
struct Mover : Component {
    float _speed = 1.0f;
    int _lanes = 2;
    std::string _label;
    Vector3 _offset{0.0f};
    Ref<Transform> _target;
    Ref<Mover> _partner;
    SettingsRef<Speedy> _settings;
    std::vector<Ref<GameObject>> _items;
    // Left out of Describe, so data cannot set it and only Awake writes it.
    bool sawTargetInAwake = false;
    // Takes a snapshot at the moment Awake runs. Looking at _target after Instantiate returns
    // could not show whether it was resolved before or after Awake.
    void Awake() override { sawTargetInAwake = static_cast<bool>(_target); }
    // The strings are the keys used in the JSON. A key that is not listed here is reported as an
    // error, as "_oops" is in the bad level below.
    static void Describe(Fields<Mover>& f) {
        f.Field("_speed", &Mover::_speed)
            .Field("_lanes", &Mover::_lanes)
            .Field("_label", &Mover::_label)
            .Field("_offset", &Mover::_offset)
            .Field("_target", &Mover::_target)
            .Field("_partner", &Mover::_partner)
            .Field("_settings", &Mover::_settings)
            .Field("_items", &Mover::_items);
    }
};

class TemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Data names the component by the string "Mover", so the registration has to come before a
        // build.
        ComponentRegistry::Instance().Register<Mover>("Mover");
        // The test's name is part of the directory, so the cases of this fixture do not share
        // files.
        root_ = fs::temp_directory_path() /
                ("sinkhole-templates-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets");
        // The root is a subfolder of root_, which lets a case put files beside it, outside the
        // asset root, and still have TearDown remove them.
        AssetDatabase::SetRoot(root_ / "assets");
    }
    void TearDown() override { fs::remove_all(root_); }
    // Takes a path below the asset root with its extension, while Instantiate is given the same
    // path without ".json". The stream is a temporary, so the file is flushed and closed when the
    // statement ends, before a load can read it.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = root_ / "assets" / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    fs::path root_;
    Scene scene;
};

// One level uses the Block template twice and a settings asset once. B1 changes its instance
// through a "components" entry for the root, B2 through "overrides" keyed by the name of a child.
TEST_F(TemplatesTest, NestedTemplatesOverridesAndReferencesBuild) {
    Write("Settings/Fast.json", R"({"speed": 9.5})");
    Write("Prefabs/Block.json", R"({"name": "Block", "layer": "Obstacles",
        "components": [{"type": "Mover", "_speed": 2, "_target": {"ref": "Visual"}}],
        "children": [{"name": "Visual", "position": [0, 1, 0]}]})");
    // The root's fields refer to B1 and B2, which appear further down in the same file, so
    // references can be resolved only after the children have been built.
    Write("Levels/Test.json", R"({"name": "Test", "components": [{"type": "Mover",
          "_partner": {"ref": "Blocks/B1", "component": "Mover"},
          "_settings": {"asset": "Settings/Fast"},
          "_items": [{"ref": "Blocks/B1"}, {"ref": "Blocks/B2"}]}],
        "children": [{"name": "Blocks", "children": [
          {"template": "Prefabs/Block", "name": "B1", "position": [2, 0, 3],
           "components": [{"type": "Mover", "_lanes": 5}]},
          {"template": "Prefabs/Block", "name": "B2", "overrides": {"Visual": {"position": [0, 4, 0]}}}]}]})");
    LogCapture log;
    GameObject* level = Templates::Instantiate(scene, "Levels/Test", nullptr);
    ASSERT_NE(level, nullptr);
    // Prints the first captured line on failure, and guards against indexing an empty log.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    auto* top = level->GetComponent<Mover>();
    GameObject* b1 = scene.Find("Test/Blocks/B1");
    GameObject* b2 = scene.Find("Test/Blocks/B2");
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b2, nullptr);
    // The "component" key makes the reference yield the Mover on B1 rather than the object itself.
    EXPECT_EQ(top->_partner.Get(), b1->GetComponent<Mover>());
    ASSERT_TRUE(top->_settings);
    EXPECT_FLOAT_EQ(top->_settings->speed, 9.5f);
    EXPECT_EQ(top->_settings->count, 3);  // absent fields keep defaults
    ASSERT_EQ(top->_items.size(), 2u);
    EXPECT_EQ(top->_items[1].Get(), b2);

    // B1's single Mover holds values from both files: _speed 2 from Block.json and _lanes 5 from
    // the level. Had the override been added as a second component, the count would be 2.
    auto* m1 = b1->GetComponent<Mover>();
    EXPECT_EQ(b1->GetComponents<Mover>().size(), 1u);  // the override merged into the instance
    EXPECT_EQ(m1->_lanes, 5);
    EXPECT_FLOAT_EQ(m1->_speed, 2.0f);
    // B1 names no layer itself. The number is what the template's "Obstacles" resolves to.
    EXPECT_EQ(b1->Layer(), 8);
    EXPECT_EQ(m1->_target.Get(),
              b1->GetTransform().Find("Visual"));  // resolved in its own template
    EXPECT_TRUE(m1->sawTargetInAwake);             // references exist before Awake
    EXPECT_FLOAT_EQ(b1->GetTransform().LocalPosition().z, 3.0f);
    // The override's 4 replaces the 1 that Block.json gives Visual.
    EXPECT_FLOAT_EQ(b2->GetTransform().Find("Visual")->LocalPosition().y, 4.0f);
}

// There are two objects called Hud, and the template's own has no Label. Only a lookup that starts
// at the scene's roots, as the leading slash asks, can find Hud/Label.
TEST_F(TemplatesTest, ASlashPathReachesTheSceneOutsideTheTemplate) {
    GameObject* hud = scene.CreateObject("Hud");
    GameObject* label = scene.CreateObject("Label", &hud->GetTransform());
    Write("Prefabs/Player.json", R"({"name": "Player", "components": [{"type": "Mover",
        "_target": {"ref": "/Hud/Label"}, "_items": [{"ref": "/Hud/Missing"}]}],
        "children": [{"name": "Hud"}]})");
    LogCapture log;
    GameObject* player = Templates::Instantiate(scene, "Prefabs/Player", nullptr);
    ASSERT_NE(player, nullptr);
    // The scene's Hud, not the template's own child of that name.
    EXPECT_EQ(player->GetComponent<Mover>()->_target.Get(), &label->GetTransform());
    // The missing item costs one error and nothing else: the player is built and its _target still
    // resolves.
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_NE(log.Lines()[0].text.find("'/Hud/Missing'"), std::string::npos);
}

// Each child from A to E carries its own kind of mistake, so one build shows that a fault in one
// place does not stop the others from being read.
TEST_F(TemplatesTest, BadDataNamesFileAndFieldAndTheRestBuilds) {
    Write("Levels/Bad.json", R"({"name": "Bad", "children": [
        {"name": "A", "components": [{"type": "NoSuchType"}]},
        {"name": "B", "components": [{"type": "Mover", "_speed": "fast", "_lanes": 7, "_oops": 1}]},
        {"name": "C", "components": [{"type": "Mover", "_target": {"ref": "Missing/Path"}}]},
        {"name": "D", "template": "Prefabs/Nowhere"},
        {"name": "E", "layer": "NoLayer", "position": [1, 2]}]})");
    LogCapture log;
    GameObject* level = Templates::Instantiate(scene, "Levels/Bad", nullptr);
    ASSERT_NE(level, nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    // Looks for the file name and both fragments within a single message. Searching the whole log
    // would also pass if they were scattered over unrelated errors.
    auto has = [&](const std::string& a, const std::string& b) {
        for (const auto& e : errors) {
            if (e.find("Levels/Bad.json") != std::string::npos && e.find(a) != std::string::npos &&
                e.find(b) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("'Bad/A'", "unknown component type 'NoSuchType'"));
    EXPECT_TRUE(has("'Mover._speed'", "expected a number"));
    EXPECT_TRUE(has("'Mover._oops'", "no such field"));
    EXPECT_TRUE(has("'Mover._target'", "Missing/Path"));
    EXPECT_TRUE(has("template", "Prefabs/Nowhere"));
    EXPECT_TRUE(has("'layer'", "NoLayer"));
    EXPECT_TRUE(has("'position'", "3 numbers"));
    // What could be read was read.
    auto* b = scene.Find("Bad/B")->GetComponent<Mover>();
    // _lanes is read although _speed in the same component failed, and _speed keeps its
    // initializer of 1.
    EXPECT_EQ(b->_lanes, 7);
    EXPECT_FLOAT_EQ(b->_speed, 1.0f);
    EXPECT_NE(scene.Find("Bad/E"), nullptr);
}

TEST_F(TemplatesTest, UnsafeOrMissingPathsAreRefused) {
    Write("Levels/Ok.json", R"({"name": "Ok"})");
    // Secret.json really exists beside the asset root, so a refusal below is about the path and
    // not about a missing file.
    fs::create_directories(root_ / "outside");
    std::ofstream(root_ / "outside" / "Secret.json") << R"({"name": "Secret"})";
    // "Link/Secret" contains no '..' and looks like a path below the root, so it can be refused
    // only by looking at where the link leads.
    fs::create_symlink(root_ / "outside", root_ / "assets" / "Link");
    struct Case {
        std::string path;
        std::string reason;
    };
    // Each reason is a fragment of the expected error, so a path refused on the wrong grounds
    // fails too. In the third case the two steps up from Levels land beside assets, and the path
    // then enters outside.
    const std::vector<Case> cases = {
        {(root_ / "outside" / "Secret").string(), "absolute"},
        {"../outside/Secret", "'..'"},
        {"Levels/../../outside/Secret", "'..'"},
        {"Link/Secret", "outside the asset root"},
        {"Levels/Missing", "no asset"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Templates::Instantiate(scene, c.path, nullptr, &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << " -> " << error;
    }
    // The counterpart to the refusals: an ordinary relative path still loads under the same root.
    EXPECT_NE(Templates::Instantiate(scene, "Levels/Ok", nullptr), nullptr);
    Write("Levels/Broken.json", "{ not json");
    std::string error;
    EXPECT_EQ(Templates::Instantiate(scene, "Levels/Broken", nullptr, &error), nullptr);
    EXPECT_NE(error.find("Levels/Broken.json"), std::string::npos);
}

// The original holds one reference to its own child and one to an unrelated object. Cloning must
// redirect the first to the copy's child and leave the second as it is.
TEST_F(TemplatesTest, ClonesPointInsideTheCopyAndKeepOutsideReferences) {
    GameObject* outside = scene.CreateObject("Outside");
    GameObject* original = scene.CreateObject("Original");
    original->GetTransform().SetLocalPosition({1, 2, 3});
    GameObject* child = scene.CreateObject("Child", &original->GetTransform());
    auto* mover = original->AddComponent<Mover>();
    mover->_speed = 4.0f;
    mover->_target = &child->GetTransform();
    mover->_items = {Ref<GameObject>(outside)};
    GameObject* copy = Templates::Clone(*original);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Mover>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->_speed, 4.0f);
    EXPECT_EQ(copied->_target.Get(), copy->GetTransform().Find("Child"));
    // Guards against a plain copy of the field, which would leave the clone pointing at the
    // original's child.
    EXPECT_NE(copied->_target.Get(), &child->GetTransform());
    ASSERT_EQ(copied->_items.size(), 1u);
    EXPECT_EQ(copied->_items[0].Get(), outside);
    EXPECT_FLOAT_EQ(copy->GetTransform().Position().y, 2.0f);
}

}  // namespace

namespace {

TEST(AssetDatabase, AsynchronousLoadsCompleteOnTheNextFramePoll) {
    testsupport::TempDir dir;
    dir.Write("Settings/Late.json", R"({"speed": 3})");
    AssetDatabase::SetRoot(dir.Path());
    Scene scene;
    // Completion is driven by this system: both requests stay pending until the scene runs a
    // frame.
    scene.AddSystem<AssetPolling>();
    auto found = AssetDatabase::LoadAsync("Settings/Late");
    auto missing = AssetDatabase::LoadAsync("Settings/Gone");
    EXPECT_FALSE(found->done);
    EXPECT_FLOAT_EQ(found->Progress(), 0.0f);
    scene.RunFrame(0.02f);
    ASSERT_TRUE(found->done);
    ASSERT_TRUE(found->json);
    EXPECT_EQ((*found->json)["speed"], 3);
    // A failed load is done as well, with json empty and error set, so a caller has to look at
    // json and not only at done.
    EXPECT_TRUE(missing->done);
    EXPECT_FALSE(missing->json);
    EXPECT_NE(missing->error.find("Settings/Gone"), std::string::npos);
}

}  // namespace
