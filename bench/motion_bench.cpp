// Character motion: the animator with IK on a 20-bone skeleton per tick, and the sandbox's
// active robot per tick against its physics step alone.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "bench/Ratios.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Skeleton.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

// The 16 humanoid bones under a root, with a neck and two eyes: 20 bones.
GameObject* TwentyBoneRobot(Scene& scene) {
    GameObject* root = scene.CreateObject("Robot");
    // Places each bone by its offset from the parent, not in world space, and returns its
    // transform so the next bone can hang from it. Parents must therefore be made before their
    // children.
    auto bone = [&](const std::string& name, Transform& parent, Vector3 local) {
        GameObject* o = scene.CreateObject(name, &parent);
        o->GetTransform().SetLocalPosition(local);
        return &o->GetTransform();
    };
    Transform* hips = bone("Hips", root->GetTransform(), {0, 1, 0});
    Transform* spine = bone("Spine", *hips, {0, 0.2f, 0});
    Transform* chest = bone("Chest", *spine, {0, 0.2f, 0});
    Transform* neck = bone("Neck", *chest, {0, 0.25f, 0});
    Transform* head = bone("Head", *neck, {0, 0.1f, 0});
    bone("EyeL", *head, {-0.07f, 0.15f, 0.14f});
    bone("EyeR", *head, {0.07f, 0.15f, 0.14f});
    for (const char* side : {"Left", "Right"}) {
        // Mirrors the sideways offsets: the left upper arm sits at x = -0.3 and the right one at
        // 0.3.
        const float x = std::string(side) == "Left" ? -1.0f : 1.0f;
        Transform* upperArm = bone(std::string(side) + "UpperArm", *chest, {0.3f * x, 0.2f, 0});
        // The limbs start slightly bent: the elbow is 0.02 in front of the line from shoulder to
        // hand, and the hand's -0.02 brings it back under the shoulder. The legs do the same with
        // 0.03 at the knee.
        Transform* lowerArm = bone(std::string(side) + "LowerArm", *upperArm, {0, -0.3f, 0.02f});
        bone(std::string(side) + "Hand", *lowerArm, {0, -0.28f, -0.02f});
        Transform* upperLeg = bone(std::string(side) + "UpperLeg", *hips, {0.12f * x, -0.05f, 0});
        Transform* lowerLeg = bone(std::string(side) + "LowerLeg", *upperLeg, {0, -0.44f, 0.03f});
        bone(std::string(side) + "Foot", *lowerLeg, {0, -0.42f, -0.03f});
    }
    return root;
}

