/*
 * Builds what the player sees of the hole: a rim, a wall, a floor and a contact shadow, plus a
 * visible copy of the ground with the opening. The round parts are made in the root anchor's
 * space, where the opening has radius 0.5, and are rebuilt only when the hole's size calls for
 * another number of segments. The ground copy follows the collision mesh and is remade whenever
 * that collider holds a new one; it then takes the flat ground's place on screen. Both checks run
 * in LateUpdate, and ground colours set from outside go to both ground renderers.
 */
#include "game/player/HoleLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Hole {

using platform::Color;
using platform::Mesh;
using platform::Vector3;

// Finds how many segments keep each edge of a circle within maxEdge, rounded up to a multiple of 8
// so that a growing hole changes the number in steps. Radius 1 and edge 0.1 need 62.8, so 63,
// which becomes 64. The limits come last and win over both the edge length and the multiple of 8.
int RimSegments(float worldRadius, float maxEdge, int minSegments, int maxSegments) {
    const int lowest = std::max(3, minSegments);
    // std::clamp needs its lower limit not to exceed the upper one, and a ring needs at least
    // three segments.
    const int highest = std::max(lowest, maxSegments);
    // Written as negated comparisons so that NaN ends up here too.
    if (!(worldRadius > 0.0f) || !(maxEdge > 0.0f) || !std::isfinite(worldRadius)) {
        return lowest;
    }
    const double needed = std::ceil(2.0 * std::numbers::pi * worldRadius / maxEdge);
    // Capped before the conversion, because a double too large for int has no defined result.
    const int rounded = static_cast<int>(std::min(needed, 1.0e6) + 7.0) / 8 * 8;
    return std::clamp(rounded, lowest, highest);
}

void HoleLook::Describe(platform::Fields<HoleLook>& f) {
    f.Field("_rootAnchor", &HoleLook::_rootAnchor)
        .Field("_lookAnchor", &HoleLook::_lookAnchor)
        .Field("_rim", &HoleLook::_rim)
        .Field("_wall", &HoleLook::_wall)
        .Field("_floor", &HoleLook::_floor)
        .Field("_contactShadow", &HoleLook::_contactShadow)
        .Field("_generatedMeshCollider", &HoleLook::_generatedMeshCollider)
        .Field("_cutGround", &HoleLook::_cutGround)
        .Field("_flatGround", &HoleLook::_flatGround)
        .Field("_maxEdgeLength", &HoleLook::_maxEdgeLength)
        .Field("_minSegments", &HoleLook::_minSegments)
        .Field("_maxSegments", &HoleLook::_maxSegments)
        .Field("_depth", &HoleLook::_depth)
        .Field("_shadowRadius", &HoleLook::_shadowRadius)
        .Field("_shadowOpacity", &HoleLook::_shadowOpacity)
        .Field("_lipColor", &HoleLook::_lipColor)
        .Field("_crestColor", &HoleLook::_crestColor)
        .Field("_outerColor", &HoleLook::_outerColor)
        .Field("_wallTopColor", &HoleLook::_wallTopColor)
        .Field("_wallBottomColor", &HoleLook::_wallBottomColor);
}

namespace {

// Vertex arrays being filled; triangles are turned so their front faces the given normal.
struct MeshBuilder {
    // The first three arrays run in parallel, one entry for each vertex; triangles holds indices
    // into them.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(const Vector3& p, const Vector3& n, const Color& c) {
        vertices.push_back(p);
        normals.push_back(n);
        colors.push_back(c);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& facing) {
        // The cross product points to the side from which a, b, c run counter-clockwise. If that
        // is away from the wanted normal, swapping b and c turns the triangle over. A triangle
        // without area gives 0 and is kept as it is.
        const Vector3 cross = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(cross, facing) >= 0.0f) {
            triangles.insert(triangles.end(), {a, b, c});
        } else {
            triangles.insert(triangles.end(), {a, c, b});
        }
    }
    // Moves the arrays into the mesh, so the builder is used up afterwards and this has to be the
    // last call on it.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles(std::move(triangles));
        mesh->RecalculateBounds();
        return mesh;
    }
};

bool InsideXZ(const std::array<Vector3, 3>& points, const platform::Bounds& box) {
    // A rectangle is convex, so with all three corners in it the whole triangle is. Points on the
    // border count as inside.
    const Vector3 lo = box.Min();
    const Vector3 hi = box.Max();
    return std::all_of(points.begin(), points.end(), [&](const Vector3& p) {
        return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
    });
}

