// The result-picture pop and the two faders, headless over tiny UI trees.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/UIGroup.h"
#include "toolkit/effects/LevelResultUIAnimation.h"
#include "toolkit/effects/RegisterEffects.h"
#include "toolkit/effects/UIGroupFader.h"
#include "toolkit/effects/UIPanelFader.h"

using namespace platform;
using Utilities::LevelResultUIAnimation;
using Utilities::UIGroupFader;
using Utilities::UIPanelFader;

namespace {

// Stands for a start that has not happened: with the start time at infinity the elapsed time is
// minus infinity, which the scale table covers as its first entry.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Shared base for the pop tests and both fader fixtures. Component types are registered before any
// tree is built, since the JSON refers to them by name.
class UIAnimatorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUiComponents();
        RegisterEffectsComponents();
    }
    // Builds into whichever scene the fixture holds at that moment. A reported error fails the
    // test but still hands the root back.
    GameObject* Build(const std::string& text) {
        BuildReport report;
        GameObject* root = Templates::Build(*scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        EXPECT_EQ(report.errors, 0);
        return root;
    }
    // Extra fields follow the picture reference directly, so they must start with a comma; leaving
    // them out tests the component's default edges and scales.
    LevelResultUIAnimation* Pop(const std::string& fields = "") {
        GameObject* root = Build(R"({"name": "Result", "components": [{"type":
            "LevelResultUIAnimation", "levelCompleteImg": {"ref": "Picture"})" +
                                 fields + R"(}],
            "children": [{"name": "Picture", "components": [{"type": "Image"}]}]})");
        return root->GetComponent<LevelResultUIAnimation>();
    }
    float PictureScale() { return scene->Find("Result/Picture")->GetTransform().LocalScale().x; }

    // Held by pointer so that a test looping over cases can swap in an empty scene, where fixed
    // paths such as Root/Group find the new objects.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

// --- LevelResultUIAnimation ---

TEST_F(UIAnimatorsTest, PopScaleRisesHoldsAndSettlesOverItsEdges) {
    // The level rises 0 to 1 over the in edges, holds, and falls over the out edges, then is eased
    // as a whole. Halfway up, at 0.1, level 0.5 eases to 0.75, giving 1 + 0.75 * (2 - 1) = 1.75.
    // Halfway down, at 0.4, gives the same 1.75, so the fall mirrors the rise in time. In the
    // shrinking case the same 0.75 leads to 1 - 0.75 * 0.5 = 0.625.
    struct Case {
        const char* name;
        std::string fields;
        std::vector<std::pair<float, float>> scaleAt;  // seconds after the start, scale
    };
    const Case cases[] = {
        {"defaults",
         "",
         {{-kInf, 1.0f},
          {-0.1f, 1.0f},
          {0.0f, 1.0f},
          {0.1f, 1.75f},
          {0.2f, 2.0f},
          {0.25f, 2.0f},
          {0.3f, 2.0f},
          {0.4f, 1.75f},
          {0.5f, 1.0f},
          {1.0f, 1.0f}}},
        {"shrinking pop with late edges",
         R"(, "baseScale": 1, "targetScale": 0.5, "scaleInEdgeIn": 1, "scaleInEdgeOut": 2,
            "scaleOutEdgeIn": 3, "scaleOutEdgeOut": 5)",
         {{0.5f, 1.0f}, {1.5f, 0.625f}, {2.5f, 0.5f}, {4.0f, 0.625f}, {6.0f, 1.0f}}},
        // Zero-length edges jump instead of dividing by zero.
        {"instant edges",
         R"(, "scaleInEdgeIn": 0.1, "scaleInEdgeOut": 0.1, "scaleOutEdgeIn": 0.3,
            "scaleOutEdgeOut": 0.3)",
         {{0.05f, 1.0f}, {0.1f, 2.0f}, {0.2f, 2.0f}, {0.3f, 1.0f}}},
    };
    for (const Case& c : cases) {
        LevelResultUIAnimation* pop = Pop(c.fields);
        for (const auto& [t, expected] : c.scaleAt) {
            // The scale is asked for directly by time, with no frames run, so the pops of earlier
            // cases in the same scene do not matter.
            EXPECT_NEAR(pop->ScaleAt(t), expected, 1e-5f) << c.name << " at " << t;
        }
    }
}

