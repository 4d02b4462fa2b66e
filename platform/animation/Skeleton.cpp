/*
 * Flattens the transforms under a root into a bone list and resolves the humanoid ids to entries
 * of it by name. Both are caches filled on demand: setters and Rebuild only mark them stale, and
 * the const lookups call Refresh, which scans again when the mark or the hierarchy version
 * differs.
 */
#include "platform/animation/Skeleton.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Scene.h"

namespace platform {

void HumanBoneBinding::Describe(Fields<HumanBoneBinding>& f) {
    f.Field("humanBone", &HumanBoneBinding::humanBone)
        .Field("boneName", &HumanBoneBinding::boneName);
}

void Skeleton::Describe(Fields<Skeleton>& f) {
    f.Field("_rootBone", &Skeleton::_rootBone).Field("_humanBones", &Skeleton::_humanBones);
}

void Skeleton::Awake() {
    Rebuild();
}

Transform* Skeleton::RootBone() const {
    Transform* root = _rootBone.Get();
    return root != nullptr ? root : &GetTransform();
}

void Skeleton::SetRootBone(Transform* root) {
    _rootBone = root;
    Rebuild();
}

void Skeleton::SetHumanBones(std::vector<HumanBoneBinding> bindings) {
    _humanBones = std::move(bindings);
    Rebuild();
}

void Skeleton::Rebuild() {
    // No scan happens here. Refresh compares against the hierarchy version plus one, so 0 does not
    // match and the next lookup rebuilds.
    builtVersion_ = 0;
}

void Skeleton::Refresh() const {
    // Bones added, destroyed or moved change the hierarchy's version; a rename needs Rebuild.
    const std::uint64_t version = GetScene().HierarchyVersion() + 1;
    if (builtVersion_ == version) {
        return;
    }
    builtVersion_ = version;
    bones_.clear();
    std::vector<Transform*> stack{RootBone()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        bones_.push_back(t);
        const auto& children = t->Children();
        // Children are pushed in reverse so that the first is popped first: a root with children A
        // and B lists the root, A, everything under A, then B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBodyBones>(i);
        std::string_view name = HumanBoneName(bone);
        for (const HumanBoneBinding& binding : _humanBones) {
            // A mapped name replaces the humanoid name, with no fallback to it, and the first
            // entry for an id wins.
            if (binding.humanBone == bone) {
                name = binding.boneName;
                break;
            }
        }
        // Cleared first so that an id whose bone is gone does not keep its old transform.
        human_[i] = nullptr;
        for (Transform* t : bones_) {
            if (t->Name() == name) {
                human_[i] = t;
                break;
            }
        }
    }
}

const std::vector<Transform*>& Skeleton::Bones() const {
    Refresh();
    return bones_;
}

Transform* Skeleton::GetBoneTransform(HumanBodyBones bone) const {
    const int index = static_cast<int>(bone);
    if (index < 0 || index >= kHumanBoneCount) {
        return nullptr;
    }
    Refresh();
    return human_[index].Get();
}

Transform* Skeleton::FindBone(std::string_view name) const {
    for (Transform* t : Bones()) {
        if (t->Name() == name) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace platform
