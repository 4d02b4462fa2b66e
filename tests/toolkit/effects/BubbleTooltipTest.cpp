/*
 * Builds popups from small JSON templates or prefabs, starts them, and checks text, opacity,
 * position and visibility after a counted number of frames. The fixture supplies a scene with a
 * main camera, MakePopup adds a popup under a parent, and Run moves time on in equal ticks.
 * StartAnimation begins a fade and a drift. The fade decides when the popup hides; the drift is
 * added to a fixed point, the parent's origin, or an anchor between a followed target and the
 * camera. Tests that loop over cases call SetUp again, which invalidates pointers into the earlier
 * scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/Text.h"
#include "toolkit/effects/BubbleTooltip.h"
#include "toolkit/effects/RegisterBubbles.h"

using namespace platform;
using Utilities::BubbleTooltip;

namespace {

// With a fade of one second, 50 ticks reach the end and each tick moves the rate on by 0.02.
constexpr float kTick = 0.02f;

// Uses EXPECT, so a mismatch in x still lets y and z be reported. The failure location is in this
// helper, so the text passed as what has to tell the calls apart.
void ExpectVec(const Vector3& actual, const Vector3& expected, const std::string& what,
               float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Linear curves make the expected values plain: opacity 1 - r, drift fraction r.
const char* kLinearCurves = R"(
    "_fadeAnimationCurve": [[0, 1, -1, -1], [1, 0, -1, -1]],
    "_moveAnimationCurve": [[0, 0, 1, 1], [1, 1, 1, 1]],
    "_moveToPosition": [0, 2, 0])";

class BubbleTooltipTest : public ::testing::Test {
  protected:
    // Some tests call this again inside a loop, so registering the components repeatedly must be
    // allowed. The old scene is freed by the assignment, and holder then points into it until the
    // next MakePopup.
    void SetUp() override {
        RegisterUiComponents();
        RegisterBubbleComponents();
        scene = std::make_unique<Scene>();
        GameObject* cam = scene->CreateObject("Main Camera");
        // No test hands the camera to a popup, so it has to be found through the scene; the tag
        // marks it as the main one.
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        camera = &cam->GetTransform();
        camera->SetPosition({0.0f, 10.0f, -10.0f});
    }

    // A popup (text and tooltip on one object) under a parent at the origin; fields are the
    // rest of the tooltip's node.
    BubbleTooltip* MakePopup(const std::string& fields) {
        // The fields are pasted in after a comma, so they must be at least one JSON member and
        // must not end with a comma of their own.
        const std::string text = R"({"name": "Holder", "children": [{"name": "Popup",
            "components": [{"type": "Text"}, {"type": "BubbleTooltip",
                "_textLabel": {"ref": "Popup", "component": "Text"}, )" +
                                 fields + R"(}]}]})";
        // Listens during the build, so that the first logged line can explain an error count above
        // 0.
        LogCapture log;
        BuildReport report;
        GameObject* root = Templates::Build(*scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        // EXPECT and a null return are used here because gtest's ASSERT works only in functions
        // returning void. The callers check for null themselves.
        EXPECT_EQ(report.errors, 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
        if (root == nullptr) {
            return nullptr;
        }
        holder = &root->GetTransform();
        auto* popup =
            root->GetTransform().Find("Popup")->GetGameObject().GetComponent<BubbleTooltip>();
        // Comes after the build, which has filled in the text label by then, and leaves the popup
        // hidden until it is started.
        popup->Initialize();
        return popup;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene->RunFrame(kTick);
        }
    }

    static float Alpha(const BubbleTooltip* popup) { return popup->TextLabel()->Alpha(); }
    // Looks at the whole hierarchy, so an inactive parent would count as hidden too.
    static bool Shown(const BubbleTooltip* popup) {
        return popup->GetGameObject().ActiveInHierarchy();
    }

    // Owns the objects that camera and holder point into.
    std::unique_ptr<Scene> scene;
    Transform* camera = nullptr;
    Transform* holder = nullptr;
};

TEST_F(BubbleTooltipTest, StartedPopupShowsAtThePointDriftsFadesAndHidesAtTheEnd) {
    BubbleTooltip* popup = MakePopup(kLinearCurves);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(Shown(popup)) << "Initialize hides new copies";

    const Vector3 point{1.0f, 2.0f, 3.0f};
    popup->StartAnimation("+5", point);
    EXPECT_TRUE(Shown(popup));
    EXPECT_EQ(popup->TextLabel()->GetText(), "+5");
    ExpectVec(popup->GetTransform().Position(), point, "at the point when started");
    EXPECT_FLOAT_EQ(Alpha(popup), 1.0f);

    // Each tick applies the curves at the time since the start (linear: exact values).
    struct Step {
        int frames;  // total since the start
        float rate;
    };
    const std::vector<Step> steps = {{10, 0.2f}, {25, 0.5f}, {40, 0.8f}, {48, 0.96f}};
    int done = 0;
    for (const Step& s : steps) {
        // The frames of a step count from the start, so just the difference is run: 10, 15, 15 and
        // then 8 ticks.
        Run(s.frames - done);
        done = s.frames;
        const std::string at = "after " + std::to_string(s.frames) + " ticks";
        EXPECT_TRUE(Shown(popup)) << at;
        // After 10 ticks the rate is 0.2, which means opacity 0.8 and a rise of 2 * 0.2 = 0.4.
        EXPECT_NEAR(Alpha(popup), 1.0f - s.rate, 1e-4f) << at;
        ExpectVec(popup->GetTransform().Position(), point + Vector3(0.0f, 2.0f * s.rate, 0.0f), at);
    }
    Run(3);  // past one second: the fade has completed
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(popup->IsAnimating());
    // Tick 49 leaves an opacity of about 1 - 0.98 = 0.02. The completing tick hides the popup
    // without writing a final 0, so the test allows a small remainder.
    EXPECT_LT(Alpha(popup), 0.05f) << "the last opacity is the last tick's before completion";
    EXPECT_EQ(popup->MoveAnimationTimer(), nullptr);
}

TEST_F(BubbleTooltipTest, CurvesAreClampedAndOpacityFollowsTheFadeCurveItself) {
    // The drift curve overshoots to 1.5 in the middle; the fade curve dips then rises.
    BubbleTooltip* popup = MakePopup(R"(
        "_fadeAnimationCurve": [[0, 0.2, 0, 0], [0.5, 1, 0, 0], [1, 1, 0, 0]],
        "_fadeFromOpacity": 0.3, "_fadeToOpacity": 0.9,
        "_moveAnimationCurve": [[0, 0, 0, 0], [0.5, 1.5, 0, 0], [1, 1, 0, 0]],
        "_moveFromPosition": [0, 1, 0], "_moveToPosition": [0, 3, 0])");
    ASSERT_NE(popup, nullptr);
    popup->StartAnimation("x", Vector3(0.0f));
    EXPECT_NEAR(Alpha(popup), 0.2f, 1e-5f) << "the curve at 0, not the from-opacity";
    ExpectVec(popup->GetTransform().Position(), {0.0f, 1.0f, 0.0f}, "drift from");
    // Half a second in, the drift curve gives 1.5. Unclamped, that would be 1 + 2 * 1.5 = 4; held
    // to 1, it stops at 3. The opacity is the curve's own 1, although the to-opacity is 0.9.
    Run(25);
    EXPECT_NEAR(Alpha(popup), 1.0f, 1e-5f);
    ExpectVec(popup->GetTransform().Position(), {0.0f, 3.0f, 0.0f}, "overshoot held at 'to'");
}

TEST_F(BubbleTooltipTest, RestartingARunningPopupShowsOnlyTheNewTextAndRunsAFullFade) {
    BubbleTooltip* popup = MakePopup(kLinearCurves);
    ASSERT_NE(popup, nullptr);
    popup->StartAnimation("+1", {5.0f, 0.0f, 0.0f});
    Run(30);
    const Vector3 second{-2.0f, 1.0f, 4.0f};
    popup->StartAnimation("+2", second);
    EXPECT_EQ(popup->TextLabel()->GetText(), "+2");
    EXPECT_FLOAT_EQ(Alpha(popup), 1.0f);
    ExpectVec(popup->GetTransform().Position(), second, "at the second point at once");

    // The first fade would have ended 20 ticks into this run. The second stands at rate 0.8, so
    // opacity is 0.2 and the rise is 2 * 0.8 = 1.6.
    Run(40);  // 1.4 s after the first start, 0.8 s after the second
    EXPECT_TRUE(Shown(popup)) << "the first start's end no longer applies";
    EXPECT_NEAR(Alpha(popup), 0.2f, 1e-4f);
    ExpectVec(popup->GetTransform().Position(), second + Vector3(0.0f, 1.6f, 0.0f), "drift");
    // Makes 55 ticks, or 1.1 s, since the second start, which is past its full fade.
    Run(15);
    EXPECT_FALSE(Shown(popup));

    // Started again after it hid: shown again from the start.
    popup->StartAnimation("+3", second);
    EXPECT_TRUE(Shown(popup));
    Run(10);
    EXPECT_NEAR(Alpha(popup), 0.8f, 1e-4f);
}

TEST_F(BubbleTooltipTest, LocalModeStartsAtTheParentsOriginAndDriftsInItsSpace) {
    BubbleTooltip* popup = MakePopup(std::string(kLinearCurves) + R"(, "_isWorldSpace": false)");
    ASSERT_NE(popup, nullptr);
    // The parent can be placed only after MakePopup, which is what fills in holder.
    holder->SetPosition({4.0f, 0.0f, 1.0f});
    holder->SetEulerAngles({0.0f, 0.0f, 90.0f});  // the parent's up is the world's -x
    holder->SetLocalScale({2.0f, 2.0f, 2.0f});

    popup->StartAnimation("x", Vector3(0.0f));
    ExpectVec(popup->GetTransform().Position(), {4.0f, 0.0f, 1.0f}, "parent's origin");
    ExpectVec(popup->GetTransform().LocalPosition(), Vector3(0.0f), "local origin");
    // Rate 0.5 gives a local rise of 1. The parent's scale doubles it and its turn points it along
    // -x, so the world x is 4 - 2 = 2.
    Run(25);
    ExpectVec(popup->GetTransform().LocalPosition(), {0.0f, 1.0f, 0.0f}, "half the drift");
    ExpectVec(popup->GetTransform().Position(), {2.0f, 0.0f, 1.0f}, "in the parent's space");
    // The parent moving carries the popup with it.
    holder->SetPosition({0.0f, 0.0f, 0.0f});
    // 30 ticks in all make a local rise of 1.2, which the scale turns into 2.4 along -x from the
    // parent's new place.
    Run(5);
    ExpectVec(popup->GetTransform().Position(), {-2.4f, 0.0f, 0.0f}, "moved with the parent");
}

TEST_F(BubbleTooltipTest, TheFadeDecidesTheLifetimeWhateverTheDriftLength) {
    struct Case {
        float moveDuration;
        float driftAtEnd;  // drift fraction left in place when the popup hides
    };
    // The fade lasts 1 s. A 2 s drift is cut half-way; a 0.5 s drift stops at its last tick
    // before completion (0.48 s, rate 0.96) and stays there.
    const std::vector<Case> cases = {{2.0f, 0.49f}, {0.5f, 0.96f}, {1.0f, 0.98f}};
    for (const Case& c : cases) {
        SetUp();
        // to_string writes 2 as 2.000000, which JSON reads as a number. The leading comma joins
        // the field to the curves, which end without one.
        BubbleTooltip* popup =
            MakePopup(std::string(kLinearCurves) +
                      ", \"_moveAnimationDuration\": " + std::to_string(c.moveDuration));
        ASSERT_NE(popup, nullptr);
        const std::string what = "move " + std::to_string(c.moveDuration);
        popup->StartAnimation("x", Vector3(0.0f));
        // 49 ticks are 0.98 s, just short of the end, and two more reach 1.02 s. The rise left
        // behind is 2 * 0.49 = 0.98, 2 * 0.96 = 1.92 or 2 * 0.98 = 1.96.
        Run(49);
        EXPECT_TRUE(Shown(popup)) << what;
        Run(2);
        EXPECT_FALSE(Shown(popup)) << what << ": hidden after one second";
        ExpectVec(popup->GetTransform().Position(), {0.0f, 2.0f * c.driftAtEnd, 0.0f}, what);
    }
}

TEST_F(BubbleTooltipTest, FollowModeTracksTheTargetAndThePullTowardTheCamera) {
    BubbleTooltip* popup = MakePopup(std::string(kLinearCurves) + R"(, "_useLookAtCamera": true)");
    ASSERT_NE(popup, nullptr);
    Transform* target = &scene->CreateObject("Target")->GetTransform();
    target->SetPosition({0.0f, 0.0f, 10.0f});

    popup->StartAnimation("Level Up", target, 0.5f);
    // Anchor: half-way from the target (0, 0, 10) to the camera (0, 10, -10).
    ExpectVec(popup->GetTransform().Position(), {0.0f, 5.0f, 0.0f}, "started on the anchor");
    // Set after the start, since starting can drop an earlier offset, as the fixed-point start at
    // the end of this test shows.
    popup->SetOffsetPosition({1.0f, 0.0f, 0.0f});

    struct Move {
        Vector3 target;
        Vector3 camera;
        int frames;
        Vector3 expected;  // drift (0, 2r, 0) + anchor + offset (1, 0, 0)
    };
    // Frames add up over the rows, giving rates 0.2, 0.4 and 0.5. In the first row the anchor is
    // half-way between (4, 0, 10) and (0, 10, -10), which is (2, 5, 0); the offset makes x 3 and
    // the drift makes y 5.4. The last row moves the camera alone, so it shows that the camera is
    // read again while the popup runs.
    const std::vector<Move> moves = {
        {{4.0f, 0.0f, 10.0f}, {0.0f, 10.0f, -10.0f}, 10, {3.0f, 5.4f, 0.0f}},
        {{4.0f, 2.0f, 6.0f}, {0.0f, 10.0f, -10.0f}, 10, {3.0f, 6.0f + 0.8f, -2.0f}},
        {{4.0f, 2.0f, 6.0f}, {4.0f, 2.0f, -10.0f}, 5, {5.0f, 2.0f + 1.0f, -2.0f}},
    };
    for (const Move& m : moves) {
        target->SetPosition(m.target);
        camera->SetPosition(m.camera);
        Run(m.frames);
        ExpectVec(popup->GetTransform().Position(), m.expected, "follow");
    }
    // It faces the camera.
    const Vector3 toCamera = glm::normalize(camera->Position() - popup->GetTransform().Position());
    ExpectVec(popup->GetTransform().Forward(), toCamera, "looks at the camera", 1e-3f);

    // A new fixed-point start forgets the target and the offset.
    popup->StartAnimation("+1", Vector3(0.0f));
    // Moved far off, so that any following left over would show clearly. After 5 ticks the popup
    // has just its drift, 2 * 0.1 = 0.2.
    target->SetPosition({50.0f, 0.0f, 0.0f});
    Run(5);
    ExpectVec(popup->GetTransform().Position(), {0.0f, 0.2f, 0.0f}, "no longer following");
}

TEST_F(BubbleTooltipTest, FollowPullIsClampedToTheSpanFromTargetToCamera) {
    struct Case {
        float rate;
        Vector3 anchor;
    };
    // A rate below 0 acts as 0, the target itself, and one above 1 acts as 1, the camera. At 0.25
    // the anchor is (0, 10 * 0.25, 10 - 20 * 0.25) = (0, 2.5, 5).
    const std::vector<Case> cases = {
        {-1.0f, {0.0f, 0.0f, 10.0f}}, {0.25f, {0.0f, 2.5f, 5.0f}}, {3.0f, {0.0f, 10.0f, -10.0f}}};
    for (const Case& c : cases) {
        SetUp();
        BubbleTooltip* popup = MakePopup(kLinearCurves);
        ASSERT_NE(popup, nullptr);
        Transform* target = &scene->CreateObject("Target")->GetTransform();
        target->SetPosition({0.0f, 0.0f, 10.0f});
        popup->StartAnimation("x", target, c.rate);
        // One tick is enough to place the popup and adds a drift of 2 * 0.02 = 0.04.
        Run(1);
        ExpectVec(popup->GetTransform().Position(), c.anchor + Vector3(0.0f, 0.04f, 0.0f),
                  "rate " + std::to_string(c.rate));
    }
}

TEST_F(BubbleTooltipTest, AFollowedTargetThatDiesLeavesThePopupWhereItWas) {
    BubbleTooltip* popup = MakePopup(kLinearCurves);
    ASSERT_NE(popup, nullptr);
    GameObject* target = scene->CreateObject("Target");
    target->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    // With a pull of 0 the anchor is the target's own position, whatever the camera does.
    popup->StartAnimation("x", &target->GetTransform(), 0.0f);
    Run(10);
    // The target is destroyed at once while the popup still follows it, so the popup has to notice
    // and go on from the last anchor. The drift keeps running: 20 ticks in all give 2 * 0.4 = 0.8.
    scene->DestroyImmediate(target);
    Run(10);
    EXPECT_TRUE(Shown(popup));
    ExpectVec(popup->GetTransform().Position(), {3.0f, 0.8f, 0.0f}, "last anchor, still drifting");

    LogCapture log;
    // A null target is reported in the log and refused before the text is touched, so the popup
    // already running keeps its "x".
    popup->StartAnimation("y", nullptr, 0.5f);
    EXPECT_TRUE(log.Contains("[BubbleTooltip.StartAnimation]"));
    EXPECT_EQ(popup->TextLabel()->GetText(), "x") << "nothing to follow: nothing started";
}

TEST_F(BubbleTooltipTest, MissingCurvesFadeFromAndToTheOpacitySettingsAndDriftLinearly) {
    BubbleTooltip* popup = MakePopup(R"("_fadeFromOpacity": 0.8, "_fadeToOpacity": 0.2,
        "_moveToPosition": [0, 0, 4])");
    ASSERT_NE(popup, nullptr);
    popup->StartAnimation("x", Vector3(0.0f));
    EXPECT_NEAR(Alpha(popup), 0.8f, 1e-5f);
    // Without a fade curve the opacity runs straight between the two settings: 0.8 - 0.6 * 0.5 =
    // 0.5 half-way. The drift without a curve is 4 * 0.5 = 2. When a fade curve is given, the
    // opacity comes from the curve instead.
    Run(25);
    EXPECT_NEAR(Alpha(popup), 0.5f, 1e-4f);
    ExpectVec(popup->GetTransform().Position(), {0.0f, 0.0f, 2.0f}, "linear drift");
}

TEST_F(BubbleTooltipTest, ThePopupPrefabsLoadAndRiseWhileTheyFade) {
    AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    for (const char* path : {"Prefabs/Popups/NumberPopup", "Prefabs/Popups/LevelUpPopup"}) {
        SetUp();
        // Opened after SetUp, so the error count covers just the loading of this prefab.
        LogCapture log;
        GameObject* object = Templates::Instantiate(*scene, path, nullptr);
        ASSERT_NE(object, nullptr) << path;
        EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << path;
        auto* popup = object->GetComponent<BubbleTooltip>();
        ASSERT_NE(popup, nullptr) << path;
        ASSERT_NE(popup->TextLabel(), nullptr) << path;
        EXPECT_TRUE(popup->TextLabel()->IsWorldSpace()) << path;
        popup->Initialize();

        popup->StartAnimation("+12", {0.0f, 0.0f, 5.0f});
        EXPECT_GT(Alpha(popup), 0.95f) << path << ": fully visible at first";
        float lastHeight = popup->GetTransform().Position().y;
        float lastAlpha = Alpha(popup);
        int frames = 0;
        // The cap of 500 frames, which is 10 s, ends the loop if a popup does not hide itself.
        while (Shown(popup) && frames < 500) {
            Run(1);
            ++frames;
            // Checked again because the tick just run may have hidden the popup. lastHeight and
            // lastAlpha therefore keep the values of the last visible tick, which the checks after
            // the loop rely on.
            if (Shown(popup)) {
                EXPECT_GE(popup->GetTransform().Position().y, lastHeight - 1e-5f) << path;
                EXPECT_LE(Alpha(popup), lastAlpha + 1e-5f) << path;
                lastHeight = popup->GetTransform().Position().y;
                lastAlpha = Alpha(popup);
            }
        }
        EXPECT_FALSE(Shown(popup)) << path << ": hides itself";
        EXPECT_LT(lastAlpha, 0.2f) << path << ": faded out before hiding";
        EXPECT_GT(lastHeight, 1.0f) << path << ": rose";
        // 20 ticks are 0.4 s, so the popup has to stay up for longer than that.
        EXPECT_GT(frames, 20) << path << ": on screen long enough to read";
    }
}

}  // namespace
