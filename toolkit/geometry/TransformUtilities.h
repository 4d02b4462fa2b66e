#pragma once
#include <string_view>

#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace Utilities {

// Hierarchy and placement helpers. A null transform is logged as an error and ignored.
class TransformUtilities {
  public:
    // The first descendant with the name, depth first: a child, then its subtree, then the
    // next child. Null when there is none.
    static platform::Transform* RecursiveFindChild(platform::Transform* parent,
                                                   std::string_view name);
    // The parent itself when its name matches, else RecursiveFindChild.
    static platform::Transform* RecursiveFindChildWithSelf(platform::Transform* parent,
                                                           std::string_view name);
    // Sets the local scale so that the world scale becomes `scale` under the current parents.
    static void SetLossyScale(platform::Transform* transform, const platform::Vector3& scale);
    static void AddLocalPosition(platform::Transform* transform, const platform::Vector3& offset);
    // Parents the transform under `parent` (a root when null) with an identity local pose.
    static void AddLocalIdentity(platform::Transform* transform, platform::Transform* parent);
};

}  // namespace Utilities
