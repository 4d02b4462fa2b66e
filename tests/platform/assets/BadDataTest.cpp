// Damaged or hostile asset files: each is refused or cut short with one line that names the
// file, and nothing crashes, hangs or floods the log.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RegisterRender.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {
// A field whose reading runs out of memory, as a file of millions of children would make it.
struct Hungry {};
}  // namespace

// A specialisation has to stand outside the unnamed namespace, in one that encloses platform, and
// ahead of its first use, which is the Field call in Eater.
template <>
struct platform::FieldCodec<Hungry> {
    // Throws where other codecs would report a bad value, so the exception passes through the
    // whole build just as a real failed allocation would.
    static bool Read(const nlohmann::json&, Hungry&, ReadContext&, const std::string&) {
        throw std::bad_alloc();
    }
    static nlohmann::json Write(const Hungry&, WriteContext&) { return nullptr; }
};

namespace {

// Describe ties the name in the file to the member, so any node that gives `_meal` a value runs
// into the throwing codec.
struct Eater : Component {
    Hungry _meal;
    static void Describe(Fields<Eater>& f) { f.Field("_meal", &Eater::_meal); }
};

class BadDataTest : public ::testing::Test {
  protected:
    // Each test has its own folder and points the database at it before writing files there.
    void SetUp() override { AssetDatabase::SetRoot(dir.Path()); }
    // Counts the object itself and everything below it, so an object without children gives 1. The
    // open list takes the place of recursion, which keeps a very deep tree from using up the call
    // stack here.
    static int CountObjects(const GameObject& object) {
        int n = 0;
        std::vector<const Transform*> open{&object.GetTransform()};
        while (!open.empty()) {
            const Transform* t = open.back();
            open.pop_back();
            ++n;
            for (const Transform* child : t->Children()) {
                open.push_back(child);
            }
        }
        return n;
    }
    testsupport::TempDir dir;
    Scene scene;
};

// {"name": "N", "children": [{"name": "N", "children": [...]}]}, `depth` objects deep.
std::string DeepChain(int depth) {
    // The openings are written first and then as many closings, so no recursion is needed at any
    // depth. The innermost object has an empty list: a depth of 2 gives N holding one N that holds
    // nothing.
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "N", "children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

TEST_F(BadDataTest, ChildrenNestedTooDeepAreCutWithOneLineNamingTheFile) {
    dir.Write("Levels/Deep.json", DeepChain(20000));
    LogCapture log;
    GameObject* level = Templates::Instantiate(scene, "Levels/Deep", nullptr);
    ASSERT_NE(level, nullptr);
    // The root sits at depth 0 and is not counted by the limit, hence the extra one: a limit of 3
    // would leave four objects.
    EXPECT_EQ(CountObjects(*level), AssetLimits::Get().maxNestingDepth + 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Levels/Deep.json"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("nest deeper than"), std::string::npos)
        << log.Lines()[0].text;
}

TEST_F(BadDataTest, TemplatesThatIncludeEachOtherStopAtTheFirstRepeat) {
    // Each includes the other twice: without a stop the build doubles at every level.
    dir.Write("Prefabs/A.json", R"({"name": "A", "children": [{"template": "Prefabs/B"},
                                                               {"template": "Prefabs/B"}]})");
    dir.Write("Prefabs/B.json", R"({"name": "B", "children": [{"template": "Prefabs/A"},
                                                               {"template": "Prefabs/A"}]})");
    LogCapture log;
    GameObject* a = Templates::Instantiate(scene, "Prefabs/A", nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CountObjects(*a), 3);  // A and its two Bs; the As inside the Bs are left out
    // The repeat is met four times, twice in each B, yet it is reported once.
    ASSERT_EQ(log.Lines().size(), 1u);
    // The message spells out the chain of includes, so the reader can see which file closes the
    // circle.
    EXPECT_NE(log.Lines()[0].text.find("Prefabs/A -> Prefabs/B -> Prefabs/A"), std::string::npos)
        << log.Lines()[0].text;
}

