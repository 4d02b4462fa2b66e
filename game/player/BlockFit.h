#pragma once

namespace platform {
class BoxCollider;
}

namespace Hole {

// Half the diagonal of a box collider's footprint seen from above, in world units: the object
// falls through an opening whose inscribed radius is at least this, however it is turned.
float FootprintHalfDiagonal(const platform::BoxCollider& box);

}  // namespace Hole
