/*
 * Runs tweens frame by frame in a real Scene and checks what their setters, callbacks and handles
 * report. A tween is created through the scene's TweenRunner, set up by chained calls on its
 * handle, and then moved only by Scene::RunFrame, so nothing is written until a frame runs. The
 * tests cover normal landing, delay, time scale, killing, owners that are destroyed, sequences
 * that wait on a tween, and callbacks that add, kill or throw. The last two tests use no fixture,
 * because they need to control when a scene exists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {

// Seconds per simulated frame. The expected frame counts are worked out from it, such as 0.1 /
// 0.02 = 5, so changing it changes nearly every number in the tests below.
constexpr float kFrame = 0.02f;

// A scene with its runner and a counter of completions.
class TweenTest : public ::testing::Test {
  protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(kFrame);
        }
    }
    // Frames run until the handle stops being active; -1 when it never does.
    int FramesUntilDone(const TweenHandle& handle, int limit = 200) {
        // Counting from 1 makes the result include the frame in which the tween ended. At least
        // one frame runs, even for a handle that is already inactive.
        for (int i = 1; i <= limit; ++i) {
            scene.RunFrame(kFrame);
            if (!handle.IsActive()) {
                return i;
            }
        }
        return -1;
    }
    // Must stay above runner: members are initialised in the order of declaration, and runner is
    // obtained from this scene.
    Scene scene;
    TweenRunner& runner = TweenRunner::Of(scene);
    // Starts outside the ranges the tests tween over, so a value still at -1 shows that no setter
    // has run.
    float value = -1.0f;
    int completions = 0;
};

TEST_F(TweenTest, FloatMovesEachFrameAndLandsExactlyOnTarget) {
    std::vector<float> seen;
    int updates = 0;
    TweenHandle tween = runner
                            .Float(0.1f, 0.7f, 0.1f,
                                   [&](float v) {
                                       value = v;
                                       seen.push_back(v);
                                   })
                            .SetEase(Ease::InOutQuad)
                            .OnUpdate([&] { ++updates; })
                            .OnComplete([&] { ++completions; });
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(value, -1.0f);  // nothing moves before the first frame

    EXPECT_EQ(FramesUntilDone(tween), 5);  // 0.1 s in 0.02 s frames, no extra frame
    EXPECT_EQ(value, 0.7f);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(tween.Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 5);
    ASSERT_EQ(seen.size(), 5u);
    // Strictly rising values show that each frame wrote a new step. This holds because InOutQuad
    // never overshoots or pauses; a Back or Bounce curve would fail here.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]);
    }
    // The first frame is 0.02 / 0.1 = 0.2 of the way, where InOutQuad gives 2 * 0.2^2 = 0.08, so
    // the value is 0.1 + 0.6 * 0.08 = 0.148.
    EXPECT_NEAR(seen[0], 0.1f + 0.6f * EaseValue(Ease::InOutQuad, 0.2f), 1e-5f);

    // Frames after the end must neither write again nor repeat the completion, and the runner no
    // longer counts the tween.
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

// Any value with +, - and * float tweens, as a colour type does.
struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    friend Rgba operator+(Rgba x, const Rgba& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend Rgba operator-(Rgba x, const Rgba& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend Rgba operator*(Rgba x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
};
// std::string has + but no - and no product with a float, so it shows that the concept needs all
// three operators.
static_assert(Tweenable<Rgba> && Tweenable<Vector2> && !Tweenable<std::string>);

TEST_F(TweenTest, VectorsMoveAlongTheLineAndTowardsAReadTarget) {
    Vector3 position{1.0f, 2.0f, 3.0f};
    Vector4 colour{0.0f};
    Rgba tint{1.0f, 1.0f, 1.0f, 1.0f};
    runner.Value(tint, Rgba{0.0f, 0.5f, 1.0f, 0.0f}, 0.2f, [&](const Rgba& c) { tint = c; });
    runner.Value(Vector4{0.0f}, Vector4{1.0f, 0.5f, 0.25f, 1.0f}, 0.2f,
                 [&](const Vector4& c) { colour = c; });
    // To takes a getter for its starting point where Value is given one. Over 0.2 s, five frames
    // reach the half: x goes 1 + 4 * 0.5 = 3 and z goes 3 - 4 * 0.5 = 1.
    TweenHandle move = runner.To([&] { return position; }, [&](const Vector3& p) { position = p; },
                                 Vector3{5.0f, 2.0f, -1.0f}, 0.2f);
    Frames(5);  // halfway, linear
    EXPECT_NEAR(position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(position.z, 1.0f, 1e-4f);
    EXPECT_NEAR(colour.y, 0.25f, 1e-4f);
    EXPECT_NEAR(tint.g, 0.75f, 1e-4f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    EXPECT_EQ(FramesUntilDone(move), 5);
    EXPECT_EQ(position, (Vector3{5.0f, 2.0f, -1.0f}));
    EXPECT_EQ(colour, (Vector4{1.0f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(tint.b, 1.0f);
    EXPECT_EQ(tint.a, 0.0f);
}

TEST_F(TweenTest, CustomCurveReplacesTheEaseButTheTargetIsExact) {
    // The curve gives 0 at progress 0.4 and 0.9 at 0.8, hence 0 after two frames and 8 * 0.9 = 7.2
    // after four. It would still give 7.2 at the end, so reaching 8 shows that the last frame
    // writes the target itself and not the curve's result.
    TweenHandle tween = runner.Float(0.0f, 8.0f, 0.1f, [&](float v) { value = v; })
                            .SetEase(Ease::OutBounce)
                            .SetCurve([](float t) { return t < 0.5f ? 0.0f : 0.9f; });
    Frames(2);
    EXPECT_EQ(value, 0.0f);
    Frames(2);
    EXPECT_NEAR(value, 7.2f, 1e-5f);
    EXPECT_EQ(FramesUntilDone(tween), 1);
    EXPECT_EQ(value, 8.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    struct Case {
        bool complete;
        float expectedValue;
        int expectedCompletions;
    };
    for (const Case c : {Case{false, 0.0f, 0}, Case{true, 10.0f, 1}}) {
        SCOPED_TRACE(c.complete);
        // The fixture's counter is shared by both cases, so it has to be cleared before each one.
        completions = 0;
        TweenHandle tween =
            runner.Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] {
                ++completions;
            });
        Frames(5);
        // Five frames are 0.1 s of a 1 s tween, a tenth of the way to 10. A kill without
        // completing must leave the value here, while a completing kill jumps to 10 and reports
        // completion once.
        const float midway = value;
        EXPECT_NEAR(midway, 1.0f, 1e-4f);
        tween.Kill(c.complete);
        tween.Kill(c.complete);  // a second kill changes nothing
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(tween.IsComplete(), c.complete);
        EXPECT_EQ(value, c.complete ? c.expectedValue : midway);
        EXPECT_EQ(completions, c.expectedCompletions);
        // Sixty frames are 1.2 s, longer than the whole tween, so one that was still running would
        // reach its target and be noticed.
        Frames(60);
        EXPECT_EQ(value, c.complete ? c.expectedValue : midway);
        EXPECT_EQ(completions, c.expectedCompletions);
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItEnds) {
    value = 2.0f;
    // The getter is read when the delay ends, not when the tween is created. A start of 2 read at
    // creation would give 2 + 4 * 0.1 = 2.4 in the third frame; the start of 4 gives 4.2.
    TweenHandle tween = runner.To([&] { return value; }, [&](float v) { value = v; }, 6.0f, 0.1f)
                            .SetDelay(0.05f)
                            .OnComplete([&] { ++completions; });
    Frames(2);  // 0.04 s: still waiting, nothing written
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(tween.Progress(), 0.0f);
    value = 4.0f;  // moved by someone else during the delay
    Frames(1);     // 0.06 s: 0.01 s of movement from 4
    EXPECT_NEAR(value, 4.0f + 2.0f * 0.1f, 1e-4f);
    EXPECT_EQ(FramesUntilDone(tween), 5);  // done at 0.16 s, the first frame past 0.15 s
    EXPECT_EQ(value, 6.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    TweenHandle game = runner.Float(0.0f, 1.0f, 0.1f, [&](float v) { scaled = v; });
    TweenHandle menu =
        runner.Float(0.0f, 1.0f, 0.1f, [&](float v) { unscaled = v; }).SetUnscaledTime();
    Time::SetTimeScale(0.0f);
    // Ten frames are 0.2 s of unscaled time, twice the duration, so the unscaled tween finishes
    // while the scaled one has no progress at all.
    Frames(10);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_TRUE(menu.IsComplete());
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_TRUE(game.IsActive());
    EXPECT_EQ(game.Progress(), 0.0f);

    Time::SetTimeScale(0.5f);
    // At half speed each frame adds 0.01 s, so 0.1 s takes ten frames. The count also shows that
    // no time was saved up during the freeze.
    EXPECT_EQ(FramesUntilDone(game), 10);
    EXPECT_EQ(scaled, 1.0f);
}

struct Fading : Component {
    float alpha = 0.0f;
    int updates = 0;
    int completions = 0;
};

TEST_F(TweenTest, DestroyedOwnerGetsNoMoreCallbacks) {
    GameObject* object = scene.CreateObject("panel");
    auto* fading = object->AddComponent<Fading>();
    // The callbacks reach into the component through a raw pointer: after the destroy that
    // memory is released, and any call would read freed memory.
    TweenHandle tween = runner.Float(0.0f, 1.0f, 0.2f, [fading](float v) { fading->alpha = v; })
                            .SetOwner(fading)
                            .OnUpdate([fading] { ++fading->updates; })
                            .OnComplete([fading] { ++fading->completions; });
    // An owner may be a component or a reference to its object; destroying the object must end
    // both tweens.
    TweenHandle byRef = runner.Float(0.0f, 1.0f, 0.2f, [fading](float v) { fading->alpha = v; })
                            .SetOwner(Ref<GameObject>(object));
    // Taken while the component is alive. Later it serves as an owner that is known to be gone,
    // without touching the raw pointer again.
    const Ref<Fading> fadingRef(fading);
    Frames(3);
    EXPECT_EQ(fading->updates, 3);
    EXPECT_TRUE(tween.IsActive());
    scene.DestroyImmediate(object);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(byRef.IsActive());
    EXPECT_FALSE(tween.IsComplete());
    tween.Kill(true);  // the owner is gone: completing writes nothing
    // Twenty frames are 0.4 s against a duration of 0.2 s, enough for a surviving tween to call
    // back into the released component.
    Frames(20);
    EXPECT_FALSE(tween.IsComplete());
    EXPECT_EQ(runner.ActiveCount(), 0u);

    // An owner that is already gone stops the tween before it moves.
    LogCapture log;
    TweenHandle late =
        runner.Float(0.0f, 1.0f, 0.1f, [&](float v) { value = v; }).SetOwner(fadingRef);
    EXPECT_FALSE(late.IsActive());
    EXPECT_TRUE(log.Contains("[TweenHandle.SetOwner]"));
    Frames(10);
    EXPECT_EQ(value, -1.0f);
}

struct Awaiter : Component {
    std::vector<std::string> steps;
    float seenValue = 0.0f;
    float* value = nullptr;
    // The handle is taken by value so that the coroutine keeps its own copy while suspended; a
    // reference could outlive the caller's handle. The wait ends on completion and on a kill
    // alike, so the code after it has to ask IsComplete which one happened.
    Sequence FadeThenNext(TweenHandle tween) {
        steps.push_back("start");
        co_await tween;
        seenValue = *value;
        steps.push_back(tween.IsComplete() ? "after complete" : "after kill");
    }
};

TEST_F(TweenTest, SequenceAwaitsTheTween) {
    auto* awaiter = scene.CreateObject("a")->AddComponent<Awaiter>();
    awaiter->value = &value;
    TweenHandle tween = runner.Float(0.0f, 3.0f, 0.1f, [&](float v) { value = v; });
    SequenceHandle sequence = awaiter->StartSequence(awaiter->FadeThenNext(tween));
    Frames(4);
    // Only "start" is there after 0.08 s of the 0.1 s tween: the body has run up to its co_await
    // and stopped.
    EXPECT_EQ(awaiter->steps, (std::vector<std::string>{"start"}));
    Frames(1);  // the tween completes before Update; the sequence resumes in the same frame
    EXPECT_TRUE(sequence.IsDone());
    EXPECT_EQ(awaiter->steps.back(), "after complete");
    EXPECT_EQ(awaiter->seenValue, 3.0f);

    // A killed tween releases its waiters too, and an already finished one does not wait.
    TweenHandle killed = runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    SequenceHandle second = awaiter->StartSequence(awaiter->FadeThenNext(killed));
    Frames(2);
    killed.Kill(false);
    Frames(1);
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(awaiter->steps.back(), "after kill");
    // This waits on the first tween, which completed long ago. No frame runs before the check, so
    // the whole body must finish inside StartSequence.
    SequenceHandle third = awaiter->StartSequence(awaiter->FadeThenNext(tween));
    EXPECT_TRUE(third.IsDone());
}

TEST_F(TweenTest, CallbacksMayChainKillAndFail) {
    LogCapture log;
    float second = 0.0f;
    TweenHandle chained;
    runner.Float(0.0f, 1.0f, 0.04f, [&](float v) { value = v; }).OnComplete([&] {
        chained = runner.Float(1.0f, 2.0f, 0.04f, [&](float v) { second = v; });
    });
    // Declared before it is assigned because its own callback captures it by reference. The
    // callback first runs in a frame, and by then the handle has been stored.
    TweenHandle selfKilling;
    selfKilling =
        runner.Float(0.0f, 5.0f, 1.0f, [](float) {}).OnUpdate([&] { selfKilling.Kill(true); });
    // The setter accepts 0.02 in the first frame and throws at 0.04 in the second. The runner
    // catches and logs the exception and ends this tween without completion; the chained tween
    // still runs on afterwards.
    TweenHandle failing = runner.Float(0.0f, 1.0f, 1.0f, [](float v) {
        if (v > 0.03f) {
            throw std::runtime_error("bad setter");
        }
    });
    Frames(2);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(chained.IsActive());  // added during the pass: starts next frame
    EXPECT_EQ(second, 0.0f);
    EXPECT_TRUE(selfKilling.IsComplete());
    EXPECT_EQ(FramesUntilDone(chained), 2);
    EXPECT_EQ(second, 2.0f);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_FALSE(failing.IsComplete());
    EXPECT_TRUE(log.Contains("[TweenRunner.Advance] a tween callback failed: bad setter"));
}

TEST_F(TweenTest, BadTimesAndZeroDuration) {
    LogCapture log;
    TweenHandle instant = runner.Float(0.0f, 4.0f, 0.0f, [&](float v) { value = v; });
    TweenHandle negative = runner.Float(0.0f, 4.0f, -1.0f, [](float) {}).SetDelay(-2.0f);
    // One report for the negative duration and one for the negative delay. Both then act as zero,
    // so the tween completes in the first frame, just like the one with zero duration.
    EXPECT_EQ(log.Count("is not a time"), 2);
    Frames(1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_TRUE(instant.IsComplete());
    EXPECT_TRUE(negative.IsComplete());
}

TEST(Tweens, UseTheActiveSceneOrReportItsAbsence) {
    {
        LogCapture log;
        TweenHandle none = Tweens::Float(0.0f, 1.0f, 0.1f, [](float) {});
        EXPECT_FALSE(none.IsValid());
        EXPECT_FALSE(none.IsActive());
        none.SetEase(Ease::OutCubic).Kill(true);  // an empty handle ignores calls
        EXPECT_TRUE(log.Contains("[Tweens.Float] no active scene"));
    }
    // Creating a scene is enough to make it the active one. The first Tweens call then finds or
    // adds its runner, which the check for the system confirms.
    Scene scene;
    float value = 0.0f;
    TweenHandle tween = Tweens::Float(0.0f, 1.0f, 0.04f, [&](float v) { value = v; });
    ASSERT_NE(scene.GetSystem<TweenRunner>(), nullptr);
    scene.RunFrame(kFrame);
    scene.RunFrame(kFrame);
    EXPECT_EQ(value, 1.0f);
}

TEST(Tweens, EndWithTheirScene) {
    // The handle and the counter are declared outside the block so that they outlive the scene. A
    // kill that asks for completion afterwards must find nothing to complete.
    TweenHandle tween;
    int completions = 0;
    {
        Scene scene;
        tween = TweenRunner::Of(scene).Float(0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([&] {
            ++completions;
        });
        scene.RunFrame(kFrame);
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    EXPECT_EQ(completions, 0);
}

}  // namespace
