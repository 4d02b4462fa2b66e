/*
 * Lists the fields data can set on 2D colliders; box and polygon take the trigger flag and offset
 * from the base through Inherit.
 */
#include "platform/physics2d/Collider2D.h"

#include "platform/assets/Fields.h"

namespace platform {

void Collider2D::Describe(Fields<Collider2D>& f) {
    f.Field("_isTrigger", &Collider2D::isTrigger_).Field("_offset", &Collider2D::offset_);
}

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
    f.Inherit<Collider2D>().Field("_size", &BoxCollider2D::size_);
}

void PolygonCollider2D::Describe(Fields<PolygonCollider2D>& f) {
    f.Inherit<Collider2D>().Field("_paths", &PolygonCollider2D::paths_);
}

}  // namespace platform