TEST_F(BadDataTest, ABuildStopsAtTheObjectLimitWithOneLine) {
    AssetLimits limits;
    limits.maxObjectsPerBuild = 1000;
    AssetLimits::Set(limits);
    // Ten levels of a template that holds the next one four times: a million objects asked.
    for (int level = 0; level < 10; ++level) {
        // The last level is a leaf and ignores `next`, so the missing L10 is never asked for.
        // Built in full, L0 to L9 would make 1 + 4 + 16 and so on up to 4^9, which is 349525
        // objects.
        const std::string next = "{\"template\": \"Prefabs/L" + std::to_string(level + 1) + "\"}";
        dir.Write("Prefabs/L" + std::to_string(level) + ".json",
                  level == 9 ? R"({"name": "Leaf"})"
                             : "{\"name\": \"L\", \"children\": [" + next + "," + next + "," +
                                   next + "," + next + "]}");
    }
    LogCapture log;
    GameObject* root = Templates::Instantiate(scene, "Prefabs/L0", nullptr);
    ASSERT_NE(root, nullptr);
    // The limit counts the root too, and what was built up to that point is kept: the caller gets
    // a tree cut short, not null.
    EXPECT_EQ(CountObjects(*root), 1000);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("limit of 1000 objects"), std::string::npos)
        << log.Lines()[0].text;
}

TEST_F(BadDataTest, RunningOutOfMemoryWhileBuildingNamesTheFileAndLeavesNothing) {
    ComponentRegistry::Instance().Register<Eater>("Eater");
    dir.Write("Levels/Feast.json", R"({"name": "Feast", "children": [{"name": "A"},
        {"name": "B", "components": [{"type": "Eater", "_meal": 1}]}]})");
    // A parent that outlives the failed build, so that any half-built child left behind can be
    // seen under it.
    GameObject* parent = scene.CreateObject("Parent");
    LogCapture log;
    std::string error;
    // Running out of memory ends in a null result with an error text; the exception must not reach
    // the caller.
    EXPECT_EQ(Templates::Instantiate(scene, "Levels/Feast", &parent->GetTransform(), &error),
              nullptr);
    EXPECT_NE(error.find("Levels/Feast.json: out of memory"), std::string::npos) << error;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Levels/Feast.json"), std::string::npos);
    // Feast and its child A stand ahead of the failing B in the file, so whatever was already
    // built has to be taken down again.
    EXPECT_TRUE(parent->GetTransform().Children().empty());
}

TEST_F(BadDataTest, FilesAboveTheSizeLimitAreRefusedBeforeTheyAreRead) {
    AssetLimits limits;
    limits.maxFileBytes = 1000;
    AssetLimits::Set(limits);
    // Truncated as well: the size alone refuses it, so the parser never sees it.
    dir.Write("Levels/Huge.json", R"({"name": "Huge", "children": [)" + std::string(2000, ' '));
    std::string error;
    EXPECT_EQ(Templates::Instantiate(scene, "Levels/Huge", nullptr, &error), nullptr);
    EXPECT_NE(error.find("Levels/Huge"), std::string::npos) << error;
    EXPECT_NE(error.find("more than the limit of 1000"), std::string::npos) << error;
}

TEST_F(BadDataTest, TextThatIsNotJsonIsNamedWithLineAndColumn) {
    struct Case {
        std::string text;
        std::string where;
    };
    // In the first text the n at column 3 could still begin null, and the o at column 4 rules that
    // out. In the second the string "B" stands where a colon belongs and ends at column 11. The
    // third simply ends, just after its line break.
    const std::vector<Case> cases = {
        // The place the parser stops at: the first character that cannot be right, or the end
        // of a token that cannot stand there.
        {"{ not json", "line 1, column 4"},
        {"{\n  \"name\": \"A\",\n  \"tag\" \"B\"\n}", "line 3, column 11"},
        {"{\"name\": \"A\",\n", "line 2, column 1"},
    };
    for (const Case& c : cases) {
        // All cases use the same path, so the cache is cleared to make sure each new text is read.
        AssetDatabase::ClearCache();
        dir.Write("Levels/Broken.json", c.text);
        std::string error;
        EXPECT_EQ(AssetDatabase::LoadJson("Levels/Broken", &error), nullptr);
        EXPECT_NE(error.find("Levels/Broken.json: not valid JSON at " + c.where), std::string::npos)
            << c.text << " -> " << error;
    }
}

