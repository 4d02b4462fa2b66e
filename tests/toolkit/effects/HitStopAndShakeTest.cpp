#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "toolkit/effects/GlobalHitStopper.h"
#include "toolkit/effects/ObjectShake.h"
#include "toolkit/effects/RegisterEffects.h"

using namespace platform;
using Utilities::GlobalHitStopper;
using Utilities::GlobalHitStopperObj;
using Utilities::ObjectShake;

namespace {

constexpr float kFrame = 0.02f;

class EffectsScene : public ::testing::Test {
  protected:
    void SetUp() override { RegisterEffectsComponents(); }

    GameObject* Build(const std::string& text) {
        BuildReport report;
        GameObject* root = Templates::Build(scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        EXPECT_EQ(report.errors, 0);
        return root;
    }
    // Frames of real time until the time scale reads `scale`, at most `limit`.
    int FramesUntilTimeScale(float scale, int limit = 1000) {
        int frames = 0;
        while (Time::TimeScale() != scale && frames < limit) {
            scene.RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }

    Scene scene;
};

// A stopper ticked by a component, so its timer runs on the scene's frame clock. An armed host
// starts the hit stop in its next fixed step, as a killing contact would.
struct StopperHost : Component {
    GlobalHitStopper stopper;
    std::function<void()> armed;
    void FixedUpdate() override {
        if (armed) {
            armed();
            armed = nullptr;
        }
    }
    void Update() override { stopper.Update(); }
};

TEST_F(EffectsScene, HitStopSlowsForItsRealTimeThenRestores) {
    struct Case {
        float startScale;
        bool reverse;
        float realDelay;
        float delayScale;
        float restored;
        int frames;  // of 0.02 s real time
    };
    const Case cases[] = {
        {1.0f, false, 0.2f, 0.2f, 1.0f, 10},
        {0.5f, true, 0.2f, 0.2f, 0.5f, 10},   // back to the scale it interrupted
        {0.5f, false, 0.2f, 0.2f, 1.0f, 10},  // back to 1, not to any earlier scale
        {1.0f, false, 0.1f, 0.5f, 1.0f, 5},
        {1.0f, false, 0.5f, 0.1f, 1.0f, 25},
    };
    for (const Case& c : cases) {
        Time::Reset();
        Scene local;
        auto* host = local.CreateObject("Host")->AddComponent<StopperHost>();
        local.RunFrame(kFrame);
        Time::SetTimeScale(c.startScale);
        host->armed = [&] { host->stopper.StartDelay(c.realDelay, c.delayScale, c.reverse); };
        int frames = 0;
        do {
            local.RunFrame(kFrame);
            ++frames;
        } while (host->armed);
        EXPECT_EQ(Time::TimeScale(), c.delayScale);
        frames = 0;
        while (host->stopper.IsRunning() && frames < 1000) {
            EXPECT_EQ(Time::TimeScale(), c.delayScale);
            local.RunFrame(kFrame);
            ++frames;
        }
        // Its real time, or a frame more when the float clock lands a hair short of the end.
        EXPECT_GE(frames, c.frames) << c.realDelay << " at " << c.delayScale;
        EXPECT_LE(frames, c.frames + 1) << c.realDelay << " at " << c.delayScale;
        EXPECT_EQ(Time::TimeScale(), c.restored);
    }
}

// A killing contact starts the stop in a fixed step, while the frame clock that advances it may
// already run ahead of the fixed clock by most of a step, more than a short stop's scaled length:
// the stop still lasts its real time instead of ending at the first frame.
TEST_F(EffectsScene, AHitStopStartedInAFixedStepLastsItsRealTimeWhateverTheFrameClocksLead) {
    const struct {
        float frame;
        float lead;  // of the frame clock over the fixed clock when the stop starts
        int frames;  // of real time the stop lasts: 0.1 s
    } cases[] = {{0.02f, 0.0f, 5}, {0.03f, 0.01f, 4}, {0.035f, 0.015f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Time::Reset();
        Scene local;
        auto* host = local.CreateObject("Host")->AddComponent<StopperHost>();
        host->armed = [host] { host->stopper.StartDelay(0.1f, 0.05f); };
        local.RunFrame(c.frame);
        ASSERT_FALSE(host->armed);
        EXPECT_NEAR(Time::GetTime() - Time::FixedTime(), c.lead, 1e-5f);
        EXPECT_EQ(Time::TimeScale(), 0.05f);
        int frames = 0;
        while (host->stopper.IsRunning() && frames < 100) {
            local.RunFrame(c.frame);
            ++frames;
        }
        EXPECT_GE(frames, c.frames);
        EXPECT_LE(frames, c.frames + 1);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(EffectsScene, OverlappingHitStopsNeitherStackNorExtend) {
    Time::Reset();
    auto* host = scene.CreateObject("Host")->AddComponent<StopperHost>();
    host->armed = [host] { host->stopper.StartDelay(0.2f, 0.2f); };
    scene.RunFrame(kFrame);
    for (int i = 0; i < 5; ++i) {
        scene.RunFrame(kFrame);
    }
    // A second, longer and slower one while the first runs changes nothing.
    host->stopper.StartDelay(1.0f, 0.05f, true);
    EXPECT_EQ(Time::TimeScale(), 0.2f);
    const int rest = FramesUntilTimeScale(1.0f);
    EXPECT_GE(rest, 5);
    EXPECT_LE(rest, 6);
    // Once over, the next one starts afresh.
    host->stopper.StartDelay(0.1f, 0.5f);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    const int next = FramesUntilTimeScale(1.0f);
    EXPECT_GE(next, 5);
    EXPECT_LE(next, 6);
}

TEST_F(EffectsScene, AHitStopThatCouldNeverEndIsRefused) {
    GlobalHitStopper stopper;
    for (float scale : {0.0f, -1.0f}) {
        LogCapture log;
        stopper.StartDelay(0.2f, scale);
        EXPECT_FALSE(stopper.IsRunning());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
    }
}

TEST_F(EffectsScene, SceneHitStopUsesItsSettingsAndNeverOutlivesItsObject) {
    Time::Reset();
    GameObject* root = Build(R"({"name": "Juice", "components": [{"type": "GlobalHitStopperObj",
        "_hitStopRealDelayTime": 0.1, "_hitStopDelayTimeScale": 0.25}]})");
    auto* hitStop = root->GetComponent<GlobalHitStopperObj>();
    scene.RunFrame(kFrame);
    hitStop->StartDelay();
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    const int frames = FramesUntilTimeScale(1.0f);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 6);

    // Destroyed mid-way (a level rebuilt under it), the game does not stay slow.
    hitStop->StartDelay();
    scene.RunFrame(kFrame);
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    scene.DestroyImmediate(root);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    GameObject* off = Build(R"({"name": "Off", "components": [{"type": "GlobalHitStopperObj",
        "_enabledHitStop": false}]})");
    off->GetComponent<GlobalHitStopperObj>()->StartDelay();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