TEST_F(UIAnimatorsTest, PopScalesThePictureFrameByFrameFromBeginAnimation) {
    LevelResultUIAnimation* pop = Pop();
    EXPECT_TRUE(scene->Find("Result/Picture")->ActiveSelf()) << "hidden by Init, not by itself";
    pop->Init();
    // This frame is long enough to cover the default rise, so a scale still at 1 proves that
    // nothing runs before the start.
    scene->RunFrame(0.3f);
    EXPECT_FLOAT_EQ(PictureScale(), 1.0f) << "at rest before it begins";
    EXPECT_FALSE(scene->Find("Result/Picture")->ActiveSelf());
    EXPECT_FALSE(pop->IsPlayingAnim());

    pop->BeginAnimation();
    // The start is stamped with the current scene time, and the scale of later frames follows from
    // the time passed since then.
    EXPECT_FLOAT_EQ(pop->startTime, Time::GetTime());
    EXPECT_TRUE(scene->Find("Result/Picture")->ActiveSelf());
    EXPECT_TRUE(pop->IsPlayingAnim());
    // Each first value is a frame length, not a point in time: the sums are 0.1, 0.2, 0.4, 0.5 and
    // 1.5 seconds, to be read against the default edges.
    const std::pair<float, float> frames[] = {
        {0.1f, 1.75f}, {0.1f, 2.0f}, {0.2f, 1.75f}, {0.1f, 1.0f}, {1.0f, 1.0f}};
    float elapsed = 0.0f;
    for (const auto& [dt, expected] : frames) {
        scene->RunFrame(dt);
        elapsed += dt;
        EXPECT_NEAR(PictureScale(), expected, 1e-4f) << elapsed << " s in";
        // A tolerance of zero demands exactly 1, so the pop must leave depth alone.
        EXPECT_NEAR(scene->Find("Result/Picture")->GetTransform().LocalScale().z, 1.0f, 0.0f);
    }
    // The scale settled at 0.5 s and the clock now shows 1.5 s, so the flag means begun and not
    // yet reset, not still moving.
    EXPECT_TRUE(pop->IsPlayingAnim()) << "until the next Init";

    pop->Init();
    EXPECT_FALSE(pop->IsPlayingAnim());
    EXPECT_FALSE(scene->Find("Result/Picture")->ActiveSelf());
    // Init puts the start back to infinity, which returns the component to its state before the
    // first run.
    EXPECT_EQ(pop->startTime, kInf);
}

TEST_F(UIAnimatorsTest, PopWithoutAPictureLogsAndKeepsGoing) {
    LogCapture log;
    GameObject* root = Build(R"({"name": "Result", "components": [{"type":
        "LevelResultUIAnimation"}]})");
    auto* pop = root->GetComponent<LevelResultUIAnimation>();
    pop->Init();
    pop->BeginAnimation();
    // The frame update has to cope without a picture too. The exact counts below show that each
    // call logs once and that the frame does not repeat either message.
    scene->RunFrame(0.1f);
    EXPECT_EQ(log.Count("[LevelResultUIAnimation.Init]"), 1);
    EXPECT_EQ(log.Count("[LevelResultUIAnimation.BeginAnimation]"), 1);
    EXPECT_TRUE(pop->IsPlayingAnim());
}

// --- UIGroupFader ---

class UIGroupFaderTest : public UIAnimatorsTest {
  protected:
    // Fading in takes 0.5 s and fading out 1 s, so tests can tell which duration was used. The out
    // callback records whether the group is active at the moment it is called, which turns the
    // order of calling back and hiding into something the tests can compare.
    UIGroupFader* Fader(float startAlpha, bool active) {
        GameObject* root = Build(
            R"({"name": "Root", "components": [{"type": "UIGroupFader",
                "_uiGroup": {"ref": "Group"}, "_fadeInDuration": 0.5, "_fadeOutDuration": 1}],
                "children": [{"name": "Group", "active": )" +
            std::string(active ? "true" : "false") +
            R"(, "components": [{"type": "UIGroup", "_alpha": )" + std::to_string(startAlpha) +
            "}]}]}");
        UIGroupFader* fader = root->GetComponent<UIGroupFader>();
        fader->OnFadeInCallback().Add([this] { events.push_back("in"); });
        fader->OnFadeOutCallback().Add([this] {
            events.push_back(GroupObject().ActiveSelf() ? "out, shown" : "out, hidden");
        });
        return fader;
    }
    GameObject& GroupObject() { return *scene->Find("Root/Group"); }
    float Alpha() { return GroupObject().GetComponent<UIGroup>()->Alpha(); }

    std::vector<std::string> events;
};