TEST_F(BadDataTest, MessagesSayWhichOfTheSiblingsOfOneNameIsMeant) {
    dir.Write("Prefabs/Block.json", R"({"name": "Block"})");
    dir.Write("Levels/Row.json", R"({"name": "Row", "children": [
        {"name": "Obstacles", "children": [
            {"template": "Prefabs/Block"}, {"template": "Prefabs/Block"},
            {"template": "Prefabs/Block", "layer": "NoSuchLayer"},
            {"name": "Unique", "layer": "NoSuchLayer"}]}]})");
    LogCapture log;
    ASSERT_NE(Templates::Instantiate(scene, "Levels/Row", nullptr), nullptr);
    // Indices count from 0 among siblings of the same name, so the third Block is [2]. Unique has
    // no namesake and gets no index.
    EXPECT_EQ(log.Count("object 'Row/Obstacles/Block[2]', field 'layer'"), 1);
    EXPECT_EQ(log.Count("object 'Row/Obstacles/Unique', field 'layer'"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// A missing shared asset is one line however many objects use it; a caller that cannot go on
// without it gets nothing built and the line to give.
TEST_F(BadDataTest, AMissingSharedAssetIsReportedOnce) {
    // Without the registration MeshRenderer would be an unknown type, and its materials would
    // never be looked up.
    RegisterRenderComponents();
    dir.Write("Levels/Many.json", R"({"name": "Many", "children": [
        {"template": "Prefabs/Gone"}, {"template": "Prefabs/Gone"}, {"template": "Prefabs/Gone"},
        {"name": "A", "components": [{"type": "MeshRenderer", "_materials": ["Materials/Gone"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "_materials": ["Materials/Gone"]}]}
        ]})");
    {
        LogCapture log;
        BuildReport report;
        ASSERT_NE(Templates::Instantiate(scene, "Levels/Many", nullptr, nullptr, &report), nullptr);
        // Five objects ask for two missing assets, which makes two lines.
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Count("Prefabs/Gone"), 1);
        EXPECT_EQ(log.Count("Materials/Gone"), 1);
        // The report lists each missing path once, in the order the build meets them.
        EXPECT_EQ(report.missingAssets,
                  (std::vector<std::string>{"Prefabs/Gone", "Materials/Gone"}));
        // Built again, the same missing assets stay quiet.
        log.Clear();
        // No report is passed this time, so what has already been said must be remembered outside
        // the report of the first build.
        ASSERT_NE(Templates::Instantiate(scene, "Levels/Many", nullptr), nullptr);
        EXPECT_TRUE(log.Lines().empty());
    }
    LogCapture log;
    BuildReport report;
    // Turns a missing asset from a gap in the result into a failed build. The reason then goes to
    // `error` and the log stays empty, leaving it to the caller to report it.
    report.failOnMissingAsset = true;
    std::string error;
    const size_t before = scene.Roots().size();
    EXPECT_EQ(Templates::Instantiate(scene, "Levels/Many", nullptr, &error, &report), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_NE(error.find("Levels/Many.json"), std::string::npos) << error;
    EXPECT_NE(error.find("no asset 'Prefabs/Gone'"), std::string::npos) << error;
    // An unchanged number of roots shows that the refused build left nothing in the scene.
    EXPECT_EQ(scene.Roots().size(), before);
}

TEST_F(BadDataTest, AnUnknownMaterialPropertyWarnsOncePerMaterial) {
    RegisterRenderComponents();
    dir.Write("Materials/Typo.json",
              R"({"shader": "Lit", "properties": {"_BaseColour": "#FF0000", "_Shine": 1}})");
    dir.Write("Levels/Two.json", R"({"name": "Two", "children": [
        {"name": "A", "components": [{"type": "MeshRenderer", "_materials": ["Materials/Typo"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "_materials": ["Materials/Typo"]}]}
        ]})");
    LogCapture log;
    ASSERT_NE(Templates::Instantiate(scene, "Levels/Two", nullptr), nullptr);
    // Two objects share the material and it has two unknown properties, yet all of it fits in one
    // warning that lists both names.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("Materials/Typo.json"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("'_BaseColour', '_Shine'"), std::string::npos)
        << log.Lines()[0].text;
}

// Numbers that do not fit their field, or fall outside its range, give one line with the field,
// the reason and the value used; a Rigidbody's mass is checked as SetMass checks it.
TEST_F(BadDataTest, NumbersOutOfRangeOrTooBigForTheirTypeAreCorrectedWithOneLine) {
    ComponentRegistry::Instance().Register<Rigidbody>("Rigidbody");
    struct Case {
        std::string node;
        std::string says;
    };
    // There are two kinds of correction. A number too big for a float, whose largest value is
    // about 3.4e38, leaves the field as it was: "keeping". A number outside the field's range is
    // replaced: "using". Mass must be strictly above 0, so 0 itself is refused, while drag may be
    // 0.
    const std::vector<Case> cases = {
        {R"({"name": "O", "position": [1e39, 0, 0]})",
         "field 'position.x': 1e+39 does not fit a single-precision number; keeping 0"},
        {R"({"name": "O", "scale": -1e300})",
         "field 'scale': -1e+300 does not fit a single-precision number; keeping 1"},
        {R"({"name": "O", "components": [{"type": "Rigidbody", "_mass": -5}]})",
         "field 'Rigidbody._mass': -5 must be above 0; using 1"},
        {R"({"name": "O", "components": [{"type": "Rigidbody", "_drag": -2}]})",
         "field 'Rigidbody._drag': -2 is below the least allowed value 0; using 0"},
        {R"({"name": "O", "components": [{"type": "Rigidbody", "_mass": 0}]})",
         "field 'Rigidbody._mass': 0 must be above 0; using 1"},
    };
    for (const Case& c : cases) {
        dir.Write("Levels/Odd.json", c.node);
        // The same file is rewritten for each case, so the cached text of the last one has to go.
        AssetDatabase::ClearCache();
        LogCapture log;
        GameObject* built = Templates::Instantiate(scene, "Levels/Odd", nullptr);
        ASSERT_NE(built, nullptr) << c.node;
        ASSERT_EQ(log.Lines().size(), 1u) << c.node;
        EXPECT_NE(log.Lines()[0].text.find("Levels/Odd.json"), std::string::npos);
        EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << c.node << "\n"
                                                                       << log.Lines()[0].text;
        const Transform& t = built->GetTransform();
        // These hold for every row: the bad position and scale keep their defaults, and the other
        // rows never touch them.
        EXPECT_EQ(t.LocalPosition().x, 0.0f);
        EXPECT_EQ(t.LocalScale().x, 1.0f);
        // Only the Rigidbody rows get here. A bad mass becomes 1 and a bad drag 0, which are also
        // the values the body has when the file leaves them out.
        if (const auto* body = built->GetComponent<Rigidbody>()) {
            EXPECT_EQ(body->Mass(), 1.0f);
            EXPECT_EQ(body->Drag(), 0.0f);
        }
        scene.DestroyImmediate(built);
    }
    LogCapture log;
    Rigidbody* body = scene.CreateObject("Body")->AddComponent<Rigidbody>();
    // Set from code with no file involved, the same value gets the same wording and the same
    // replacement.
    body->SetMass(-5.0f);
    EXPECT_EQ(body->Mass(), 1.0f);
    EXPECT_EQ(log.Count("-5 must be above 0; using 1"), 1);
}

}  // namespace