// The part of a triangle over the box's x-z rectangle, as a convex polygon (Sutherland-Hodgman,
// one side of the rectangle at a time); heights are interpolated along the cut edges.
std::vector<Vector3> ClipXZ(const std::array<Vector3, 3>& points, const platform::Bounds& box) {
    std::vector<Vector3> polygon(points.begin(), points.end());
    const Vector3 lo = box.Min();
    const Vector3 hi = box.Max();
    // Each side: the axis (0 = x, 2 = z), the limit and whether points keep below it.
    const std::array<std::tuple<int, float, bool>, 4> sides{
        {{0, lo.x, false}, {0, hi.x, true}, {2, lo.z, false}, {2, hi.z, true}}};
    for (const auto& side : sides) {
        // Plain names, not a structured binding: the web's clang 14 cannot capture those.
        const int axis = std::get<0>(side);
        const float limit = std::get<1>(side);
        const bool below = std::get<2>(side);
        std::vector<Vector3> next;
        const auto inside = [&](const Vector3& p) {
            return below ? p[axis] <= limit : p[axis] >= limit;
        };
        // Walks the edges from a to b, keeping a when it is inside and adding the point where an
        // edge passes the limit. Each side can add at most one corner, so a triangle ends with no
        // more than seven.
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vector3& a = polygon[i];
            const Vector3& b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) {
                next.push_back(a);
            }
            if (inside(a) != inside(b)) {
                // The ends lie on different sides of the limit, so the divisor is not 0. With the
                // limit at 5, going from 4 to 6 gives f = 0.5.
                const float f = (limit - a[axis]) / (b[axis] - a[axis]);
                next.push_back(a + (b - a) * f);
            }
        }
        polygon = std::move(next);
        if (polygon.empty()) {
            break;
        }
    }
    return polygon;
}

// Unit direction in the ground plane: i = 0 points along x, and a quarter of the segments further
// it points along z.
Vector3 Around(int i, int segments) {
    const float angle =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// A profile swept round the y axis: point k at (radius, height) with its normal in the
// (outward, up) plane and its colour; neighbouring profile points are joined by quads.
struct ProfilePoint {
    float radius;
    float height;
    float normalOut;
    float normalUp;
    Color color;
};

std::shared_ptr<Mesh> Sweep(const std::vector<ProfilePoint>& profile, int segments,
                            const char* name) {
    MeshBuilder b;
    const auto rings = static_cast<std::uint32_t>(profile.size());
    for (int i = 0; i < segments; ++i) {
        const Vector3 out = Around(i, segments);
        for (const ProfilePoint& p : profile) {
            // At least one of the two normal parts has to differ from 0, or there is nothing to
            // normalize.
            const Vector3 normal = glm::normalize(out * p.normalOut + Vector3(0, p.normalUp, 0));
            b.Add(out * p.radius + Vector3(0.0f, p.height, 0.0f), normal, p.color);
        }
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices lie spoke by spoke, so point k of spoke i has the index i * rings + k. The
        // remainder joins the last spoke to the first without doubling its vertices. Three profile
        // points and 64 segments make 192 vertices and 256 triangles.
        const auto here = static_cast<std::uint32_t>(i) * rings;
        const auto next = static_cast<std::uint32_t>((i + 1) % segments) * rings;
        // Written as k + 1 < rings because rings - 1 would wrap round for an empty profile.
        for (std::uint32_t k = 0; k + 1 < rings; ++k) {
            const Vector3 facing = b.normals[here + k] + b.normals[here + k + 1];
            b.Triangle(here + k, next + k, next + k + 1, facing);
            b.Triangle(here + k, next + k + 1, here + k + 1, facing);
        }
    }
    return b.Finish(name);
}

// The two radii lie on either side of the opening's 0.5, so the rim covers the cut edge both
// inwards and outwards.
constexpr float kWallRadius = 0.485f;
constexpr float kRimOuter = 0.575f;

}  // namespace

std::shared_ptr<Mesh> HoleLook::BuildRim(int segments, const Color& lip, const Color& crest,
                                         const Color& outer) {
    // Starts at the radius and height where the wall begins, so no gap shows between them. The
    // normals turn from inward over upright to outward, which makes the narrow band look rounded.
    return Sweep({{kWallRadius, 0.03f, -0.7f, 0.7f, lip},
                  {0.515f, 0.045f, 0.0f, 1.0f, crest},
                  {kRimOuter, 0.004f, 0.6f, 0.8f, outer}},
                 segments, "HoleRim");
}

