// Particle simulation headless: emission, bursts, motion, life curves, playback and drawing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

// Steps that floats add up exactly, so cycle boundaries fall where the test says.
constexpr float kStep = 0.125f;

// Drives particle systems step by step through Simulate and reads back count, age, motion and
// colour, so the expected numbers can be worked out by hand. A test takes a system from Quiet or
// builds its own, changes the settings it is about, starts it with Play or fills it with Emit,
// then advances it. The last two tests let the scene run whole frames instead, which simulates and
// draws as well. The objects live in the fixture's scene, so the raw pointers held by a test must
// not outlive it.
class ParticleSystemTest : public ::testing::Test {
  protected:
    // A system that only emits what the test asks for, standing still.
    ParticleSystem* Quiet(const std::string& name = "Effect", Transform* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        auto* system = o->AddComponent<ParticleSystem>();
        // A newly added system is already playing (the seed test emits without ever calling Play),
        // so the rate has to be zeroed before the first step.
        system->SetRateOverTime(0.0f);
        system->SetStartSpeed(0.0f);
        system->SetStartLifetime(1.0f);
        // With no shape, particles start at the system's origin and head along its local +y, which
        // gives exact values to compare.
        system->SetShape(ParticleShape::None);
        return system;
    }

    // Advances this one system only. Simulate does not reach child systems, so tests with a
    // hierarchy run each member separately. Eight steps make one second.
    static void Run(ParticleSystem& system, int steps) {
        for (int i = 0; i < steps; ++i) {
            system.Simulate(kStep);
        }
    }

    Scene scene;
};

// A burst fires in the step that begins at its time: the step from 0.375 to 0.5 still ends with 5
// particles, the next one with 8. Particles do not age in the step that creates them, so the first
// five reach age 1 in step 8, where the count falls from 11 to 6.
TEST_F(ParticleSystemTest, BurstsFireOnScheduleAndParticlesDieAtTheirLifetime) {
    ParticleSystem* system = Quiet();
    system->SetLooping(false);
    system->SetDuration(1.0f);
    // The fields are time, count, cycles and interval, so the second burst gives 3 particles at
    // 0.5 and 3 more at 0.75.
    system->SetBursts({ParticleBurst{0.0f, 5, 1, 0.0f}, ParticleBurst{0.5f, 3, 2, 0.25f}});
    system->Play();
    // Count after each step: the bursts at 0, 0.5 and 0.75; the first five die one second on.
    const int expected[] = {5, 5, 5, 5, 8, 8, 11, 11, 6, 6, 6, 6, 3, 3, 0};
    for (int step = 0; step < 15; ++step) {
        system->Simulate(kStep);
        EXPECT_EQ(system->ParticleCount(), expected[step]) << "step " << step;
    }
    // Not looping: it stopped emitting at the end of the duration and stops playing once empty.
    EXPECT_FALSE(system->IsEmitting());
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsEvenlyAndLoopingRearmsBursts) {
    ParticleSystem* system = Quiet();
    // Longer than the three seconds simulated, so nothing dies and the count is simply the total
    // emitted.
    system->SetStartLifetime(10.0f);
    system->SetDuration(1.0f);
    system->SetRateOverTime(10.0f);
    system->SetBursts({ParticleBurst{0.0f, 100, 1, 0.0f}});
    system->Play();
    // Each step is due 10 * 0.125 = 1.25 particles. The fraction must carry over to reach 10 in
    // eight steps; dropping it each time would give only 8.
    Run(*system, 8);
    EXPECT_EQ(system->ParticleCount(), 110);
    Run(*system, 8);  // a second cycle: the burst again and ten more
    EXPECT_EQ(system->ParticleCount(), 220);
    EXPECT_TRUE(system->IsPlaying());
    system->SetMaxParticles(230);
    // Uncapped, the third cycle would bring the total to 330.
    Run(*system, 8);
    EXPECT_EQ(system->ParticleCount(), 230);  // capped
}

