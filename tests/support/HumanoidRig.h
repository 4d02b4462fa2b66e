#pragma once
// A humanoid of bare transforms named after the humanoid bones, standing with its hips 1 unit
// above its root: arms hang down the sides, knees and elbows bent a little forward so a limb
// has a plane to bend in.
#include <string>

#include "platform/animation/HumanBodyBones.h"
#include "platform/animation/Skeleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace testsupport {

inline platform::GameObject* MakeHumanoid(platform::Scene& scene, const std::string& name,
                                          const std::string& prefix = "") {
    using platform::Vector3;
    platform::GameObject* root = scene.CreateObject(name);
    auto bone = [&](const char* boneName, platform::Transform& parent, Vector3 local) {
        platform::GameObject* o = scene.CreateObject(prefix + boneName, &parent);
        o->GetTransform().SetLocalPosition(local);
        return &o->GetTransform();
    };
    platform::Transform* hips = bone("Hips", root->GetTransform(), {0, 1, 0});
    platform::Transform* spine = bone("Spine", *hips, {0, 0.2f, 0});
    platform::Transform* chest = bone("Chest", *spine, {0, 0.2f, 0});
    bone("Head", *chest, {0, 0.3f, 0});
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f;
        const std::string s = side == 0 ? "Left" : "Right";
        platform::Transform* upperArm =
            bone((s + "UpperArm").c_str(), *chest, {0.25f * x, 0.2f, 0});
        platform::Transform* lowerArm =
            bone((s + "LowerArm").c_str(), *upperArm, {0, -0.3f, 0.02f});
        bone((s + "Hand").c_str(), *lowerArm, {0, -0.3f, -0.02f});
        platform::Transform* upperLeg =
            bone((s + "UpperLeg").c_str(), *hips, {0.12f * x, -0.05f, 0});
        platform::Transform* lowerLeg =
            bone((s + "LowerLeg").c_str(), *upperLeg, {0, -0.45f, 0.03f});
        bone((s + "Foot").c_str(), *lowerLeg, {0, -0.45f, -0.03f});
    }
    return root;
}

}  // namespace testsupport
