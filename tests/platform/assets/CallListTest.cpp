// Calls written in data: loading them (and refusing bad ones with one line each), raising them
// in order with their literal and event arguments, targets that die, copies and overrides.
#include "platform/assets/CallList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/CallListCodec.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// What the listeners heard, in order, across all of them.
std::vector<std::string>& Journal() {
    // A function-local static outlives the listeners that write to it, so entries remain readable
    // after their tree is destroyed. It is shared by the whole process, which is why SetUp empties
    // it before a test starts.
    static std::vector<std::string> journal;
    return journal;
}

// Call data gives an enum as its integer: "args": [1] reaches SetMood as Loud and is journaled as
// "mood 1". The integer has to fit std::int32_t.
enum class Mood : std::int32_t { Calm = 0, Loud = 1 };

// Entries begin with the name of the object the component sits on, so a test can tell from the
// journal alone which target a call reached.
struct Listener : Component {
    void Note(const std::string& text) { Journal().push_back(Name() + ":" + text); }
    // The parameters cover four kinds of argument: integer, float, true or false, and text.
    // std::to_string writes a float with six decimals, so a gain of 2 appears as "2.000000" in the
    // expected strings.
    void Scored(std::int32_t points, float gain, bool loud, std::string_view label) {
        Journal().push_back(Name() + ":scored " + std::to_string(points) + " " +
                            std::to_string(gain) + " " + (loud ? "loud " : "soft ") +
                            std::string(label));
    }
    void SetMood(Mood mood) { Journal().push_back(Name() + ":mood " + std::to_string(int(mood))); }
    // Returns a value where the other methods return nothing, so binding a non-void method is
    // covered too. The tests look at the journal entry, not at the result.
    int Ping() {
        Journal().push_back(Name() + ":ping");
        return 1;
    }
    // The order here is visible outside: the error for an unknown method lists the names as "Note,
    // Scored, SetMood, Ping". Adding, renaming or reordering methods means changing that expected
    // text.
    static void DescribeMethods(Methods<Listener>& m) {
        // Defaults belongs to the method named just before it and fills the last parameters: loud
        // becomes false and label becomes "pop". Scored therefore accepts 2 to 4 arguments, while
        // Note still needs exactly one.
        m.Method("Note", &Listener::Note)
            .Method("Scored", &Listener::Scored)
            .Defaults(false, "pop")
            .Method("SetMood", &Listener::SetMood)
            .Method("Ping", &Listener::Ping);
    }
};

// A component without bindable methods.
struct Silent : Component {};

// Destroys the tree it is in at once, as a retry that rebuilds the level would.
struct Destroyer : Component {
    // Finds its tree by the root name "Calls", which Build gives to the trees it makes. It runs
    // from inside Raise, so the tree goes while that tree's own list is still being worked
    // through.
    void Collapse() { GetScene().DestroyImmediate(GetScene().Find("Calls")); }
    static void DescribeMethods(Methods<Destroyer>& m) {
        m.Method("Collapse", &Destroyer::Collapse);
    }
};

// The template arguments are the values the event passes. _onTap passes none, so {"event": 0} is
// refused there; _onScore passes an integer as event value 0 and a text as event value 1.
struct Raiser : Component {
    CallList<> _onTap;
    CallList<std::int32_t, std::string> _onScore;
    // These names are the keys looked for in the JSON, and they return in error lines as
    // 'Raiser._onTap'.
    static void Describe(Fields<Raiser>& f) {
        f.Field("_onTap", &Raiser::_onTap).Field("_onScore", &Raiser::_onScore);
    }
};