TEST_F(ParticleSystemTest, SpeedAndGravityMoveParticlesLikeAThrownBall) {
    ParticleSystem* system = Quiet();
    system->SetStartSpeed(2.0f);
    system->SetStartLifetime(5.0f);
    system->SetGravityModifier(1.0f);
    // Stop ends the system's own emission only: Emit still adds particles by hand and Simulate
    // still moves them.
    system->Stop();
    system->Emit(1);
    ASSERT_EQ(system->ParticleCount(), 1);
    EXPECT_EQ(system->Particles()[0].velocity, Vector3(0.0f, 2.0f, 0.0f));  // along +y
    for (int i = 0; i < 50; ++i) {
        system->Simulate(0.01f);
    }
    const Particle& p = system->Particles()[0];
    EXPECT_NEAR(p.velocity.y, 2.0f - 9.81f * 0.5f, 1e-3f);
    // The exact answer is 1 - 1.226 = -0.226. The tolerance is wide because stepping by 0.01
    // drifts from the true curve: updating velocity before position is off by about 9.81 * 0.01 *
    // 0.5 / 2 = 0.025.
    EXPECT_NEAR(p.position.y, 2.0f * 0.5f - 0.5f * 9.81f * 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(p.position.x, 0.0f);

    // Gravity pulls down in the world even when the system is turned over.
    system->GetTransform().SetEulerAngles({180.0f, 0.0f, 0.0f});
    // Removes the first particle, so that index 0 below is the one emitted after the turn.
    system->Clear();
    system->SetStartSpeed(0.0f);
    system->Emit(1);
    system->Simulate(0.5f);
    // Velocity is stored in the system's local space. After half a turn about x, world down is
    // local +y, so it must be turned back before it is compared with -4.905.
    const Vector3 world =
        system->GetTransform().TransformDirection(system->Particles()[0].velocity);
    EXPECT_NEAR(world.y, -9.81f * 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
    ParticleSystem* system = Quiet();
    system->SetStartLifetime(2.0f);
    system->SetStartSize(4.0f);
    system->SetStartColor(Color(1.0f, 1.0f, 1.0f, 0.8f));
    system->SetSizeOverLifetime(AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    system->SetColorOverLifetime(
        Gradient({{Color::White, 0.0f}, {Color::Red, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    system->Stop();
    system->Emit(1);
    EXPECT_FLOAT_EQ(system->Particles()[0].size, 4.0f);
    struct Case {
        float age;
        float size;
        Color color;
    };
    // The curves are read at age / lifetime and multiply the start values. At age 0.5 of 2 that is
    // 0.25 of the life: size 4 * 0.75 = 3, green 0.75, alpha 0.8 * 0.75 = 0.6.
    const Case cases[] = {{0.5f, 3.0f, Color(1.0f, 0.75f, 0.75f, 0.6f)},
                          {1.0f, 2.0f, Color(1.0f, 0.5f, 0.5f, 0.4f)},
                          {1.5f, 1.0f, Color(1.0f, 0.25f, 0.25f, 0.2f)}};
    // One particle ages through all the cases, half a second each, so their order matters.
    for (const Case& c : cases) {
        system->Simulate(0.5f);
        const Particle& p = system->Particles()[0];
        EXPECT_FLOAT_EQ(p.age, c.age);
        EXPECT_NEAR(p.size, c.size, 1e-5f) << c.age;
        EXPECT_NEAR(p.color.g, c.color.g, 1e-5f) << c.age;
        EXPECT_NEAR(p.color.a, c.color.a, 1e-5f) << c.age;
    }
}

TEST_F(ParticleSystemTest, PlayRestartsFromTheBeginningWithItsChildren) {
    ParticleSystem* parent = Quiet("Parent");
    ParticleSystem* child = Quiet("Child", &parent->GetTransform());
    ParticleSystem* grandchild = Quiet("Grandchild", &child->GetTransform());
    for (ParticleSystem* s : {parent, child, grandchild}) {
        s->SetBursts({ParticleBurst{0.0f, 2, 1, 0.0f}});
        s->SetRateOverTime(4.0f);
    }
    parent->Play();
    Run(*parent, 3);
    Run(*child, 3);
    Run(*grandchild, 3);
    // 0.375 seconds at 4 per second is 1.5 particles, so one whole one joins the burst's two.
    EXPECT_GT(child->ParticleCount(), 2);
    EXPECT_FLOAT_EQ(grandchild->Time(), 0.375f);

    parent->Play();  // while still playing: back to time 0, nothing alive, the bursts armed
    for (ParticleSystem* s : {parent, child, grandchild}) {
        EXPECT_EQ(s->ParticleCount(), 0);
        EXPECT_FLOAT_EQ(s->Time(), 0.0f);
        EXPECT_TRUE(s->IsPlaying());
        s->Simulate(kStep);
        // One step is due only half a particle, so just the burst shows. If the half left over
        // from before the restart had survived, the two halves would make a third particle.
        EXPECT_EQ(s->ParticleCount(), 2);
    }

    // Passing false restarts this system alone, so the child keeps its two particles.
    parent->Play(false);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), 2);
}

TEST_F(ParticleSystemTest, StopLetsParticlesPlayOutOrClearsThem) {
    ParticleSystem* parent = Quiet("Parent");
    ParticleSystem* child = Quiet("Child", &parent->GetTransform());
    for (ParticleSystem* s : {parent, child}) {
        s->SetRateOverTime(8.0f);
        s->Play(false);
        // 8 per second is exactly one particle per step, so the four are born one step apart.
        Run(*s, 4);
    }
    ASSERT_EQ(parent->ParticleCount(), 4);
    parent->Stop();
    EXPECT_FALSE(parent->IsPlaying());
    EXPECT_FALSE(child->IsEmitting());
    EXPECT_TRUE(parent->IsAlive());
    Run(*parent, 4);
    EXPECT_EQ(parent->ParticleCount(), 4);  // nothing new, none old enough to die yet
    // The youngest was born in the fourth step and reaches age 1 exactly at the end of this run,
    // eight steps later.
    Run(*parent, 4);
    EXPECT_FALSE(parent->IsAlive());

    child->Play(false);
    Run(*child, 4);
    // The parent is already stopped and empty, yet the call still has to pass down and clear the
    // child.
    parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitWithOverridesKeepsTheRestFromTheSettings) {
    ParticleSystem* system = Quiet();
    system->SetStartSize(0.5f);
    system->SetStartColor(Color::Green);
    system->SetStartSpeed(3.0f);
    system->Stop();
    // Fields left unset here fall back to the system's own settings, which is why size and speed
    // are not filled in.
    EmitParams params;
    params.position = Vector3(1.0f, 2.0f, 3.0f);
    params.startColor = Color::Yellow;
    params.startLifetime = 0.25f;
    system->Emit(params, 4);
    ASSERT_EQ(system->ParticleCount(), 4);
    for (const Particle& p : system->Particles()) {
        EXPECT_EQ(p.position, Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(p.color, Color::Yellow);
        EXPECT_FLOAT_EQ(p.lifetime, 0.25f);
        EXPECT_FLOAT_EQ(p.size, 0.5f);                     // from the settings
        EXPECT_EQ(p.velocity, Vector3(0.0f, 3.0f, 0.0f));  // from the settings
    }
    // Reaching the lifetime is enough to die; the age need not pass it.
    system->Simulate(0.25f);
    EXPECT_EQ(system->ParticleCount(), 0);
    params.startLifetime = 0.0f;  // a particle without a life is never born
    system->Emit(params, 1);
    EXPECT_EQ(system->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this](const std::string& name) {
        // Seeding comes first in each run, so both systems draw the same random numbers in the
        // same order.
        Random::Seed(99);
        GameObject* o = scene.CreateObject(name);
        auto* system = o->AddComponent<ParticleSystem>();
        system->SetShape(ParticleShape::Cone, 0.5f, 30.0f);
        system->SetStartSpeed(FloatRange(1.0f, 3.0f));
        system->SetStartSize(FloatRange(0.1f, 0.3f));
        system->SetStartLifetime(FloatRange(0.5f, 2.0f));
        system->SetRateOverTime(40.0f);
        Run(*system, 12);
        // The lambda returns a copy of the particles, so the two results can be compared side by
        // side.
        return system->Particles();
    };
    const std::vector<Particle> a = run("A");
    const std::vector<Particle> b = run("B");
    ASSERT_EQ(a.size(), b.size());
    // 60 are emitted in 1.5 seconds and some have died. The last four steps alone give 20 that are
    // too young to die, as the shortest life is 0.5.
    ASSERT_GT(a.size(), 20u);
    bool spread = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
        // Guards against a pass where every particle is identical, which would match between runs
        // without any randomness.
        spread = spread || a[i].velocity != a[0].velocity;
        // Within the cone: no direction more than 30 degrees off +y.
        const float cosine = glm::normalize(a[i].velocity).y;
        // The y of a unit vector is the cosine of its angle from +y, so a wider angle gives a
        // smaller value. The start speed is at least 1, so there is a direction to normalize.
        EXPECT_GE(cosine, std::cos(glm::radians(30.0f)) - 1e-4f);
    }
    EXPECT_TRUE(spread);
}

TEST_F(ParticleSystemTest, ParticlesDrawAsCameraFacingInstancesInOneCall) {
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    // From here, pitched down 45 degrees, the camera looks straight at the origin, where A's
    // particles sit.
    cam->GetTransform().SetPosition({0.0f, 5.0f, -5.0f});
    cam->GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    ParticleSystem* a = Quiet("A");
    ParticleSystem* b = Quiet("B");
    b->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    b->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    a->SetStartColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
    a->Stop();
    b->Stop();
    a->Emit(30);
    EmitParams up;
    up.position = Vector3(0.0f, 1.0f, 0.0f);
    b->Emit(up, 1);

    auto* system = scene.GetSystem<RenderSystem>();
    const std::vector<DrawBatch> batches = system->BuildBatches(*camera);
    ASSERT_EQ(batches.size(), 1u);  // both share the quad and the default material
    ASSERT_EQ(batches[0].instances.size(), 31u);
    EXPECT_FALSE(batches[0].castShadows);
    EXPECT_EQ(batches[0].material->ShaderName(), "Unlit");
    const InstanceData& first = batches[0].instances[0];
    EXPECT_EQ(Color(first.baseColor), Color(1.0f, 0.0f, 0.0f, 0.5f));
    // The quad's normal (-z) is turned towards the camera.
    const Vector3 normal = glm::normalize(Vector3(first.model * Vector4(Vec3::Back, 0.0f)));
    const Vector3 forward = cam->GetTransform().Forward();
    EXPECT_NEAR(glm::dot(normal, -forward), 1.0f, 1e-5f);
    // Local space: the particle follows its system's transform and scale.
    const InstanceData& last = batches[0].instances.back();
    // B's particle is at local (0, 1, 0). Scaled by 2 and moved by 3 along x it lands at (3, 2,
    // 0), and its quad's side doubles to 2.
    EXPECT_NEAR(last.model[3].x, 3.0f, 1e-5f);
    EXPECT_NEAR(last.model[3].y, 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(Vector3(last.model[0])), 2.0f, 1e-5f);

    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().drawCalls, 1);
    a->Clear();
    b->Clear();
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().drawCalls, 0);  // nothing alive, nothing drawn
}

TEST_F(ParticleSystemTest, ATemplateDescribesTheWholeSystemAndItPlaysOnAwake) {
    // Templates find component types by name, so the types must be registered before Build.
    RegisterRenderComponents();
    const auto node = nlohmann::json::parse(R"({"name": "Hit", "components": [{
        "type": "ParticleSystem", "_duration": 1, "_looping": false, "_rateOverTime": 0,
        "_startLifetime": [0.5, 1.5], "_startSpeed": 4, "_startSize": 0.2,
        "_startColor": "#FF8000", "_gravityModifier": 0.5, "_maxParticles": 50,
        "_bursts": [{"time": 0, "count": 12}], "_simulationSpace": 1, "_shape": 1,
        "_shapeRadius": 0.25, "_sizeOverLifetime": [[0, 1], [1, 0]],
        "_colorOverLifetime": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]},
        "_renderMode": 1, "_mesh": "Cube"}]})");
    LogCapture log;
    GameObject* hit = Templates::Build(scene, node, "hit.json", nullptr);
    ASSERT_NE(hit, nullptr);
    // The message is evaluated only if the check fails, and then there is a line for front() to
    // return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    auto* system = hit->GetComponent<ParticleSystem>();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_FALSE(system->Looping());
    EXPECT_FLOAT_EQ(system->StartLifetime().min, 0.5f);
    EXPECT_FLOAT_EQ(system->StartLifetime().max, 1.5f);
    EXPECT_EQ(system->SimulationSpace(), ParticleSimulationSpace::World);
    EXPECT_EQ(system->RenderMode(), ParticleRenderMode::Mesh);
    EXPECT_EQ(system->DrawnMesh()->Name(), "Cube");
    scene.RunFrame(0.02f);
    ASSERT_EQ(system->ParticleCount(), 12);
    EXPECT_NEAR(system->Particles()[0].color.r, 1.0f, 1e-5f);
    for (const Particle& p : system->Particles()) {
        // The burst fires in this very frame and newborn particles are not moved yet. A frame of
        // motion could add 4 * 0.02 = 0.08 to the distance, and gravity would change the speed
        // tested below.
        EXPECT_LE(glm::length(p.position), 0.25f + 1e-4f);  // started inside the sphere
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace platform
