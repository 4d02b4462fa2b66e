#pragma once
// A humanoid of bare transforms named after the humanoid bones, standing with its hips 1 unit
// above its root: arms hang down the sides, knees and elbows bent a little forward so a limb
// has a plane to bend in.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/HumanBodyBones.h"
#include "platform/animation/Skeleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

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

// The same humanoid as a ragdoll: a body and a box along each bone (to its first child, a small
// cube at the hands, feet and head), and below the hips a joint to the parent's body with its
// linear motion locked and its angular motion limited.
inline platform::GameObject* MakeRagdoll(platform::Scene& scene, const std::string& name,
                                         const std::string& prefix = "") {
    using namespace platform;
    GameObject* root = MakeHumanoid(scene, name, prefix);
    std::vector<Transform*> bones;
    std::vector<Transform*> stack{root->GetTransform().GetChild(0)};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        bones.push_back(t);
        for (Transform* child : t->Children()) {
            stack.push_back(child);
        }
    }
    for (Transform* bone : bones) {
        auto* body = bone->GetGameObject().AddComponent<Rigidbody>();
        body->SetMass(1.0f);
        auto* box = bone->GetGameObject().AddComponent<BoxCollider>();
        if (bone->ChildCount() > 0) {
            const Vector3 to = bone->GetChild(0)->LocalPosition();
            box->SetCenter(to * 0.5f);
            box->SetSize({0.12f, std::max(std::abs(to.y) - 0.04f, 0.06f), 0.12f});
        } else {
            box->SetSize({0.1f, 0.1f, 0.1f});
        }
    }
    for (Transform* bone : bones) {
        Transform* parent = bone->Parent();
        auto* parentBody = parent->GetComponent<Rigidbody>();
        if (parentBody == nullptr) {
            continue;
        }
        auto* joint = bone->GetGameObject().AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(parentBody);
        for (int axis = 0; axis < 3; ++axis) {
            joint->SetLinearMotion(axis, ConfigurableJointMotion::Locked);
            joint->SetAngularMotion(axis, ConfigurableJointMotion::Limited);
        }
        joint->SetAngularXLimits(-40.0f, 40.0f);
        joint->SetAngularYLimit(20.0f);
        joint->SetAngularZLimit(20.0f);
    }
    return root;
}

}  // namespace testsupport