TEST_F(UIGroupFaderTest, FadeInShowsTheGroupAndEasesItsAlphaUpThenCallsBack) {
    UIGroupFader* fader = Fader(0.0f, false);
    fader->FadeIn();
    EXPECT_TRUE(GroupObject().ActiveSelf());
    EXPECT_TRUE(fader->CurrentTween().IsActive());
    // The elapsed share is eased, not the alpha of the previous frame: at 0.1 s of 0.5 s the share
    // is 0.2 and the alpha 1 - 0.8^3 = 0.488.
    for (const float t : {0.1f, 0.2f, 0.3f, 0.4f}) {
        scene->RunFrame(0.1f);
        EXPECT_NEAR(Alpha(), EaseValue(Ease::OutCubic, t / 0.5f), 1e-4f) << t;
    }
    EXPECT_TRUE(events.empty());
    scene->RunFrame(0.1f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"in"});
    // One more frame after the end makes sure that a finished fade does not call back again.
    scene->RunFrame(0.1f);
    EXPECT_EQ(events.size(), 1u) << "once";
}

TEST_F(UIGroupFaderTest, FadeOutCallsBackWhileShownThenHidesTheGroup) {
    UIGroupFader* fader = Fader(1.0f, true);
    fader->FadeOut();
    scene->RunFrame(0.25f);
    scene->RunFrame(0.25f);
    // Half of the one second has passed, and OutCubic has by then covered 0.875 of the way,
    // leaving an alpha of 0.125.
    EXPECT_NEAR(Alpha(), 1.0f - EaseValue(Ease::OutCubic, 0.5f), 1e-4f);
    EXPECT_TRUE(GroupObject().ActiveSelf());
    scene->RunFrame(0.25f);
    EXPECT_TRUE(events.empty());
    scene->RunFrame(0.25f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // The callback must come before the group is deactivated, so listeners still see it on screen;
    // the next line checks that hiding follows.
    EXPECT_EQ(events, std::vector<std::string>{"out, shown"});
    EXPECT_FALSE(GroupObject().ActiveSelf());
}

TEST_F(UIGroupFaderTest, FadeInDuringAFadeOutTurnsBackFromTheCurrentAlpha) {
    UIGroupFader* fader = Fader(1.0f, true);
    fader->FadeOut();
    scene->RunFrame(0.25f);
    scene->RunFrame(0.25f);
    const float turned = Alpha();
    // Guards the rest of the test: without a fade that is well under way, turning back would prove
    // little.
    ASSERT_LT(turned, 0.5f);
    fader->FadeIn();
    scene->RunFrame(0.25f);
    // The new fade starts at the alpha reached, 0.125, and still takes its full 0.5 s. Halfway
    // through that is 0.125 + 0.875 * 0.875, about 0.89; starting from 0 would give 0.875.
    EXPECT_NEAR(Alpha(), turned + (1.0f - turned) * EaseValue(Ease::OutCubic, 0.5f), 1e-4f);
    // A full second covers the rest of both fades, so an abandoned fade-out would have had time to
    // call back or hide the group.
    for (int i = 0; i < 10; ++i) {
        scene->RunFrame(0.1f);
    }
    EXPECT_EQ(events, std::vector<std::string>{"in"}) << "the fade-out never completed";
    EXPECT_TRUE(GroupObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(UIGroupFaderTest, ShowAndHideAreImmediateAndStopARunningFade) {
    struct Case {
        const char* name;
        bool show;
        float alpha;
        bool active;
    };
    for (const Case& c : {Case{"show", true, 1.0f, true}, Case{"hide", false, 0.0f, false}}) {
        // Needed for each case: in a shared scene the path could find the group of the previous
        // case, and recorded events would carry over.
        scene = std::make_unique<Scene>();
        events.clear();
        // The group begins in the opposite active state and at half alpha, so neither expected
        // result can be there by accident.
        UIGroupFader* fader = Fader(0.5f, !c.active);
        // Starts the fade that works against the call under test; if it kept running, it would
        // pull the alpha away from the expected end.
        c.show ? fader->FadeOut() : fader->FadeIn();
        scene->RunFrame(0.1f);
        c.show ? fader->Show() : fader->Hide();
        EXPECT_FLOAT_EQ(Alpha(), c.alpha) << c.name;
        EXPECT_EQ(GroupObject().ActiveSelf(), c.active) << c.name;
        // 1.5 s is longer than either duration, enough for a fade that was not stopped to finish
        // and be noticed.
        for (int i = 0; i < 15; ++i) {
            scene->RunFrame(0.1f);
        }
        EXPECT_FLOAT_EQ(Alpha(), c.alpha) << c.name << ": the fade stayed stopped";
        EXPECT_TRUE(events.empty()) << c.name;
    }
}

TEST_F(UIGroupFaderTest, SequenceFadesUseTheDefaultLinearEaseAndWaitForTheEnd) {
    UIGroupFader* fader = Fader(0.0f, false);
    // Starting the sequence does its first part at once: the group is active before any frame has
    // run.
    SequenceHandle in = fader->StartSequence(fader->FadeInBySequence());
    EXPECT_TRUE(GroupObject().ActiveSelf());
    // A sequence fade is followed through the handle returned here, and the fader's current tween
    // stays invalid.
    EXPECT_FALSE(fader->CurrentTween().IsValid()) << "not recorded";
    scene->RunFrame(0.25f);
    // Half of 0.5 s gives exactly half the alpha, which shows the linear ease; OutCubic would
    // already be at 0.875.
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    EXPECT_FALSE(in.IsDone());
    scene->RunFrame(0.25f);
    EXPECT_TRUE(in.IsDone());
    EXPECT_EQ(events, std::vector<std::string>{"in"});

    SequenceHandle out = fader->StartSequence(fader->FadeOutBySequence());
    scene->RunFrame(0.25f);
    scene->RunFrame(0.25f);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    scene->RunFrame(0.25f);
    // At 0.75 s of the one second fade the sequence must still be waiting. It counts as done only
    // in the frame where the fade ends.
    EXPECT_FALSE(out.IsDone());
    scene->RunFrame(0.25f);
    EXPECT_TRUE(out.IsDone());
    // The list still holds the entry from the fade-in, and the new one shows that a sequence also
    // calls back before hiding.
    EXPECT_EQ(events, (std::vector<std::string>{"in", "out, shown"}));
    EXPECT_FALSE(GroupObject().ActiveSelf());
}

TEST_F(UIGroupFaderTest, DisablingTheFaderStopsItsFade) {
    UIGroupFader* fader = Fader(0.0f, true);
    fader->FadeIn();
    scene->RunFrame(0.1f);
    const float stopped = Alpha();
    // Disabling ends the fade where it stands: it neither jumps to the final alpha nor calls back,
    // even after the original duration has long passed.
    fader->SetEnabled(false);
    for (int i = 0; i < 10; ++i) {
        scene->RunFrame(0.1f);
    }
    EXPECT_FLOAT_EQ(Alpha(), stopped);
    EXPECT_TRUE(events.empty());
}

TEST_F(UIGroupFaderTest, WithoutAGroupItLogsAndDoesNothing) {
    LogCapture log;
    // No group reference is given, so both fades have to return after a single log line each, and
    // the following frame must have nothing to run.
    GameObject* root = Build(R"({"name": "Root", "components": [{"type": "UIGroupFader"}]})");
    auto* fader = root->GetComponent<UIGroupFader>();
    fader->FadeIn();
    fader->FadeOut();
    fader->Show();
    scene->RunFrame(1.0f);
    EXPECT_EQ(log.Count("[UIGroupFader.FadeIn]"), 1);
    EXPECT_EQ(log.Count("[UIGroupFader.FadeOut]"), 1);
}

// --- UIPanelFader ---

class UIPanelFaderTest : public UIAnimatorsTest {
  protected:
    // The four colour channels all differ, so a mixed-up channel shows, and the alpha of 0.9
    // matches none of the fade ends used in the tests. As with the pop, extra fields begin with a
    // comma.
    UIPanelFader* Panel(const std::string& fields) {
        GameObject* root = Build(R"({"name": "Root", "components": [{"type": "UIPanelFader",
            "_panelImage": {"ref": "Panel"})" +
                                 fields + R"(}],
            "children": [{"name": "Panel", "components": [{"type": "Image",
                "_color": [0.2, 0.4, 0.6, 0.9]}]}]})");
        return root->GetComponent<UIPanelFader>();
    }
    Image& PanelImage() { return *scene->Find("Root/Panel")->GetComponent<Image>(); }
};

TEST_F(UIPanelFaderTest, StartsHiddenInThePanelsOwnColour) {
    UIPanelFader* fader = Panel("");
    // Hiding works through the image component's own flag, and it happens at creation without a
    // call to Init.
    EXPECT_FALSE(PanelImage().Enabled());
    EXPECT_EQ(fader->DefaultColor(), Color(0.2f, 0.4f, 0.6f, 0.9f));
    EXPECT_EQ(PanelImage().GetColor(), fader->DefaultColor());
    EXPECT_FALSE(fader->IsFading());
}

// The alpha is from + (to - from) * curve, with the curve read at the elapsed time: 25 steps make
// 0.5 s and give 0.2 + 0.6 * 0.5 = 0.5. The overshooting curve climbs by 3 per second from -1. At
// 0.2 s it is at -0.4 and counts as 0, and at 0.9 s it is at 1.7 and counts as 1.
TEST_F(UIPanelFaderTest, AlphaFollowsTheCurveOnTheFixedStepClock) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        std::vector<std::pair<int, float>> alphaAfterSteps;  // 0.02 s steps
    };
    const Case cases[] = {
        {"linear, halfway at half a second",
         AnimationCurve::Linear(0, 0, 1, 1),
         {{1, 0.2f + 0.6f * 0.02f}, {25, 0.5f}, {50, 0.8f}, {60, 0.8f}}},
        // Curve values beyond 0..1 are clamped.
        {"overshooting curve",
         AnimationCurve::Linear(0, -1, 1, 2),
         {{10, 0.2f}, {25, 0.2f + 0.6f * 0.5f}, {45, 0.8f}, {50, 0.8f}}},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>();
        UIPanelFader* fader = Panel(R"(, "_fromAlpha": 0.2, "_toAlpha": 0.8, "_fadeDuration": 1)");
        // The curve is put in before the animation begins, replacing whatever the build gave the
        // fader.
        fader->SetFadeAnimationCurve(c.curve);
        fader->BeginAnimation();
        EXPECT_TRUE(PanelImage().Enabled()) << c.name;
        // Kept across the checkpoints, so each step number counts from the start of the fade and
        // not from the checkpoint before it.
        int steps = 0;
        for (const auto& [at, alpha] : c.alphaAfterSteps) {
            for (; steps < at; ++steps) {
                scene->RunFrame(0.02f);
            }
            EXPECT_NEAR(PanelImage().GetColor().a, alpha, 1e-4f) << c.name << ", step " << at;
            EXPECT_NEAR(PanelImage().GetColor().r, 0.2f, 1e-6f) << "only alpha changes";
        }
        EXPECT_FALSE(fader->IsFading()) << c.name << ": the fade ended";
    }
}