// The scene and the asset folder are new for each test, but the component registry, the asset root
// and the journal are shared by the process. SetUp therefore has to set those three up again.
class CallListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registration must come before a level is built, because the data refers to types by
        // these strings, both in "type" and before the dot in "Listener.Note".
        auto& registry = ComponentRegistry::Instance();
        registry.Register<Listener>("Listener");
        registry.Register<Silent>("Silent");
        registry.Register<Destroyer>("Destroyer");
        registry.Register<Raiser>("Raiser");
        registry.Register<Button>("Button");
        // Points the shared asset root at this test's own temporary folder. Without it, paths such
        // as "Levels/Calls1" would not lead to the files written here.
        AssetDatabase::SetRoot(assets.Path());
        Journal().clear();
    }

    // A tree with two listeners, A (also silent) and B, and a raiser whose fields are given.
    // Each build writes a file of its own: the asset database keeps what it has read.
    GameObject* Build(const std::string& raiserFields) {
        // The counter is raised before use, so the first file is Levels/Calls1 and builds keeps
        // the number of the latest file, which the error checks rely on. The extension is added
        // when writing, while Instantiate takes the path without it.
        const std::string path = "Levels/Calls" + std::to_string(++builds);
        // raiserFields is pasted in as raw JSON members after "type", so it must not bring a
        // leading comma or enclosing braces. An empty string leaves a Raiser with no fields given.
        assets.Write(path + ".json", R"({"name": "Calls", "children": [
            {"name": "A", "components": [{"type": "Listener"}, {"type": "Silent"},
                                         {"type": "Destroyer"}]},
            {"name": "B", "components": [{"type": "Listener"}]},
            {"name": "R", "components": [{"type": "Raiser")" +
                                         (raiserFields.empty() ? "" : ", " + raiserFields) +
                                         "}]}]}");
        return Templates::Instantiate(scene, path, nullptr);
    }
    // Neither the child lookup nor the component lookup is checked for null, so root must be a
    // living tree from Build. Tests assert that root is not null before coming here.
    Raiser& RaiserOf(GameObject* root) {
        return *root->GetTransform().Find("R")->GetGameObject().GetComponent<Raiser>();
    }

    testsupport::TempDir assets;
    Scene scene;
    int builds = 0;
};

TEST_F(CallListTest, CallsRunInTheWrittenOrderWithLiteralsDefaultsAndEventValues) {
    LogCapture log;
    // A plain ref such as "A" is looked up from the root of the tree, although the list sits on R.
    // A ref with a leading slash, "/Calls/A", starts from the scene and includes the root's name.
    GameObject* root = Build(R"("_onTap": [
            {"target": {"ref": "A"}, "method": "Listener.Note", "args": ["first"]},
            {"target": {"ref": "B"}, "method": "Listener.Note", "args": ["second"]},
            {"target": {"ref": "A"}, "method": "Listener.SetMood", "args": [1]},
            {"target": {"ref": "B"}, "method": "Listener.Ping"}],
        "_onScore": [
            {"target": {"ref": "A"}, "method": "Listener.Scored", "args": [{"event": 0}, 2]},
            {"target": {"ref": "B"}, "method": "Listener.Scored",
             "args": [7, {"event": 0}, true, {"event": 1}]},
            {"target": {"ref": "/Calls/A"}, "method": "Listener.Note", "args": [{"event": 1}]}])");
    ASSERT_NE(root, nullptr);
    // The text after << is evaluated only when the check fails, so Lines()[0] is not read from an
    // empty log on success.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << log.Lines()[0].text;
    Raiser& raiser = RaiserOf(root);
    ASSERT_EQ(raiser._onTap.Count(), 4u);

    raiser._onTap.Raise();
    // In the first call {"event": 0} becomes points 12, the literal 2 becomes gain, and the
    // defaults supply "soft pop". The second keeps its literal 7 and receives 12 as gain and
    // "gold" as label. The third passes "gold" to Note.
    raiser._onScore.Raise(12, "gold");
    // A second raise must repeat the same four entries, which shows that raising does not use up
    // the list.
    raiser._onTap.Raise();
    const std::vector<std::string> expected = {
        "A:first", "B:second", "A:mood 1", "B:ping",
        // An integer event value passes into a float parameter; left-out trailing arguments
        // take the defaults.
        "A:scored 12 2.000000 soft pop", "B:scored 7 12.000000 loud gold", "A:gold", "A:first",
        "B:second", "A:mood 1", "B:ping"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(CallListTest, EachBadCallGivesOneLineNamingFileAndFieldAndTheOthersStillLoad) {
    // bad is one complete list element in JSON; fragment is the part of the error line that
    // identifies the reason for refusing it.
    struct Case {
        const char* bad;
        const char* fragment;
    };
    // The cases go from the method name through argument count and argument kinds to the target
    // and the shape of the call. Conversions are strict: 1.5 is no integer, 1 is not true, and
    // 3000000000 exceeds the int32 maximum of 2147483647. Messages count arguments from 1, while
    // event values count from 0.
    const Case cases[] = {
        {R"({"target": {"ref": "A"}, "method": "Nobody.Note", "args": ["x"]})",
         "unknown component type 'Nobody'"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Shout", "args": ["x"]})",
         "'Listener' has no bindable method 'Shout' (it has Note, Scored, SetMood, Ping)"},
        {R"({"target": {"ref": "A"}, "method": "Silent.Note"})",
         "'Silent' has no bindable method 'Note'"},
        {R"({"target": {"ref": "A"}, "method": "Note", "args": ["x"]})",
         "expected a method as \"Type.Method\""},
        {R"({"target": {"ref": "A"}, "method": "Listener.Note"})",
         "Listener.Note takes 1 arguments, got 0"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Note", "args": ["x", "y"]})",
         "Listener.Note takes 1 arguments, got 2"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Scored", "args": [1]})",
         "Listener.Scored takes 2 to 4 arguments, got 1"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Note", "args": [3]})",
         "argument 1 of Listener.Note must be a text, got 3"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Scored", "args": [1.5, 2]})",
         "argument 1 of Listener.Scored must be an integer, got 1.5"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Scored", "args": [1, 2, 1]})",
         "argument 3 of Listener.Scored must be true or false, got 1"},
        {R"({"target": {"ref": "A"}, "method": "Listener.SetMood", "args": [3000000000]})",
         "argument 1 of Listener.SetMood must be an integer"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Note", "args": [{"event": 0}]})",
         "argument 1 of Listener.Note takes an event value, but this event passes 0 values"},
        {R"({"target": {"ref": "A"}, "method": "Listener.Note", "args": "x"})",
         "'args' must be a list"},
        {R"({"target": {"ref": "Nowhere"}, "method": "Listener.Note", "args": ["x"]})",
         "no object at target path 'Nowhere'"},
        {R"({"target": {"ref": "R"}, "method": "Listener.Note", "args": ["x"]})",
         "object 'R' has no Listener to call Listener.Note on"},
        {R"({"target": {"ref": "A", "component": "Silent"}, "method": "Listener.Note",
             "args": ["x"]})",
         "the target names component 'Silent' but the method is Listener's"},
        {R"({"target": "A", "method": "Listener.Note", "args": ["x"]})",
         "'target' must be a reference"},
        {R"({"method": "Listener.Note", "args": ["x"]})", "expected a call {\"target\""},
        {R"("Listener.Note")", "expected a call {\"target\""},
    };
    for (const Case& c : cases) {
        // The journal and the log capture start afresh for each case, so the single error and the
        // two entries expected below belong to this case alone.
        Journal().clear();
        LogCapture log;
        // The bad call is placed between two good ones, at index 1. This shows that loading
        // continues after a refusal and that the error gives the position in the written list.
        GameObject* root = Build(std::string(R"("_onTap": [
                {"target": {"ref": "A"}, "method": "Listener.Note", "args": ["before"]},
                )") + c.bad + R"(,
                {"target": {"ref": "B"}, "method": "Listener.Note", "args": ["after"]}])");
        ASSERT_NE(root, nullptr) << c.bad;
        const auto errors = log.Texts(LogLevel::Error);
        // Exactly one line is required, so a call that is wrong must not also cause follow-up
        // errors. The assertion also guards the errors[0] reads below.
        ASSERT_EQ(errors.size(), 1u) << c.bad;
        EXPECT_NE(errors[0].find("Levels/Calls" + std::to_string(builds) + ".json"),
                  std::string::npos)
            << errors[0];
        // The closing quote is left out of the searched text, so the reported path may go on past
        // the index.
        EXPECT_NE(errors[0].find("field 'Raiser._onTap[1]"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        RaiserOf(root)._onTap.Raise();
        EXPECT_EQ(Journal(), (std::vector<std::string>{"A:before", "B:after"})) << c.bad;
        // Clears the scene so that the next case does not share it with another tree named
        // "Calls".
        scene.DestroyImmediate(root);
    }
}

TEST_F(CallListTest, ANonListAndAnEventOfTheWrongKindAreRefused) {
    // The first case gives an object where a list belongs. In the second, event value 1 is a text
    // but points needs an integer. In the third, -1 lies outside the valid indices 0 and 1.
    const std::pair<const char*, const char*> cases[] = {
        {R"("_onTap": {"target": {"ref": "A"}})", "field 'Raiser._onTap': expected a list"},
        {R"("_onScore": [{"target": {"ref": "A"}, "method": "Listener.Scored",
              "args": [{"event": 1}, 0]}])",
         "argument 1 of Listener.Scored must be an integer, but event value 1 is a text"},
        {R"("_onScore": [{"target": {"ref": "A"}, "method": "Listener.Scored",
              "args": [{"event": -1}, 0]}])",
         "takes an event value, but this event passes 2 values"},
    };
    for (const auto& [fields, fragment] : cases) {
        LogCapture log;
        GameObject* root = Build(fields);
        ASSERT_NE(root, nullptr);
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << fields;
        EXPECT_NE(errors[0].find(fragment), std::string::npos) << errors[0];
        // In the last two cases the refused call was the sole entry, so raising _onScore must
        // reach nobody. In the first case _onScore was not given and is empty from the start.
        RaiserOf(root)._onScore.Raise(1, "x");
        EXPECT_TRUE(Journal().empty());
        scene.DestroyImmediate(root);
    }
}

