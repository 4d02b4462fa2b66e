#pragma once
#include <cstdint>
#include <memory>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Hole {

// How many sides a round edge of this radius (world units) needs so that no side is longer
// than maxEdge: a multiple of 8, within [minSegments, maxSegments].
int RimSegments(float worldRadius, float maxEdge, int minSegments, int maxSegments);

// The hole's looks, which play never reads: a rim with a lit lip, an inner wall that darkens
// downward to a floor, and a soft shadow round it on the ground, all built in the root anchor's
// space (radius 0.5 is the opening) with as many sides as the hole's size needs. It also shows
// the ground the hole cut, a copy of the physics mesh facing up, in place of the flat surface, so
// what falls in is seen falling. Rebuilt only when the side count or the cut changes.
class HoleLook : public platform::Component {
  public:
    void LateUpdate() override;

    int Segments() const { return _segments; }
    // A level's ground: the colours of the cut ground and of the flat surface it replaces.
    void SetGroundColors(const platform::Color& base, const platform::Color& side);
    // Builds the rim, wall, floor and shadow meshes for the root anchor's current size.
    void Refresh();

    // The meshes in the root anchor's space, exposed for their shape.
    static std::shared_ptr<platform::Mesh> BuildRim(int segments, const platform::Color& lip,
                                                    const platform::Color& crest,
                                                    const platform::Color& outer);
    static std::shared_ptr<platform::Mesh> BuildWall(int segments, float depth,
                                                     const platform::Color& top,
                                                     const platform::Color& bottom);
    static std::shared_ptr<platform::Mesh> BuildFloor(int segments, float depth,
                                                      const platform::Color& color);
    static std::shared_ptr<platform::Mesh> BuildContactShadow(int segments, float outerRadius,
                                                              float opacity);

    static void Describe(platform::Fields<HoleLook>& f);

  private:
    void RefreshCutGround();
    void ApplyGroundColors();

    platform::Ref<platform::Transform> _rootAnchor;
    // Under the root anchor; holds the look meshes and matches them to the cut (see Refresh).
    platform::Ref<platform::Transform> _lookAnchor;
    platform::Ref<platform::MeshFilter> _rim;
    platform::Ref<platform::MeshFilter> _wall;
    platform::Ref<platform::MeshFilter> _floor;
    platform::Ref<platform::MeshFilter> _contactShadow;
    platform::Ref<platform::MeshCollider> _generatedMeshCollider;
    platform::Ref<platform::MeshFilter> _cutGround;
    platform::Ref<platform::Renderer> _flatGround;
    float _maxEdgeLength = 0.1f;
    int _minSegments = 32;
    int _maxSegments = 256;
    float _depth = 1.4f;
    float _shadowRadius = 0.85f;
    float _shadowOpacity = 0.35f;
    platform::Color _lipColor{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Color _crestColor{0.8f, 0.8f, 0.8f, 1.0f};
    platform::Color _outerColor{0.55f, 0.55f, 0.55f, 1.0f};
    platform::Color _wallTopColor{0.2f, 0.17f, 0.36f, 1.0f};
    platform::Color _wallBottomColor{0.02f, 0.02f, 0.05f, 1.0f};

    bool _hasGroundColors = false;
    platform::Color _groundBase = platform::Color::White;
    platform::Color _groundSide = platform::Color::White;
    int _segments = 0;
    std::uint64_t _cutFrom = 0;
};

}  // namespace Hole