// Eight keys a second on every bone but the eyes.
std::shared_ptr<const AnimationClip> SwingClip(const Skeleton& skeleton) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Swing";
    clip->length = 1.0f;
    clip->loop = true;
    for (Transform* t : skeleton.Bones()) {
        // The bone the skeleton reports as its root gets no track either, so the clip never turns
        // it.
        if (t->Name().rfind("Eye", 0) == 0 || t == skeleton.RootBone()) {
            continue;
        }
        BoneTrack track;
        track.bone = t->Name();
        for (int k = 0; k < 8; ++k) {
            // One full turn over the eight keys: k = 2 gives time 0.25 and angles (20, 0, 0). The
            // last key is at 0.875, since one at 1.0 would repeat the key at 0 of the looping
            // clip.
            const float a = 6.2831853f * static_cast<float>(k) / 8.0f;
            track.rotations.push_back({k / 8.0f, {20.0f * std::sin(a), 5.0f * std::cos(a), 0}});
        }
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

// Only Evaluate is timed, with no scene frame around it, so physics and other components stay out
// of the figure.
void BM_AnimatorWithIKTick(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    GameObject* robot = TwentyBoneRobot(scene);
    // Added once the bones exist, because SwingClip below reads its bone list to make the tracks.
    auto* skeleton = robot->AddComponent<Skeleton>();
    auto* animator = robot->AddComponent<Animator>();
    animator->SetClips({SwingClip(*skeleton)});
    animator->Play("Swing");
    int bones = static_cast<int>(skeleton->Bones().size());
    float t = 0.0f;
    animator->OnAnimatorIK.Add([&](int) {
        // The targets circle with a radius of 0.05. One round takes 2π / 0.02, about 314 ticks,
        // while the clip loops every 50, so the poses keep varying.
        const Vector3 sway{0.05f * std::sin(t), 0.0f, 0.05f * std::cos(t)};
        const struct {
            AvatarIKGoal goal;
            AvatarIKHint hint;
            Vector3 at;
            Vector3 hintAt;
        } goals[] = {
            {AvatarIKGoal::LeftFoot,
             AvatarIKHint::LeftKnee,
             {-0.12f, 0.15f, 0.1f},
             {-0.12f, 0.6f, 1}},
            {AvatarIKGoal::RightFoot,
             AvatarIKHint::RightKnee,
             {0.12f, 0.1f, -0.1f},
             {0.12f, 0.6f, 1}},
            {AvatarIKGoal::LeftHand,
             AvatarIKHint::LeftElbow,
             {-0.3f, 1.3f, 0.3f},
             {-1, 1.2f, -0.3f}},
            {AvatarIKGoal::RightHand,
             AvatarIKHint::RightElbow,
             {0.3f, 1.3f, 0.3f},
             {1, 1.2f, -0.3f}},
        };
        // Positions are pulled fully to their targets and rotations halfway. The hints stay where
        // they are while the targets sway.
        for (const auto& g : goals) {
            animator->SetIKPosition(g.goal, g.at + sway);
            animator->SetIKPositionWeight(g.goal, 1.0f);
            animator->SetIKRotation(g.goal, Quat::Euler(0, 20.0f * std::sin(t), 0));
            animator->SetIKRotationWeight(g.goal, 0.5f);
            animator->SetIKHintPosition(g.hint, g.hintAt);
            animator->SetIKHintPositionWeight(g.hint, 1.0f);
        }
    });
    for (auto _ : state) {
        t += 0.02f;
        animator->Evaluate(0.02f);
    }
    state.counters["bones"] = bones;
}

// Ground and robot prefab, run for 50 frames before anything is measured. If the prefab fails to
// load, the error is logged and robot stays null, so callers must check it before use.
struct ActiveRobotScene {
    ActiveRobotScene() {
        // Component types and the asset root have to be set before Instantiate, which looks up the
        // prefab by its relative path.
        RegisterAllComponents();
        AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
        Time::Reset();
        GameObject* ground = scene.CreateObject("Ground");
        // Half the box's height of 1, so its top face lies at y = 0.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        std::string error;
        robot = Templates::Instantiate(scene, "Prefabs/ActiveRobot", nullptr, &error);
        if (robot == nullptr) {
            Log::Error("[motion_bench] " + error);
            return;
        }
        robot->GetTransform().SetPosition({0, 0.02f, 0});
        for (int i = 0; i < 50; ++i) {
            // Slightly longer than a fixed step, so that rounding does not leave a frame just
            // short of one.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    Scene scene;
    GameObject* robot = nullptr;
};

// Times the whole scene frame and sums the physics step's own time beside it, so both figures come
// from the same ticks.
void BM_ActiveRobotTick(benchmark::State& state) {
    ActiveRobotScene s;
    if (s.robot == nullptr) {
        state.SkipWithError("no active robot");
        return;
    }
    PhysicsWorld& world = PhysicsWorld::Of(s.scene);
    double physics = 0.0;
    for (auto _ : state) {
        s.scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        // The timings describe the latest step only, so they are added up after each frame;
        // kAvgIterations later divides the sum by the iterations.
        physics += world.LastStepTimings().stepSeconds;
    }
    // In microseconds per tick, the benchmark's unit, so the ratio compares like with like.
    state.counters["physics_step"] =
        benchmark::Counter(physics * 1e6, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_AnimatorWithIKTick)->Unit(benchmark::kMicrosecond);
// The physics_step counter is scaled by 1e6 to match this unit; change both together.
BENCHMARK(BM_ActiveRobotTick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The part after the colon names a counter of that benchmark and must match physics_step
    // above. A 30 µs tick with 10 µs of physics gives a ratio of 3.
    return bench::RunWithRatios(
        argc, argv,
        {{"active robot tick (drives, animated copy, physics) / its physics step",
          "BM_ActiveRobotTick", "BM_ActiveRobotTick:physics_step", 0.0}});
}