TEST_F(CallListTest, ATargetDestroyedBeforeTheRaiseIsPassedOver) {
    LogCapture log;
    GameObject* root = Build(R"("_onTap": [
            {"target": {"ref": "A"}, "method": "Listener.Note", "args": ["a"]},
            {"target": {"ref": "B"}, "method": "Listener.Note", "args": ["b"]}])");
    ASSERT_NE(root, nullptr);
    // Destruction is immediate, so A is already gone when the list is raised on the next line. Its
    // call is skipped without an error and the one to B still runs.
    scene.DestroyImmediate(&root->GetTransform().Find("A")->GetGameObject());
    RaiserOf(root)._onTap.Raise();
    EXPECT_EQ(Journal(), std::vector<std::string>{"B:b"});
    // A listener component removed from a living object is gone too.
    GameObject& b = root->GetTransform().Find("B")->GetGameObject();
    // Here the object B stays alive and loses just its Listener, so a check of the target object
    // alone would not be enough to skip the call.
    scene.DestroyImmediate(b.GetComponent<Listener>());
    Journal().clear();
    RaiserOf(root)._onTap.Raise();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(CallListTest, ACallThatDestroysItsOwnTreeEndsTheRaiseSafely) {
    LogCapture log;
    GameObject* root = Build(R"("_onTap": [
            {"target": {"ref": "A"}, "method": "Listener.Note", "args": ["a"]},
            {"target": {"ref": "A"}, "method": "Destroyer.Collapse"},
            {"target": {"ref": "B"}, "method": "Listener.Note", "args": ["b"]}])");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    // root must not be used after this line, because the second call destroys it. The check that
    // the tree is gone therefore asks the scene by name.
    RaiserOf(root)._onTap.Raise();
    // B went with the tree; the list itself lives until the end of the frame.
    EXPECT_EQ(Journal(), std::vector<std::string>{"A:a"});
    EXPECT_EQ(scene.Find("Calls"), nullptr);
}