TEST_F(UIPanelFaderTest, ARestartBeginsFromTheOriginalColourAndInitHidesAgain) {
    UIPanelFader* fader = Panel(R"(, "_fromAlpha": 1, "_toAlpha": 0, "_fadeDuration": 0.1)");
    fader->BeginAnimation();
    // Ten steps are 0.2 s, twice the duration, so the fade is over and the alpha rests at its end
    // value.
    for (int i = 0; i < 10; ++i) {
        scene->RunFrame(0.02f);
    }
    EXPECT_NEAR(PanelImage().GetColor().a, 0.0f, 1e-6f);
    fader->Init();
    EXPECT_FALSE(PanelImage().Enabled());
    EXPECT_NEAR(PanelImage().GetColor().a, 0.0f, 1e-6f) << "Init keeps the colour last applied";
    fader->BeginAnimation();
    // Beginning again puts back the panel's own colour with its alpha of 0.9. The configured start
    // alpha of 1 is not visible yet, as no step has run.
    EXPECT_EQ(PanelImage().GetColor(), fader->DefaultColor());
}

TEST_F(UIPanelFaderTest, TheCurveComesFromData) {
    // The curve is given as time and value pairs. Half a second into a curve from (0, 0) to (1, 1)
    // the alpha is 0.5, with both alpha ends left at their defaults.
    Panel(R"(, "_fadeAnimationCurve": [[0, 0], [1, 1]], "_fadeDuration": 1)")->BeginAnimation();
    for (int i = 0; i < 25; ++i) {
        scene->RunFrame(0.02f);
    }
    EXPECT_NEAR(PanelImage().GetColor().a, 0.5f, 1e-4f);
}

TEST_F(UIPanelFaderTest, AZeroDurationEndsTheFadeAtOnce) {
    UIPanelFader* fader = Panel(R"(, "_fromAlpha": 0, "_toAlpha": 1, "_fadeDuration": 0)");
    fader->BeginAnimation();
    // A single step has to reach the end value and finish, with no elapsed share to work out from
    // a zero duration.
    scene->RunFrame(0.02f);
    EXPECT_FLOAT_EQ(PanelImage().GetColor().a, 1.0f);
    EXPECT_FALSE(fader->IsFading());
}

}  // namespace