std::shared_ptr<Mesh> HoleLook::BuildWall(int segments, float depth, const Color& top,
                                          const Color& bottom) {
    // Darkens faster near the top, as light from the opening falls off.
    std::vector<ProfilePoint> profile;
    constexpr int kBands = 5;
    for (int k = 0; k <= kBands; ++k) {
        const float t = static_cast<float>(k) / kBands;
        // After the first fifth of the depth the colour is already about 38 percent of the way to
        // the bottom one.
        const float shade = std::pow(t, 0.6f);
        const Color c{top.r + (bottom.r - top.r) * shade, top.g + (bottom.g - top.g) * shade,
                      top.b + (bottom.b - top.b) * shade, 1.0f};
        // Goes from 0.03, the height of the rim's lip, down to -depth, where the floor lies. The
        // normal points at the axis because the wall is seen from inside.
        profile.push_back({kWallRadius, 0.03f - (depth + 0.03f) * t, -1.0f, 0.0f, c});
    }
    return Sweep(profile, segments, "HoleWall");
}

std::shared_ptr<Mesh> HoleLook::BuildFloor(int segments, float depth, const Color& color) {
    MeshBuilder b;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    // The centre comes first, so ring vertex i has the index centre + 1 + i and the triangles fan
    // out from it. Radius and height are those of the wall's lower edge, which closes the shaft.
    const std::uint32_t centre = b.Add({0.0f, -depth, 0.0f}, up, color);
    for (int i = 0; i < segments; ++i) {
        b.Add(Around(i, segments) * kWallRadius + Vector3(0.0f, -depth, 0.0f), up, color);
    }
    for (int i = 0; i < segments; ++i) {
        b.Triangle(centre, centre + 1 + static_cast<std::uint32_t>(i),
                   centre + 1 + static_cast<std::uint32_t>((i + 1) % segments), up);
    }
    return b.Finish("HoleFloor");
}

std::shared_ptr<Mesh> HoleLook::BuildContactShadow(int segments, float outerRadius, float opacity) {
    // Begins slightly under the rim's outer edge and lower than it, so no bright line appears
    // between rim and shadow.
    const float inner = kRimOuter - 0.01f;
    // Keeps the band from having no width or turning inside out when outerRadius is smaller than
    // the rim.
    const float outer = std::max(outerRadius, inner + 0.01f);
    // The middle ring lets the shadow fade fast at first and slowly further out. With outerRadius
    // 0.765 it lies at 0.635, and an opacity of 0.4 has dropped to 0.18 there.
    const float middle = inner + (outer - inner) * 0.35f;
    return Sweep({{inner, 0.002f, 0.0f, 1.0f, Color(0, 0, 0, opacity)},
                  {middle, 0.002f, 0.0f, 1.0f, Color(0, 0, 0, opacity * 0.45f)},
                  {outer, 0.002f, 0.0f, 1.0f, Color(0, 0, 0, 0.0f)}},
                 segments, "HoleShadow");
}

void HoleLook::Refresh() {
    platform::Transform* root = _rootAnchor.Get();
    if (root == nullptr) {
        return;
    }
    // The opening is cut with the anchor's y scale along world z (the outline lies in a plane
    // whose y is world z), so a shot's squash reshapes the cut that way; the look follows it.
    if (platform::Transform* look = _lookAnchor.Get()) {
        const Vector3 s = root->LocalScale();
        // Under the anchor this factor multiplies with the anchor's z scale and leaves its y
        // scale: z 2 and y 1.5 give 0.75, and 2 * 0.75 = 1.5. A z scale near 0 cannot be divided
        // by, so the look then stays unstretched.
        const float along = std::abs(s.z) > 1e-6f ? s.y / s.z : 1.0f;
        look->SetLocalScale(Vector3(1.0f, 1.0f, along));
    }
    // Radius 0.5 in the anchor's space is the opening; the rim's outer edge is the longest.
    const float radius = kRimOuter * std::abs(root->LossyScale().x);
    const int segments = RimSegments(radius, _maxEdgeLength, _minSegments, _maxSegments);
    // The parts grow with their transforms, so the same number of segments needs no new meshes.
    // Depth, colours and shadow values are therefore read only when the number changes.
    if (segments == _segments) {
        return;
    }
    _segments = segments;
    if (auto* rim = _rim.Get()) {
        rim->SetSharedMesh(BuildRim(segments, _lipColor, _crestColor, _outerColor));
    }
    if (auto* wall = _wall.Get()) {
        wall->SetSharedMesh(BuildWall(segments, _depth, _wallTopColor, _wallBottomColor));
    }
    if (auto* floor = _floor.Get()) {
        floor->SetSharedMesh(BuildFloor(segments, _depth, _wallBottomColor));
    }
    if (auto* shadow = _contactShadow.Get()) {
        shadow->SetSharedMesh(BuildContactShadow(segments, _shadowRadius, _shadowOpacity));
    }
}

