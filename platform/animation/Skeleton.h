#pragma once
// A hierarchy of scene transforms read as a humanoid: every transform under the root bone is a
// bone found by name, and the humanoid ids map to bones by the names in the bone map (a bone
// the map leaves out is looked for under its own humanoid name, "LeftUpperArm").
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/HumanBodyBones.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

struct HumanBoneBinding {
    HumanBodyBones humanBone = HumanBodyBones::Hips;
    std::string boneName;
    static void Describe(Fields<HumanBoneBinding>& f);
};

class Skeleton final : public Component {
  public:
    // The root bone; this object's transform when none is set.
    Transform* RootBone() const;
    void SetRootBone(Transform* root);
    void SetHumanBones(std::vector<HumanBoneBinding> bindings);

    // Null when the skeleton has no such bone.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    // The first bone of that name, depth first from the root (the root included).
    Transform* FindBone(std::string_view name) const;
    // Every bone, depth first from the root.
    const std::vector<Transform*>& Bones() const;

    // Looks every bone up again; happens on its own when the hierarchy has changed.
    void Rebuild();

    static void Describe(Fields<Skeleton>& f);
    void Awake() override;

  private:
    void Refresh() const;

    Ref<Transform> _rootBone;
    std::vector<HumanBoneBinding> _humanBones;

    // The scene's hierarchy version the lists were made at; 0 before the first.
    mutable std::uint64_t builtVersion_ = 0;
    mutable std::vector<Transform*> bones_;
    mutable std::array<Ref<Transform>, kHumanBoneCount> human_{};
};

}  // namespace platform
