/*
 * Maps two field names to the members holding body type and gravity scale.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include "platform/assets/Fields.h"

namespace platform {

void Rigidbody2D::Describe(Fields<Rigidbody2D>& f) {
    f.Field("_bodyType", &Rigidbody2D::bodyType_)
        .Field("_gravityScale", &Rigidbody2D::gravityScale_);
}

}  // namespace platform
