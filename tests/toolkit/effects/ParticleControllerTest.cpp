/*
 * Drives a particle controller through a real scene and particle systems, and reads the outcome
 * from the systems' clocks, counts and particles. Most tests build an effect with a child system
 * from JSON, act through the controller, then run fixed frames, since time and emission advance
 * only with those. The others use a controller with no system beside it and the shipped hit
 * prefab. Neither system plays on awake, so whatever is alive came from a call the test made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RegisterRender.h"
#include "toolkit/effects/ParticleController.h"
#include "toolkit/effects/RegisterBubbles.h"

using namespace platform;
using Utilities::ParticleController;

namespace {

// At 50 particles per second, one tick is worth one particle per system.
constexpr float kTick = 0.02f;

void ExpectVec(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// parent and child are null until MakeEffect succeeds, and point at the latest effect built.
class ParticleControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderComponents();
        RegisterBubbleComponents();
    }

    // An effect under a parent: a looping system emitting 50 per second, with a child system,
    // both set not to play by themselves.
    ParticleController* MakeEffect() {
        // The 2 s lifetime is 100 ticks, longer than the tests run this system, so its count does
        // not drop through age. The controller gets no reference to the system in the JSON and has
        // to find it on its own object.
        const std::string text = R"({"name": "Parent", "children": [{"name": "Effect",
            "components": [
                {"type": "ParticleSystem", "_playOnAwake": false, "_rateOverTime": 50,
                 "_startLifetime": 2},
                {"type": "ParticleController"}],
            "children": [{"name": "Sparks", "components": [
                {"type": "ParticleSystem", "_playOnAwake": false, "_rateOverTime": 50}]}]}]})";
        // Catches what the builder logs, so a failed build can print its first line along with the
        // error count.
        LogCapture log;
        BuildReport report;
        GameObject* root = Templates::Build(scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        EXPECT_EQ(report.errors, 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
        // The check above does not end the test, so a failed build is handed on as null and the
        // caller has to assert on it.
        if (root == nullptr) {
            return nullptr;
        }
        parent = &root->GetTransform();
        child = parent->Find("Effect/Sparks")->GetGameObject().GetComponent<ParticleSystem>();
        return parent->Find("Effect")->GetGameObject().GetComponent<ParticleController>();
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.RunFrame(kTick);
        }
    }

    Scene scene;
    Transform* parent = nullptr;
    ParticleSystem* child = nullptr;
};

TEST_F(ParticleControllerTest, FindsItsSystemAndPlayRestartsItAndItsChildrenFromTheStart) {
    ParticleController* effect = MakeEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->IsValid());
    ParticleSystem* system = effect->GetParticleSystem();
    EXPECT_EQ(system, effect->GetComponent<ParticleSystem>());
    EXPECT_FALSE(effect->IsPlaying());

    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // 20 ticks are 0.4 s and about 20 particles per system; the bounds below are loose so that
    // rounding in the emission does not matter.
    Run(20);
    EXPECT_GT(system->ParticleCount(), 10);
    EXPECT_GT(child->ParticleCount(), 10);
    EXPECT_GT(system->Time(), 0.3f);

    // Still playing: Play rewinds to time 0 with nothing alive, in the child too.
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(system->Time(), 0.0f);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_TRUE(child->IsPlaying());
    // One tick on the clock after one frame shows that it restarted from zero instead of carrying
    // on from 0.4 s.
    Run(1);
    EXPECT_NEAR(system->Time(), kTick, 1e-5f);

    // Stop ends emission; the living particles play out.
    Run(5);
    // The count is read right before Stop and compared right after it, without a frame between, so
    // a Stop that cleared the particles would fail here.
    const int alive = system->ParticleCount();
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(system->ParticleCount(), alive);
    Run(5);
    EXPECT_LE(system->ParticleCount(), alive);
}

TEST_F(ParticleControllerTest, PlaceAndScaleInTheWorldUnderAScaledRotatedParent) {
    ParticleController* effect = MakeEffect();
    ASSERT_NE(effect, nullptr);
    // With the parent moved, turned and halved, world and local values differ on each count, so a
    // method that mixes up the two spaces misses its expected numbers.
    parent->SetPosition({10.0f, 0.0f, 0.0f});
    parent->SetEulerAngles({0.0f, 0.0f, 90.0f});  // the parent's x is the world's y
    parent->SetLocalScale(Vector3(0.5f));
    Transform& t = effect->GetTransform();

    effect->Play({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(effect->IsPlaying());
    ExpectVec(t.Position(), {1.0f, 2.0f, 3.0f}, "Play(position)");
    effect->SetPosition({4.0f, 4.0f, 4.0f});
    ExpectVec(t.Position(), {4.0f, 4.0f, 4.0f}, "SetPosition");
    effect->OffsetPosition({1.0f, 0.0f, -1.0f});
    ExpectVec(t.Position(), {5.0f, 4.0f, 3.0f}, "OffsetPosition in world units");
    const Vector3 local = t.LocalPosition();
    // 2 local units are halved to 1 by the parent's scale and turned from x to y, which takes the
    // world y from 4 to 5.
    effect->OffsetLocalPosition({2.0f, 0.0f, 0.0f});
    ExpectVec(t.LocalPosition(), local + Vector3(2.0f, 0.0f, 0.0f), "OffsetLocalPosition");
    ExpectVec(t.Position(), {5.0f, 5.0f, 3.0f}, "a local step along the parent's (halved) x");

    struct Case {
        float scale;
        float local;
    };
    // The local scale is the wanted world scale divided by the parent's 0.5, so 2 needs 4 and 0.25
    // needs 0.5. The cases run on one effect without a reset, so a scale that built on the
    // previous one would fail.
    for (const Case& c : std::vector<Case>{{2.0f, 4.0f}, {1.0f, 2.0f}, {0.25f, 0.5f}}) {
        effect->SetScale(c.scale);
        const std::string what = "SetScale(" + std::to_string(c.scale) + ")";
        ExpectVec(t.LocalScale(), Vector3(c.local), what);
        ExpectVec(t.LossyScale(), Vector3(c.scale), what);
    }
}

TEST_F(ParticleControllerTest, EmitAndStartColourReachTheParticles) {
    ParticleController* effect = MakeEffect();
    ASSERT_NE(effect, nullptr);
    ParticleSystem* system = effect->GetParticleSystem();

    const Color red{1.0f, 0.1f, 0.1f, 1.0f};
    effect->SetStartColor(red);
    EXPECT_EQ(system->StartColor(), red);
    // Empty parameters override nothing, so the particles take the system's start colour.
    effect->Emit({}, 3);
    ASSERT_EQ(system->ParticleCount(), 3);
    for (const Particle& p : system->Particles()) {
        EXPECT_EQ(p.startColor, red);
    }

    EmitParams overrides;
    overrides.startColor = Color::Cyan;
    overrides.startSize = 0.4f;
    overrides.position = Vector3(0.0f, 1.0f, 0.0f);
    effect->Emit(overrides, 4);
    ASSERT_EQ(system->ParticleCount(), 7);
    // The first three are the red ones from before; the new four follow them at indices 3 to 6.
    for (int i = 3; i < 7; ++i) {
        const Particle& p = system->Particles()[static_cast<size_t>(i)];
        EXPECT_EQ(p.startColor, Color::Cyan);
        EXPECT_FLOAT_EQ(p.startSize, 0.4f);
        ExpectVec(p.position, {0.0f, 1.0f, 0.0f}, "emit position");
    }
    EXPECT_FALSE(effect->IsPlaying()) << "emitting does not start the system";
}

TEST_F(ParticleControllerTest, OnUpdatePlayingIsRaisedEachFrameOnlyWhilePlaying) {
    ParticleController* effect = MakeEffect();
    ASSERT_NE(effect, nullptr);
    int raised = 0;
    effect->OnUpdatePlaying.Add([&raised] { ++raised; });
    Run(3);
    EXPECT_EQ(raised, 0);
    effect->Play();
    // Exactly one call per frame, the first frame after Play included. After Stop the count must
    // hold, although particles emitted earlier are still alive.
    Run(4);
    EXPECT_EQ(raised, 4);
    effect->Stop();
    Run(3);
    EXPECT_EQ(raised, 4);
}

TEST_F(ParticleControllerTest, WithoutASystemOperationsReportAndDoNothing) {
    GameObject* object = scene.CreateObject("Bare");
    auto* effect = object->AddComponent<ParticleController>();
    EXPECT_FALSE(effect->IsValid());
    EXPECT_FALSE(effect->IsPlaying());
    LogCapture log;
    effect->Play({1.0f, 0.0f, 0.0f});
    effect->Stop();
    effect->Emit({}, 2);
    effect->SetStartColor(Color::Red);
    // One message for each of the four calls. Play still moves the object before it finds no
    // system to start, hence the position check.
    EXPECT_EQ(log.Count("[ParticleController."), 4);
    ExpectVec(effect->GetTransform().Position(), {1.0f, 0.0f, 0.0f}, "still placed");
    Run(2);

    // A system destroyed later reads as gone.
    ParticleController* other = MakeEffect();
    ASSERT_NE(other, nullptr);
    // Only the system component goes; the controller and its object live on and can still be
    // asked.
    scene.DestroyImmediate(other->GetParticleSystem());
    EXPECT_FALSE(other->IsValid());
    EXPECT_FALSE(other->IsPlaying());
}

TEST_F(ParticleControllerTest, TheHitPrefabIsAShortBrightBurstThatFadesAndShrinks) {
    // The prefab is loaded by a path under this root, so the root has to be set before
    // Instantiate.
    AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    LogCapture log;
    GameObject* object = Templates::Instantiate(scene, "Prefabs/Effects/HitParticles", nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    auto* effect = object->GetComponent<ParticleController>();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->IsValid());
    ParticleSystem* system = effect->GetParticleSystem();
    Run(5);
    EXPECT_EQ(system->ParticleCount(), 0) << "waits for the pool to play it";

    effect->Play({0.0f, 1.0f, 0.0f});
    Run(1);
    // Kept for the end of the test, where a replay must give the same number.
    const int burst = system->ParticleCount();
    EXPECT_GE(burst, 10);
    Run(1);
    EXPECT_EQ(system->ParticleCount(), burst) << "one burst, no steady stream";
    // A copy, since the next frames change the particles in place.
    const Particle first = system->Particles().front();
    EXPECT_GT(first.color.r + first.color.g + first.color.b, 2.0f) << "bright at first";

    Run(15);  // 0.34 s in: particles have shrunk and turned toward orange
    ASSERT_GT(system->ParticleCount(), 0);
    for (const Particle& p : system->Particles()) {
        const float life = p.age / p.lifetime;
        // The share of its own life a particle has used, from 0 to 1. Only those past 0.7 are held
        // to the faded size and colour.
        if (life > 0.7f) {
            EXPECT_LT(p.size, p.startSize * 0.6f);
            EXPECT_LT(p.color.b, 0.5f);
        }
    }
    Run(30);  // 0.94 s: the burst is over
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());

    // Replayed from the pool: a fresh burst.
    effect->Play({2.0f, 1.0f, 0.0f});
    Run(1);
    EXPECT_EQ(system->ParticleCount(), burst);
}

}  // namespace