TEST_F(CallListTest, ACopyCallsIntoItselfAndStillOutwards) {
    // Created before Build, because target paths are resolved during loading and one that finds no
    // object is reported as an error.
    GameObject* outside = scene.CreateObject("Outside");
    outside->AddComponent<Listener>();
    LogCapture log;
    GameObject* root = Build(R"("_onScore": [
            {"target": {"ref": "A"}, "method": "Listener.Scored", "args": [{"event": 0}, 1]},
            {"target": {"ref": "/Outside"}, "method": "Listener.Note", "args": ["out"]}])");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    GameObject* copy = Templates::Clone(*root);
    ASSERT_NE(copy, nullptr);
    // After the rename the two roots can be told apart by name, and the copy no longer answers to
    // "Calls".
    copy->SetName("Copy");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << log.Texts(LogLevel::Error)[0];
    // With the original's A gone, a copy that still pointed at it would skip the call. The entry
    // "A:scored 5 1.000000 soft pop" can thus come only from the copy's own A.
    scene.DestroyImmediate(&root->GetTransform().Find("A")->GetGameObject());
    RaiserOf(copy)._onScore.Raise(5, "x");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:scored 5 1.000000 soft pop", "Outside:out"}));
}

TEST_F(CallListTest, AnOverrideReplacesTheListOfTheInstancedTemplate) {
    // The template has two calls and the override one, so the count tells the outcomes apart:
    // replacing gives 1, merging by position would give 2, and appending would give 3.
    assets.Write("Prefabs/Tapper.json", R"({"name": "Tapper", "components": [{"type": "Raiser",
        "_onTap": [{"target": {"ref": "Self"}, "method": "Listener.Note", "args": ["inner"]},
                   {"target": {"ref": "Self"}, "method": "Listener.Note", "args": ["inner2"]}]}],
        "children": [{"name": "Self", "components": [{"type": "Listener"}]}]})");
    // The override's "B" is found in the Outer tree; Tapper itself has no object of that name. A
    // ref in an override thus belongs to the file that writes it.
    assets.Write("Levels/Outer.json", R"({"name": "Outer", "children": [
        {"name": "B", "components": [{"type": "Listener"}]},
        {"template": "Prefabs/Tapper", "components": [{"type": "Raiser",
          "_onTap": [{"target": {"ref": "B"}, "method": "Listener.Note", "args": ["outer"]}]}]}]})");
    LogCapture log;
    GameObject* root = Templates::Instantiate(scene, "Levels/Outer", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << log.Lines()[0].text;
    Raiser* raiser = root->GetComponentInChildren<Raiser>();
    ASSERT_NE(raiser, nullptr);
    ASSERT_EQ(raiser->_onTap.Count(), 1u);
    raiser->_onTap.Raise();
    EXPECT_EQ(Journal(), std::vector<std::string>{"B:outer"});
}

TEST_F(CallListTest, AButtonRunsItsCallsOnClickAfterItsCodeHandlers) {
    assets.Write("Levels/Tap.json", R"({"name": "Tap", "children": [
        {"name": "A", "components": [{"type": "Listener"}]},
        {"name": "Button", "components": [{"type": "Button",
          "_onClick": [{"target": {"ref": "A"}, "method": "Listener.Note", "args": ["tap"]}]}]}]})");
    LogCapture log;
    GameObject* root = Templates::Instantiate(scene, "Levels/Tap", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << log.Lines()[0].text;
    auto* button = root->GetComponentInChildren<Button>();
    ASSERT_NE(button, nullptr);
    // The handler is added after the calls were loaded, yet "code" is expected first. The order
    // follows from the kind of handler, not from when it was added.
    button->OnClick().Add([] { Journal().push_back("code"); });
    button->Click();
    // A click while the button is not interactable must run neither the handler nor the calls, so
    // the journal keeps one entry of each from the first click.
    button->SetInteractable(false);
    button->Click();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"code", "A:tap"}));
}

}  // namespace