class ShakeTest : public EffectsScene {
  protected:
    ObjectShake* MakeShake(const std::string& fields = "", const std::string& name = "Rig") {
        GameObject* root = Build(R"({"name": ")" + name + R"(", "children": [
            {"name": "Target", "position": [1, 2, 3]},
            {"name": "Shaker", "components": [{"type": "ObjectShake",
              "_targetTransform": {"ref": "Target"})" +
                                 fields + R"(}]}]})");
        target = &root->GetTransform().Find("Target")->GetGameObject().GetTransform();
        return root->GetTransform().Find("Shaker")->GetGameObject().GetComponent<ObjectShake>();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(kFrame);
        }
    }
    int TicksWhileShaking(ObjectShake& shake) {
        int ticks = 0;
        while (shake.IsShaking() && ticks < 10000) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    Transform* target = nullptr;
};

TEST_F(ShakeTest, ShakesWithinTheIntensityAndDecays) {
    ObjectShake* shake = MakeShake();
    const Vector3 origin{1.0f, 2.0f, 3.0f};
    Tick();
    EXPECT_EQ(target->LocalPosition(), origin);  // nothing moves until a shake begins
    shake->BeginShake();
    float previous = shake->CurrentIntensity();
    EXPECT_FLOAT_EQ(previous, 0.2f);
    for (int i = 0; i < 30; ++i) {
        Tick();
        EXPECT_LE(Vec3::Distance(target->LocalPosition(), origin), previous + 1e-6f);
        EXPECT_NEAR(shake->CurrentIntensity(), previous - 0.003f, 1e-6f);
        previous = shake->CurrentIntensity();
    }
    // 0.2 / 0.003: about 67 shaken ticks in all, and the last pose stays.
    const int more = TicksWhileShaking(*shake);
    EXPECT_EQ(30 + more, 68);
    const Vector3 last = target->LocalPosition();
    EXPECT_NE(last, origin);
    Tick(5);
    EXPECT_EQ(target->LocalPosition(), last);
}

TEST_F(ShakeTest, BeginDuringAShakeDoesNotRestartButAfterAStopItDoes) {
    ObjectShake* shake = MakeShake(R"(, "_shakeIntensity": 0.5, "_shakeDecay": 0.125)");
    shake->BeginShake();
    Tick(2);
    EXPECT_EQ(shake->CurrentIntensity(), 0.25f);
    shake->BeginShake();
    EXPECT_EQ(shake->CurrentIntensity(), 0.25f);
    shake->StopShake();
    const Vector3 stopped = target->LocalPosition();
    Tick();
    EXPECT_EQ(target->LocalPosition(), stopped);  // not put back at its origin
    EXPECT_FALSE(shake->IsShaking());
    shake->BeginShake();
    EXPECT_EQ(shake->CurrentIntensity(), 0.5f);
    // Shaken at 0.5, 0.375, 0.25 and 0.125; the tick at 0 ends it.
    EXPECT_EQ(TicksWhileShaking(*shake), 5);
}

TEST_F(ShakeTest, TheSameSeedShakesTheSameWay) {
    Vector3 poses[2];
    for (int i = 0; i < 2; ++i) {
        Vector3& pose = poses[i];
        Random::Seed(5);
        ObjectShake* shake = MakeShake("", "Rig" + std::to_string(i));
        shake->BeginShake();
        Tick(3);
        pose = target->LocalPosition();
        shake->StopShake();  // its draws would interleave with the next one's
    }
    EXPECT_EQ(poses[0], poses[1]);
}

TEST_F(ShakeTest, NoTargetEndsTheShakeWithOneWarning) {
    GameObject* root = Build(R"({"name": "Lonely", "components": [{"type": "ObjectShake"}]})");
    auto* shake = root->GetComponent<ObjectShake>();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        shake->BeginShake();
        Tick();
        EXPECT_FALSE(shake->IsShaking());
    }
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
}

}  // namespace