void HoleLook::RefreshCutGround() {
    platform::MeshCollider* collider = _generatedMeshCollider.Get();
    platform::MeshFilter* cut = _cutGround.Get();
    if (collider == nullptr || cut == nullptr || !collider->SharedMesh()) {
        return;
    }
    const Mesh& source = *collider->SharedMesh();
    // A mesh that was already copied is recognised by its id, so the work below is done once for
    // each cut and not every frame.
    if (source.Id() == _cutFrom) {
        return;
    }
    _cutFrom = source.Id();
    // The physics mesh has no normals and either winding; the copy faces up in the world.
    const platform::Transform& space = cut->GetTransform();
    // The copy's vertices are in the filter's own space, so the world's up direction has to be
    // brought into it for the normals and the facing test.
    const Vector3 up = glm::normalize(space.InverseTransformDirection(Vector3(0.0f, 1.0f, 0.0f)));
    // The copy takes the flat surface's place and no more: a level that trims its surface (an
    // island in the sea) keeps the physics ground wide while showing only the trimmed part.
    platform::Bounds shown;
    bool trim = false;
    if (platform::Renderer* flat = _flatGround.Get()) {
        shown = flat->WorldBounds();
        // Without a flat ground renderer, or with bounds that have no area, the whole physics mesh
        // is shown.
        trim = shown.size.x > 0.0f && shown.size.z > 0.0f;
    }
    MeshBuilder b;
    const std::vector<Vector3>& vertices = source.Vertices();
    std::vector<Vector3> world;
    world.reserve(vertices.size());
    for (const Vector3& v : vertices) {
        // Added in the source's order, so the triangles that are kept whole can use its indices
        // unchanged. The world positions run alongside for comparison with the world bounds. The
        // points are read in the filter's space, which therefore has to match the collider's.
        b.Add(v, up, Color::White);
        world.push_back(space.TransformPoint(v));
    }
    const std::vector<std::uint32_t> triangles = source.Triangles();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::array<std::uint32_t, 3> corner{triangles[t], triangles[t + 1], triangles[t + 2]};
        const std::array<Vector3, 3> points{world[corner[0]], world[corner[1]], world[corner[2]]};
        if (!trim || InsideXZ(points, shown)) {
            b.Triangle(corner[0], corner[1], corner[2], up);
            continue;
        }
        const std::vector<Vector3> kept = ClipXZ(points, shown);
        // The triangle lies outside the shown area or has less than a polygon left in it.
        if (kept.size() < 3) {
            continue;
        }
        // Cut corners exist in no source vertex, so the piece gets vertices of its own, brought
        // back from world space.
        const std::uint32_t first = b.Add(space.InverseTransformPoint(kept[0]), up, Color::White);
        for (size_t k = 1; k < kept.size(); ++k) {
            b.Add(space.InverseTransformPoint(kept[k]), up, Color::White);
        }
        // The clipped piece is convex, so a fan from its first corner covers it; five corners give
        // three triangles.
        for (size_t k = 1; k + 1 < kept.size(); ++k) {
            b.Triangle(first, first + static_cast<std::uint32_t>(k),
                       first + static_cast<std::uint32_t>(k + 1), up);
        }
    }
    cut->SetSharedMesh(b.Finish("CutGround"));
    if (auto* flat = _flatGround.Get()) {
        // Switched off only once the copy is in place, so the ground does not vanish beforehand.
        // The two surfaces would otherwise overlap, and the flat one would cover the opening.
        flat->SetEnabled(false);
    }
}

void HoleLook::SetGroundColors(const Color& base, const Color& side) {
    _hasGroundColors = true;
    _groundBase = base;
    _groundSide = side;
    ApplyGroundColors();
}

void HoleLook::ApplyGroundColors() {
    if (!_hasGroundColors) {
        return;
    }
    // The renderer is looked up on the object that carries the mesh filter.
    platform::Renderer* cut =
        _cutGround ? _cutGround->GetGameObject().GetComponent<platform::Renderer>() : nullptr;
    for (platform::Renderer* r : {cut, _flatGround.Get()}) {
        if (r != nullptr) {
            platform::MaterialPropertyBlock block;
            // Starts from the block already set, so other properties in it survive and only the
            // two colours change.
            r->GetPropertyBlock(block);
            block.SetColor(platform::ShaderProperty::BaseColor(), _groundBase);
            block.SetColor(platform::ShaderProperty::SideColor(), _groundSide);
            r->SetPropertyBlock(block);
        }
    }
}

void HoleLook::LateUpdate() {
    // Nobody sees a headless run; its meshes would only cost time.
    if (!GetScene().RenderStageEnabled()) {
        return;
    }
    // Independent of the next call: this one follows the anchor's scale, the other the collider's
    // mesh.
    Refresh();
    RefreshCutGround();
}

}  // namespace Hole
